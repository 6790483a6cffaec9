/*
 * Checks minisign signatures over a file with Ed25519 through OpenSSL. parseKeyText decodes the
 * base64 of a minisign public key file and takes the key id and raw key from its second line.
 * verifyFile decodes the base64 of a signature file and checks its algorithm and key id. It then
 * verifies the file's bytes, or their BLAKE2b-512 digest for prehashed signatures, and finally the
 * global signature that binds the trusted comment. decodeBase64 and lines serve both, and every
 * failing step returns an error message.
 */
#include "minisign.hpp"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace veltrin::shell::updates {
namespace {

constexpr std::string_view untrustedPrefix = "untrusted comment: ";
constexpr std::string_view trustedPrefix = "trusted comment: ";
constexpr std::size_t chunkBytes = 1 << 16;

// The standard base64 alphabet; anything else gives -1, including '=' and whitespace, which the
// callers either handle or refuse.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Splits on "\n" (a trailing "\r" is dropped from each line).
std::vector<std::string_view> lines(std::string_view text) {
  // A trailing newline adds no empty line, because the loop stops once text is empty.
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool ed25519Verifies(const MinisignKey& key, const std::uint8_t* signature, const std::uint8_t* message,
                     std::size_t length) {
  // Built from the 32 raw key bytes; a null key or context makes verification fail.
  std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.publicKey.data(), key.publicKey.size()));
  std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(EVP_MD_CTX_new());
  if (!pkey || !context) return false;
  // Ed25519 takes no separate digest, so the digest is null and the one-shot EVP_DigestVerify runs
  // over the whole message; the signature is always 64 bytes.
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(context.get(), signature, 64, message, length) == 1;
}

// Used for "Ed" signatures, which cover the file's raw bytes, so the whole file is held in memory.
std::expected<std::vector<std::uint8_t>, std::string> readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::unexpected(std::string("The update package cannot be read."));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected(std::string("The update package cannot be read."));
  return bytes;
}

std::expected<std::vector<std::uint8_t>, std::string> blake2b512(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(EVP_MD_CTX_new());
  if (!in || !context || EVP_DigestInit_ex(context.get(), EVP_blake2b512(), nullptr) != 1)
    return std::unexpected(std::string("The update package cannot be read."));
  std::vector<char> chunk(chunkBytes);
  // Reading to the end sets failbit, and gcount still counts the last partial chunk; only badbit
  // marks a read error.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), chunk.data(), static_cast<std::size_t>(in.gcount())) != 1)
      return std::unexpected(std::string("The update package cannot be read."));
  }
  if (in.bad()) return std::unexpected(std::string("The update package cannot be read."));
  std::vector<std::uint8_t> digest(64);
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != 64)
    return std::unexpected(std::string("The update package cannot be read."));
  return digest;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  // '=' is accepted only in the last quartet, as its third or fourth character, and each one drops
  // one output byte. Example: "QQ==" gives 16<<18 | 16<<12 = 0x410000, so only the top byte 0x41
  // is kept.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int padding = 0;
    for (int j = 0; j < 4; ++j) {
      const char c = text[i + j];
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        v[j] = 0;
        ++padding;
        continue;
      }
      // Catches "AB=C": data after a '=' in the final quartet.
      if (padding > 0) return std::nullopt;  // data after padding
      v[j] = base64Value(c);
      if (v[j] < 0) return std::nullopt;
    }
    const std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<char>(n >> 16));
    if (padding < 2) out.push_back(static_cast<char>((n >> 8) & 0xff));
    if (padding < 1) out.push_back(static_cast<char>(n & 0xff));
  }
  return out;
}

std::expected<MinisignKey, std::string> parseKeyText(std::string_view base64KeyFile) {
  const std::string refusal = "The update key is not a minisign public key.";
  auto file = decodeBase64(base64KeyFile);
  if (!file) return std::unexpected(refusal);
  auto parts = lines(*file);
  if (parts.size() < 2 || !parts[0].starts_with(untrustedPrefix)) return std::unexpected(refusal);
  auto raw = decodeBase64(parts[1]);
  // The blob is 42 bytes: the two-byte algorithm tag "Ed", an 8-byte key id at offset 2, and the
  // 32-byte Ed25519 key at offset 10.
  if (!raw || raw->size() != 42 || raw->substr(0, 2) != "Ed") return std::unexpected(refusal);
  MinisignKey key;
  std::copy(raw->begin() + 2, raw->begin() + 10, key.keyId.begin());
  std::copy(raw->begin() + 10, raw->end(), key.publicKey.begin());
  return key;
}

std::expected<void, std::string> verifyFile(const MinisignKey& key, std::string_view signatureText,
                                            const std::filesystem::path& file) {
  const std::string refusal = "The update package's signature does not verify.";
  auto text = decodeBase64(signatureText);
  if (!text) return std::unexpected(refusal);
  auto parts = lines(*text);
  // Four lines are needed: the untrusted comment, the signature blob, the trusted comment and the
  // base64 global signature.
  if (parts.size() < 4 || !parts[0].starts_with(untrustedPrefix) || !parts[2].starts_with(trustedPrefix))
    return std::unexpected(refusal);
  auto signature = decodeBase64(parts[1]);
  auto global = decodeBase64(parts[3]);
  // The signature blob is 74 bytes (2 for the algorithm, 8 for the key id, 64 for the signature);
  // the global signature is a bare 64 bytes.
  if (!signature || signature->size() != 74 || !global || global->size() != 64) return std::unexpected(refusal);
  const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  // "Ed" signs the file itself and "ED" signs its BLAKE2b-512 digest; any other tag is refused.
  if (algorithm != "Ed" && algorithm != "ED") return std::unexpected(refusal);
  // The key id is compared before any hashing, so a package signed with another key gets its own
  // message.
  if (!std::equal(key.keyId.begin(), key.keyId.end(), reinterpret_cast<const std::uint8_t*>(signature->data()) + 2))
    return std::unexpected(std::string("The update package was signed with another key."));
  const auto* signatureBytes = reinterpret_cast<const std::uint8_t*>(signature->data()) + 10;

  auto message = algorithm == "ED" ? blake2b512(file) : readWhole(file);
  if (!message) return std::unexpected(message.error());
  if (!ed25519Verifies(key, signatureBytes, message->data(), message->size())) return std::unexpected(refusal);

  // The trusted comment is bound to the signature by the global signature.
  const std::string_view trusted = parts[2].substr(trustedPrefix.size());
  // The global signature covers the 64 signature bytes followed by the trusted comment text,
  // without its prefix.
  std::vector<std::uint8_t> signedComment(signatureBytes, signatureBytes + 64);
  signedComment.insert(signedComment.end(), trusted.begin(), trusted.end());
  if (!ed25519Verifies(key, reinterpret_cast<const std::uint8_t*>(global->data()), signedComment.data(),
                       signedComment.size()))
    return std::unexpected(refusal);
  return {};
}

}  // namespace veltrin::shell::updates
