// The encrypted store against real files and the real keyring.
#include <filesystem>

#include "storage_namespace.hpp"
#include "store_format.hpp"
#include "store_test_support.hpp"

namespace veltrin::shell::store::testing {
namespace {

constexpr std::string_view kBothPreserved = "The encrypted store and its backup could not be verified. Both were preserved.";
// The sentence obtainKey gives for a locked vault and for a missing key over existing files.
constexpr std::string_view kUnlock = "Unlock the OS credential vault to access Veltrin. Existing files were preserved.";

using EncryptedStoreTest = StoreTest;

// Checks the value and the recovered flag together. The tests expect recovered to be true only
// when the answer came from the backup or the privacy copy rather than store.enc.
void expectRead(const StoreEnvironment& env, std::string_view ns, std::optional<std::string> value, bool recovered) {
  auto read = readStore(env, ns);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->value, value);
  EXPECT_EQ(read->recovered, recovered);
}

// keyOf looks in the vault directly, so this shows that a read creates neither a key nor a folder.
TEST_F(EncryptedStoreTest, ReadOfANamespaceNeverWrittenAnswersNothingAndMakesNoKey) {
  expectRead(env(), ns, std::nullopt, false);
  EXPECT_FALSE(keyOf(ns).has_value());
  EXPECT_FALSE(exists(folderOf(ns)));
}

TEST_F(EncryptedStoreTest, FirstWriteMakesPrivateFolderKeyAndCurrentFileAndSecondKeepsTheFirstAsBackup) {
  const std::string first = document(1);
  ASSERT_EQ(writeStore(env(), ns, first), (std::expected<void, std::string>{}));

  // The folder must be readable, writable and searchable by its owner alone.
  EXPECT_EQ(permissionBits(folderOf(ns)), 0700u);
  ASSERT_TRUE(keyOf(ns).has_value());
  EXPECT_EQ(keyOf(ns)->size(), 32u);
  EXPECT_EQ(folderEntries(folderOf(ns)), std::vector<std::string>{"store.enc"});
  const std::string firstFile = *readBytes(fileOf(ns, "store.enc"));
  // 36 is kFileOverhead: 8 bytes of magic, 12 of nonce and 16 of tag.
  EXPECT_EQ(firstFile.size(), first.size() + 36);
  EXPECT_EQ(firstFile.substr(0, 8), "VELTRIN1");
  // If the document's first 20 bytes appeared in the file, they would have been stored
  // unencrypted.
  EXPECT_EQ(firstFile.find(first.substr(0, 20)), std::string::npos) << "the document is stored in the clear";
  expectRead(env(), ns, first, false);

  const std::string key = *keyOf(ns);
  const std::string second = document(2);
  ASSERT_TRUE(writeStore(env(), ns, second).has_value());
  EXPECT_EQ(folderEntries(folderOf(ns)), (std::vector<std::string>{"store.backup.enc", "store.enc"}));
  // The second write moves the first file's bytes into the backup unchanged, without encrypting
  // them again.
  EXPECT_EQ(*readBytes(fileOf(ns, "store.backup.enc")), firstFile);
  // Bytes 8 to 19 are the nonce. The key is checked equal just below, so a differing nonce shows a
  // fresh one was drawn.
  EXPECT_NE(readBytes(fileOf(ns, "store.enc"))->substr(8, 12), firstFile.substr(8, 12)) << "nonce reused";
  EXPECT_EQ(*keyOf(ns), key);
  expectRead(env(), ns, second, false);
}

TEST_F(EncryptedStoreTest, DocumentsThatFailTheChecksAreRefusedAndTheFilesStayAsTheyWere) {
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env(), ns, document(2)).has_value());
  const auto before = snapshot(ns);
  const std::string incomplete = "The local store is incomplete. Previous data was preserved.";
  // The "incomplete" cases are: a missing pending array, a version of 1.5 or 1e0, a version given
  // as a string, items given as an object, no version at all, and an array at the top. Truncated
  // or empty text is not valid JSON. Comparing snapshots shows a refused write touches no file.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"version":1,"items":[],"events":[],"people":[],"areas":[]})", incomplete},
      {R"({"version":1.5,"items":[],"events":[],"people":[],"areas":[],"pending":[]})", incomplete},
      {R"({"version":1e0,"items":[],"events":[],"people":[],"areas":[],"pending":[]})", incomplete},
      {R"({"version":"1","items":[],"events":[],"people":[],"areas":[],"pending":[]})", incomplete},
      {R"({"version":1,"items":{},"events":[],"people":[],"areas":[],"pending":[]})", incomplete},
      {R"({"items":[],"events":[],"people":[],"areas":[],"pending":[]})", incomplete},
      {R"([{"version":1}])", incomplete},
      {R"({"version":1,"items":[)", "The local store is not valid JSON."},
      {"", "The local store is not valid JSON."},
  };
  for (const auto& [text, sentence] : cases) {
    SCOPED_TRACE(text);
    auto written = writeStore(env(), ns, text);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), sentence);
    EXPECT_EQ(snapshot(ns), before);
  }
  // A negative version and members of its own are fine.
  const std::string free = R"({"version":-3,"items":[],"events":[],"people":[],"areas":[],"pending":[],"x":{}})";
  ASSERT_TRUE(writeStore(env(), ns, free).has_value());
  expectRead(env(), ns, free, false);
}

