// The updater's rules: minisign checks against files signed by the minisign
// tool itself, versions and manifests, confined unpacking, and the switch of
// the installed version.
#include "updates/archive.hpp"
#include "updates/manifest.hpp"
#include "updates/minisign.hpp"
#include "updates/releases.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace veltrin::shell::updates;
namespace fs = std::filesystem;

namespace {

// Makes a uniquely named folder under the system temp directory. mkdtemp fills in the XXXXXX in
// place, which is why the pattern is a writable string. The destructor removes the whole tree, so
// a test's files go even when an assertion ends it early.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "veltrin-updates-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path); }
};

// Returns the whole file as bytes, read in binary mode so nothing is translated.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream body;
  body << in.rdbuf();
  return body.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before the
// caller signs or reads it.
void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Standard base64 with '=' padding, used to turn minisign's key and signature files into the text
// form the updater takes. Each 3 bytes become a 24-bit number split into four 6-bit indices. A
// lone byte 'M' (0x4D) gives indices 19 and 16, then two pads: "TQ==".
std::string base64(const std::string& bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the high
    // bits.
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

void run(const std::string& command) {
  // Output is discarded; a non-zero exit status fails the test and names the command.
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// A key pair made by the minisign tool; keyText() is the configured form.
struct KeyPair {
  fs::path pub, sec;
  KeyPair(const fs::path& folder, const std::string& name) : pub(folder / (name + ".pub")), sec(folder / (name + ".key")) {
    // -W writes an unencrypted secret key, so signing needs no password prompt.
    run("minisign -G -W -p " + pub.string() + " -s " + sec.string());
  }
  // Encodes the whole .pub file, comment line included, not just the key line.
  std::string keyText() const { return base64(readText(pub)); }
  std::string sign(const fs::path& file, bool legacy) const {
    // Legacy and prehashed signatures go to different files, so one never overwrites the other.
    const fs::path signature = file.string() + (legacy ? ".legacy.minisig" : ".minisig");
    run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + sec.string() + " -m " + file.string() + " -x " +
        signature.string());
    return base64(readText(signature));
  }
};

// Writes a gzip-compressed ustar archive of the given entries.
struct TarEntry {
  std::string name;
  // Type flags used here: '0' plain file, '5' directory, '2' symbolic link, '1' hard link, '6'
  // FIFO, 'L' long-name entry.
  char type = '0';
  std::string contents;
  std::string link;
  unsigned mode = 0644;
};

void octalField(char* at, std::size_t width, std::uint64_t value) {
  // Writes width-1 zero-padded octal digits and a NUL, so the field is filled exactly; mode 0755
  // in 8 bytes becomes "0000755" plus NUL.
  std::snprintf(at, width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
}

void writeTar(const fs::path& file, const std::vector<TarEntry>& entries) {
  gzFile out = gzopen(file.c_str(), "wb");
  for (const auto& entry : entries) {
    char header[512] = {};
    // Header fields sit at their fixed ustar offsets. Names and link names longer than 100 bytes
    // are cut off.
    std::memcpy(header, entry.name.data(), std::min<std::size_t>(entry.name.size(), 100));
    octalField(header + 100, 8, entry.mode);
    octalField(header + 108, 8, 0);
    octalField(header + 116, 8, 0);
    octalField(header + 124, 12, entry.contents.size());
    octalField(header + 136, 12, 0);
    header[156] = entry.type;
    std::memcpy(header + 157, entry.link.data(), std::min<std::size_t>(entry.link.size(), 100));
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    // The checksum is the byte sum of the header taken while its own field holds eight spaces. It
    // is then written as six octal digits and a NUL, which leaves the eighth byte a space.
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(header + 148, 8, "%06o", sum);
    gzwrite(out, header, 512);
    gzwrite(out, entry.contents.data(), static_cast<unsigned>(entry.contents.size()));
    // Contents are padded to the next 512-byte block: 19 bytes get 493 bytes of padding, while 0
    // or 512 bytes get none.
    const std::string padding((512 - entry.contents.size() % 512) % 512, '\0');
    gzwrite(out, padding.data(), static_cast<unsigned>(padding.size()));
  }
  // Two zero blocks mark the end of the archive.
  const std::string end(1024, '\0');
  gzwrite(out, end.data(), static_cast<unsigned>(end.size()));
  gzclose(out);
}

// An executable at the top, a directory entry and a file inside it; installRelease accepts this
// layout.
const std::vector<TarEntry> goodRelease = {
    {.name = "veltrin", .contents = "#!/bin/sh\necho new\n", .mode = 0755},
    {.name = "share/", .type = '5', .mode = 0755},
    {.name = "share/com.veltrin.app.desktop", .contents = "[Desktop Entry]\n"},
};

}  // namespace

// The file is over 100 KB, and it is signed both ways.
TEST(Minisign, VerifiesPrehashedAndLegacySignaturesAndBindsTheTrustedComment) {
  TempFolder temp;
  KeyPair key(temp.path, "release");
  const fs::path package = temp.path / "package.tar.gz";
  writeText(package, std::string(100000, 'x') + "the release");
  auto parsed = parseKeyText(key.keyText());
  ASSERT_TRUE(parsed) << parsed.error();
  for (bool legacy : {false, true}) {
    const std::string signature = key.sign(package, legacy);
    EXPECT_TRUE(verifyFile(*parsed, signature, package)) << (legacy ? "legacy" : "prehashed");

    // The trusted comment changed: the global signature no longer matches.
    auto text = *decodeBase64(signature);
    // 18 is the length of "\ntrusted comment: ", so the insert lands on the first character of the
    // comment text.
    const std::size_t at = text.find("\ntrusted comment: ") + 18;
    text.insert(at, "x");
    EXPECT_FALSE(verifyFile(*parsed, base64(text), package));
  }
  const std::string signature = key.sign(package, false);
  // Only the case of the last letter changes and the length stays the same, yet the old signature
  // must fail.
  writeText(package, std::string(100000, 'x') + "the releasE");
  EXPECT_FALSE(verifyFile(*parsed, signature, package));
  EXPECT_FALSE(verifyFile(*parsed, "not base64!", package));
}

// The refusal must give the key-id sentence, not a generic failure.
TEST(Minisign, RefusesASignatureOfAnotherKeyByItsKeyId) {
  TempFolder temp;
  KeyPair release(temp.path, "release"), other(temp.path, "other");
  const fs::path package = temp.path / "package.tar.gz";
  writeText(package, "the release");
  auto verified = verifyFile(*parseKeyText(release.keyText()), other.sign(package, false), package);
  ASSERT_FALSE(verified);
  EXPECT_EQ(verified.error(), "The update package was signed with another key.");
}

// Refused: empty text, a .pub-shaped text whose key line is too short, and the encoded key missing
// its first character, which shifts every decoded byte.
TEST(Minisign, ReadsOnlyAMinisignPublicKeyFile) {
  TempFolder temp;
  KeyPair key(temp.path, "release");
  EXPECT_TRUE(parseKeyText(key.keyText()));
  EXPECT_FALSE(parseKeyText(""));
  EXPECT_FALSE(parseKeyText(base64("untrusted comment: minisign public key 1\nRWRshort\n")));
  EXPECT_FALSE(parseKeyText(key.keyText().substr(1)));
}

// The pairs cover numeric fields compared as numbers (9 before 10) and a pre-release below its
// release. They also cover numeric identifiers compared as numbers, others as text, and a longer
// identifier list above its own prefix.
TEST(Versions, FollowSemanticVersionPrecedence) {
  const std::vector<std::pair<std::string, std::string>> ascending = {
      {"1.0.42", "1.0.43"}, {"1.0.43", "1.1.0"}, {"1.9.9", "2.0.0"}, {"1.0.9", "1.0.10"},
      {"1.0.43-beta", "1.0.43"}, {"1.0.43-alpha", "1.0.43-beta"}, {"1.0.43-2", "1.0.43-10"}, {"1.0.43-rc", "1.0.43-rc.1"}};
  for (const auto& [low, high] : ascending) {
    EXPECT_LT(compareVersions(*parseVersion(low), *parseVersion(high)), 0) << low << " < " << high;
    EXPECT_GT(compareVersions(*parseVersion(high), *parseVersion(low)), 0) << high << " > " << low;
  }
  EXPECT_EQ(compareVersions(*parseVersion("1.0.42+build.7"), *parseVersion("1.0.42")), 0);
  // Refused: wrong field counts, leading zeros, non-digits, path characters, an empty or
  // slash-bearing pre-release, and a numeric pre-release identifier with a leading zero.
  for (const char* bad : {"", "1.0", "1.0.42.1", "01.0.0", "1.0.x", "../1.0.0", "1.0.0-", "1.0.0-a/b", "1.0.0-01"})
    EXPECT_FALSE(parseVersion(bad)) << bad;
}

// The linux-x86_64 entry is expected and the darwin one beside it is ignored. The refused
// manifests lack that entry, a valid version, an https URL or a signature, or are not an object.
TEST(Manifest, ReadsThisSystemsHttpsPackage) {
  auto release = parseManifest(R"({"version":"1.0.43","notes":"Faster","pub_date":"2026-12-01T00:00:00Z",
    "platforms":{"darwin-x86_64":{"url":"https://a/mac","signature":"m"},
                 "linux-x86_64":{"url":"https://a/linux.tar.gz","signature":"s"}}})");
  ASSERT_TRUE(release) << release.error();
  EXPECT_EQ(release->version, "1.0.43");
  EXPECT_EQ(release->notes, "Faster");
  EXPECT_EQ(release->pubDate, "2026-12-01T00:00:00Z");
  EXPECT_EQ(release->url, "https://a/linux.tar.gz");
  EXPECT_EQ(release->signature, "s");
  for (const char* bad : {"", "[]", R"({"version":"1.0.43","platforms":{}})",
                          R"({"version":"x","platforms":{"linux-x86_64":{"url":"https://a","signature":"s"}}})",
                          R"({"version":"1.0.43","platforms":{"linux-x86_64":{"url":"http://a","signature":"s"}}})",
                          R"({"version":"1.0.43","platforms":{"linux-x86_64":{"url":"https://a"}}})"})
    EXPECT_FALSE(parseManifest(bad)) << bad;
}

TEST(Unpacking, KeepsEveryEntryInsideItsFolder) {
  TempFolder temp;
  const fs::path archive = temp.path / "p.tar.gz";
  writeTar(archive, goodRelease);
  const fs::path into = temp.path / "good";
  fs::create_directory(into);
  // With default options, the executable bit of mode 0755 survives unpacking.
  auto unpacked = unpackConfined(archive, into, {});
  ASSERT_TRUE(unpacked) << unpacked.error();
  EXPECT_EQ(readText(into / "veltrin"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(::access((into / "veltrin").c_str(), X_OK), 0);
  EXPECT_EQ(readText(into / "share/com.veltrin.app.desktop"), "[Desktop Entry]\n");

  // Each case pairs the phrase the refusal must contain with a one-entry archive. Even a symbolic
  // link to a file inside the folder is refused.
  const std::vector<std::pair<std::string, std::vector<TarEntry>>> refused = {
      {"climbs out", {{.name = "../escaped", .contents = "x"}}},
      {"climbs out", {{.name = "share/../../escaped", .contents = "x"}}},
      {"absolute", {{.name = "/tmp/escaped", .contents = "x"}}},
      {"a link", {{.name = "out", .type = '2', .link = "/etc"}}},
      {"a link", {{.name = "inside", .type = '2', .link = "veltrin"}}},
      {"a link", {{.name = "hard", .type = '1', .link = "/etc/passwd"}}},
      {"not a plain file", {{.name = "fifo", .type = '6'}}},
      {"not a plain file", {{.name = "long", .type = 'L', .contents = "x"}}},
      {"more than the allowed size", {{.name = "big", .contents = std::string(2048, 'b')}}},
  };
  int n = 0;
  for (const auto& [why, entries] : refused) {
    writeTar(archive, entries);
    // A fresh folder for each case keeps leftovers from one refusal out of the next.
    const fs::path folder = temp.path / ("bad" + std::to_string(n++));
    fs::create_directory(folder);
    // With maxBytes 1024, the 2048-byte entry is over the limit; the other cases fail on their
    // own.
    auto result = unpackConfined(archive, folder, {.maxBytes = 1024, .maxEntries = 10});
    ASSERT_FALSE(result) << why;
    EXPECT_NE(result.error().find(why), std::string::npos) << result.error();
  }
  // Both climbing entries would have landed at temp/escaped, so its absence shows they wrote
  // nothing.
  EXPECT_FALSE(fs::exists(temp.path / "escaped"));

  // A cut-off archive fails rather than passing for complete.
  writeTar(archive, goodRelease);
  const std::string whole = readText(archive);
  // Keeping half the compressed bytes cuts off the end of the gzip stream.
  writeText(archive, whole.substr(0, whole.size() / 2));
  fs::create_directory(temp.path / "cut");
  EXPECT_FALSE(unpackConfined(archive, temp.path / "cut", {}));
}

// Expected layout: each version in versions/<version>, with current as a relative symbolic link to
// it, through which the executable is reached.
TEST(Releases, SwitchesCurrentOnlyAfterTheWholeVersionIsInPlace) {
  TempFolder temp;
  const fs::path root = temp.path / "veltrin";
  const fs::path archive = temp.path / "p.tar.gz";
  writeTar(archive, goodRelease);
  ASSERT_TRUE(installRelease(root, "1.0.43", archive, {}));
  EXPECT_EQ(currentVersion(root), "1.0.43");
  EXPECT_EQ(fs::read_symlink(root / "current"), fs::path("versions/1.0.43"));
  EXPECT_EQ(currentExecutable(root), root / "current" / "veltrin");

  // A package that fails to unpack leaves the installed version and no staging folder.
  writeTar(archive, {{.name = "veltrin", .contents = "x", .mode = 0755}, {.name = "../x", .contents = "x"}});
  EXPECT_FALSE(installRelease(root, "1.0.44", archive, {}));
  // So does one without the executable.
  writeTar(archive, {{.name = "readme", .contents = "x"}});
  EXPECT_FALSE(installRelease(root, "1.0.44", archive, {}));
  EXPECT_EQ(currentVersion(root), "1.0.43");
  // After both failures only 1.0.43 is left: no half-unpacked folder and no staging folder.
  for (const auto& entry : fs::directory_iterator(root / "versions"))
    EXPECT_EQ(entry.path().filename(), "1.0.43");

  // An install cut short leaves a staging folder; the next install clears it.
  fs::create_directory(root / "versions" / ".staging-left");
  writeTar(archive, goodRelease);
  ASSERT_TRUE(installRelease(root, "1.0.44", archive, {}));
  EXPECT_EQ(currentVersion(root), "1.0.44");
  EXPECT_FALSE(fs::exists(root / "versions" / ".staging-left"));
  EXPECT_TRUE(fs::exists(root / "versions" / "1.0.43" / "veltrin"));
}