// Damage to store.enc of each kind makes the read fall back to the backup.
TEST_F(EncryptedStoreTest, DamagedCurrentFileIsServedFromTheBackupUntilTheNextWriteReplacesIt) {
  // A named change applied to store.enc's bytes before reading.
  struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
  };
  // Offsets follow the layout: 25 is in the ciphertext, size − 3 is in the tag, 10 is in the nonce
  // and 7 is the last magic byte. Cutting to 35 bytes leaves one byte under the 36-byte minimum.
  const Damage damages[] = {
      {"flipped ciphertext byte", [](std::string& b) { b[25] ^= 0x01; }},
      {"flipped tag byte", [](std::string& b) { b[b.size() - 3] ^= 0x80; }},
      {"flipped nonce byte", [](std::string& b) { b[10] ^= 0x40; }},
      {"changed magic", [](std::string& b) { b[7] = '2'; }},
      {"cut short", [](std::string& b) { b.resize(35); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Each kind of damage gets its own namespace, so no round sees another round's files.
    const std::string space = newNamespace();
    ASSERT_TRUE(writeStore(env(), space, document(1)).has_value());
    ASSERT_TRUE(writeStore(env(), space, document(2)).has_value());
    std::string current = *readBytes(fileOf(space, "store.enc"));
    damage.apply(current);
    writeBytes(fileOf(space, "store.enc"), current);
    // After two writes the backup holds document(1), and serving it sets recovered.
    expectRead(env(), space, document(1), true);

    // The next normal write replaces store.enc and leaves the good backup.
    const std::string backup = *readBytes(fileOf(space, "store.backup.enc"));
    ASSERT_TRUE(writeStore(env(), space, document(3)).has_value());
    // The backup still holds document(1), so the write did not move the damaged store.enc into the
    // backup.
    EXPECT_EQ(*readBytes(fileOf(space, "store.backup.enc")), backup);
    expectRead(env(), space, document(3), false);
  }
}

TEST_F(EncryptedStoreTest, BothFilesDamagedIsRefusedAndBothArePreserved) {
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env(), ns, document(2)).has_value());
  for (const char* name : {"store.enc", "store.backup.enc"}) {
    std::string bytes = *readBytes(fileOf(ns, name));
    // Byte 30 lies past the 20-byte header, so both files fail verification.
    bytes[30] ^= 0x04;
    writeBytes(fileOf(ns, name), bytes);
  }
  const auto before = snapshot(ns);
  auto read = readStore(env(), ns);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), kBothPreserved);
  auto written = writeStore(env(), ns, document(3));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), kBothPreserved);
  // Neither the refused read nor the refused write changed any file.
  EXPECT_EQ(snapshot(ns), before);
}

TEST_F(EncryptedStoreTest, FileCopiedIntoAnotherNamespaceFailsVerificationThere) {
  const std::string other = newNamespace();
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env(), other, document(2)).has_value());
  const std::string foreign = *readBytes(fileOf(ns, "store.enc"));

  // The privacy copy's failure is reported as decryptDocument's own sentence. When the same bytes
  // are put in store.enc instead, there is no backup after only one write, yet the error is
  // kBothPreserved.
  writeBytes(fileOf(other, "store.privacy.enc"), foreign);  // the privacy copy has no fall-back
  auto read = readStore(env(), other);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), "The encrypted local store did not pass verification.");

  std::filesystem::remove(fileOf(other, "store.privacy.enc"));
  writeBytes(fileOf(other, "store.enc"), foreign);
  read = readStore(env(), other);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), kBothPreserved);
}

TEST_F(EncryptedStoreTest, DamagedOrOversizedPrivacyCopyIsTheAnswerWithoutFallingBack) {
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env(), ns, document(2)).has_value());
  std::string privacy = *readBytes(fileOf(ns, "store.enc"));
  // A lower-case first byte breaks the magic, so the file is rejected as damaged before
  // decryption.
  privacy[0] = 'v';
  writeBytes(fileOf(ns, "store.privacy.enc"), privacy);
  const auto before = snapshot(ns);
  auto read = readStore(env(), ns);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), "The encrypted local store is damaged.");
  auto written = writeStore(env(), ns, document(3));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "The encrypted local store is damaged.");
  EXPECT_EQ(snapshot(ns), before);

  // One byte over the largest file a document can make (sparse, so cheap).
  std::filesystem::resize_file(fileOf(ns, "store.privacy.enc"), kMaxFileBytes + 1);
  read = readStore(env(), ns);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), "The encrypted local store exceeds its size limit.");
}

// With the last argument of document set to true, the write must leave the same bytes in both
// files, so document(2) no longer survives as a backup.
TEST_F(EncryptedStoreTest, PrivacyWriteLeavesOnlyTheCleanedDocumentInBothFiles) {
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env(), ns, document(2)).has_value());
  const std::string cleaned = document(3, 0, true);
  ASSERT_TRUE(writeStore(env(), ns, cleaned).has_value());
  EXPECT_EQ(folderEntries(folderOf(ns)), (std::vector<std::string>{"store.backup.enc", "store.enc"}));
  EXPECT_EQ(*readBytes(fileOf(ns, "store.enc")), *readBytes(fileOf(ns, "store.backup.enc")));
  expectRead(env(), ns, cleaned, false);
}

TEST_F(EncryptedStoreTest, UnfinishedPrivacyCopyWinsOverANewerCurrentFileAndTheNextWriteFinishesTheCleanup) {
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  const std::string older = *readBytes(fileOf(ns, "store.enc"));
  ASSERT_TRUE(writeStore(env(), ns, document(2)).has_value());
  // Older bytes placed as store.privacy.enc stand for an unfinished privacy write. The read
  // prefers them over the newer store.enc and sets recovered.
  writeBytes(fileOf(ns, "store.privacy.enc"), older);
  expectRead(env(), ns, document(1), true);

  // A normal document still takes the privacy path while the copy exists.
  const std::string next = document(3);
  ASSERT_TRUE(writeStore(env(), ns, next).has_value());
  EXPECT_EQ(folderEntries(folderOf(ns)), (std::vector<std::string>{"store.backup.enc", "store.enc"}));
  EXPECT_EQ(*readBytes(fileOf(ns, "store.enc")), *readBytes(fileOf(ns, "store.backup.enc")));
  expectRead(env(), ns, next, false);
}

TEST_F(EncryptedStoreTest, DeletedKeyWithFilesPresentRefusesReadsAndWritesUntilTheNamespaceIsCleared) {
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env(), ns, document(2)).has_value());
  const std::string oldKey = *keyOf(ns);
  // Only the vault entry goes; the files stay, as if written with another vault.
  ASSERT_TRUE(vault.remove(kVaultService, keyAccount(ns)).has_value());
  const auto before = snapshot(ns);

  auto read = readStore(env(), ns);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), kUnlock);
  auto written = writeStore(env(), ns, document(3));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), kUnlock);
  EXPECT_EQ(snapshot(ns), before);
  // A key made here would have left the existing files unreadable for good.
  EXPECT_FALSE(keyOf(ns).has_value()) << "a new key was made over existing files";

  // After clearing, no files exist, so the next write makes a new key that differs from the old
  // one.
  ASSERT_TRUE(clearStore(env(), ns).has_value());
  ASSERT_TRUE(writeStore(env(), ns, document(4)).has_value());
  ASSERT_TRUE(keyOf(ns).has_value());
  EXPECT_NE(*keyOf(ns), oldKey);
  expectRead(env(), ns, document(4), false);
}

// The 16-byte key fails the length check in obtainKey, and the folder is never created.
TEST_F(EncryptedStoreTest, KeyOfTheWrongLengthIsRefused) {
  ASSERT_TRUE(vault.write(kVaultService, keyAccount(ns), std::string(16, 'k'), SecretKind::binary).has_value());
  auto written = writeStore(env(), ns, document(1));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "The stored encryption key is invalid. Existing files were preserved.");
  EXPECT_FALSE(exists(folderOf(ns)));
}

TEST_F(EncryptedStoreTest, ClearRemovesEverythingIncludingLeftoversAndKeepsTheKey) {
  // Clearing a namespace that was never written still succeeds.
  ASSERT_TRUE(clearStore(env(), ns).has_value()) << "clearing a namespace never written";
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env(), ns, document(2)).has_value());
  // A name in the `.tmp` form that replaceFile's temporaries use. Clearing must remove it along
  // with the folder.
  writeBytes(fileOf(ns, ".tmpAbC123"), "left by a crash");
  const std::string key = *keyOf(ns);

  ASSERT_TRUE(clearStore(env(), ns).has_value());
  EXPECT_FALSE(exists(folderOf(ns)));
  expectRead(env(), ns, std::nullopt, false);
  ASSERT_TRUE(writeStore(env(), ns, document(3)).has_value());
  // Clearing keeps the vault entry, so the next write reuses the same key.
  EXPECT_EQ(*keyOf(ns), key);
  EXPECT_EQ(folderEntries(folderOf(ns)), std::vector<std::string>{"store.enc"});
}

TEST_F(EncryptedStoreTest, LeftoverTemporaryFilesAreNeverRead) {
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  // The temporary holds a valid file's bytes plus extra bytes. It stands alone once store.enc is
  // removed.
  writeBytes(fileOf(ns, ".tmpZZZZZZ"), *readBytes(fileOf(ns, "store.enc")) + "garbage");
  std::filesystem::remove(fileOf(ns, "store.enc"));
  auto read = readStore(env(), ns);
  // Only the temporary file is left: nothing saved, and the vault untouched.
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->value.has_value());
}

TEST_F(EncryptedStoreTest, NamespacesOutsideOneTo2048BytesOfUtf8AreRefused) {
  const std::string sentence = "Invalid storage namespace.";
  // The three bad namespaces are an empty one, one of 2049 bytes, and one with a byte that is
  // invalid in UTF-8.
  for (const std::string& bad : {std::string(), std::string(2049, 'n'), std::string("bad\xff")}) {
    SCOPED_TRACE(bad.size());
    EXPECT_EQ(readStore(env(), bad).error(), sentence);
    EXPECT_EQ(writeStore(env(), bad, document(1)).error(), sentence);
    EXPECT_EQ(clearStore(env(), bad).error(), sentence);
  }
  // This pads ns to exactly 2048 bytes, the largest length accepted. The vault entry for this
  // extra namespace is removed at the end.
  const std::string longest = std::string(2048 - ns.size(), 'n') + ns;
  ASSERT_TRUE(writeStore(env(), longest, document(1)).has_value());
  expectRead(env(), longest, document(1), false);
  (void)vault.remove(kVaultService, keyAccount(longest));
}

TEST_F(EncryptedStoreTest, StorageFolderThatCannotBeDeterminedIsRefused) {
  // With no third member there is no storage folder, and all three operations give the same
  // sentence.
  const StoreEnvironment nowhere{files, vault, std::nullopt};
  EXPECT_EQ(readStore(nowhere, ns).error(), "The storage folder is unavailable.");
  EXPECT_EQ(writeStore(nowhere, ns, document(1)).error(), "The storage folder is unavailable.");
  EXPECT_EQ(clearStore(nowhere, ns).error(), "The storage folder is unavailable.");
}

// The largest document is accepted and comes back whole; one byte more is
// refused before anything is touched.
TEST_F(EncryptedStoreTest, DocumentOfExactly128MiBIsAcceptedAndOneByteMoreIsRefused) {
  // The skeleton is document(1) with no padding. Padding by kMaxDocumentBytes − skeleton gives
  // exactly 134,217,728 bytes, which is 128 MiB.
  const std::size_t skeleton = document(1).size();
  std::string largest = document(1, kMaxDocumentBytes - skeleton);
  ASSERT_EQ(largest.size(), 134'217'728u);
  ASSERT_TRUE(writeStore(env(), ns, largest).has_value());
  // The file is 128 MiB plus the 36-byte overhead.
  EXPECT_EQ(std::filesystem::file_size(fileOf(ns, "store.enc")), 134'217'764u);
  {
    auto read = readStore(env(), ns);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_TRUE(read->value == largest);
  }
  const auto before = std::filesystem::file_size(fileOf(ns, "store.enc"));
  // One more 'x' inside the padding keeps the text valid but makes it one byte over the limit.
  largest.insert(largest.find("xxx"), "x");
  ASSERT_EQ(largest.size(), 134'217'729u);
  auto written = writeStore(env(), ns, largest);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), "The local store exceeds its size limit.");
  EXPECT_EQ(std::filesystem::file_size(fileOf(ns, "store.enc")), before);
  // No backup appears, so the write was refused before the current file was moved.
  EXPECT_FALSE(exists(fileOf(ns, "store.backup.enc")));
}

}  // namespace
}  // namespace veltrin::shell::store::testing
