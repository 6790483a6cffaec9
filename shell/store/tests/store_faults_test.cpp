// File-system failures that a real disk can produce but a test cannot on
// demand (a failed flush, a failed rename, a full disk, a name taken over and
// over), injected one at a time. Each must answer its sentence and leave the
// saved work as it was.
#include <filesystem>
#include <functional>
#include <regex>

#include "store_files.hpp"
#include "store_test_support.hpp"

namespace veltrin::shell::store::testing {
namespace {

using Operation = FaultyFileSystem::Operation;
using StoreFaultTest = StoreTest;

bool hasTemporaryFiles(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.starts_with(".tmp")) return true;
  }
  return false;
}

// A namespace with two good files, so both replacements of a normal write
// have something to lose.
void prepare(const StoreEnvironment& env, std::string_view ns) {
  ASSERT_TRUE(writeStore(env, ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env, ns, document(2)).has_value());
}

TEST_F(StoreFaultTest, FailedReplacementLeavesThePreviousFilesByteIdentical) {
  const std::string written = "The encrypted store could not be written. Previous data was preserved.";
  const std::string replaced = "The encrypted store could not be replaced. Previous data was preserved.";
  struct Case {
    const char* name;
    FaultyFileSystem::Fault fault;
    std::string sentence;
  };
  // Call 1 is the backup's replacement, call 2 the current file's.
  const Case cases[] = {
      {"flush of the backup fails", {Operation::flushFile, 1, EIO}, written},
      {"flush of the current file fails", {Operation::flushFile, 2, EIO}, written},
      {"disk full while writing the backup", {Operation::writeAll, 1, ENOSPC}, written},
      {"disk full while writing the current file", {Operation::writeAll, 2, ENOSPC}, written},
      {"rename of the backup fails", {Operation::rename, 1, EIO}, replaced},
      {"rename of the current file fails", {Operation::rename, 2, EXDEV}, replaced},
      {"temporary file cannot be made", {Operation::createExclusive, 1, EACCES},
       "A temporary encrypted store could not be created."},
      {"folder cannot be made", {Operation::createFolders, 1, EROFS}, "The secure storage folder could not be created."},
      {"folder cannot be restricted", {Operation::restrictToOwner, 1, EPERM},
       "The storage folder permissions could not be secured."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string space = newNamespace();
    prepare(env(), space);
    const std::string current = *readBytes(fileOf(space, "store.enc"));
    const std::string backup = *readBytes(fileOf(space, "store.backup.enc"));

    FaultyFileSystem faulty(c.fault);
    const StoreEnvironment failing{faulty, vault, home.path()};
    auto answer = writeStore(failing, space, document(3));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), c.sentence);

    EXPECT_EQ(*readBytes(fileOf(space, "store.enc")), current);
    // Failing on the second replacement, the backup was already refreshed
    // with the current file's exact bytes: the one safe partial outcome.
    EXPECT_EQ(*readBytes(fileOf(space, "store.backup.enc")), c.fault.onCall == 2 ? current : backup);
    EXPECT_FALSE(hasTemporaryFiles(folderEntries(folderOf(space))));
    auto read = readStore(env(), space);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->value, document(2));
  }
}

// A write cut off by a kill leaves its temporary copy, a whole older
// document; the next read or write under the lock removes it, and only it.
TEST_F(StoreFaultTest, StaleTemporaryCopiesAreRemovedByTheNextReadOrWrite) {
  using Command = std::function<void(const StoreEnvironment&, std::string_view)>;
  const std::pair<const char*, Command> commands[] = {
      {"read", [](const StoreEnvironment& e, std::string_view space) { ASSERT_TRUE(readStore(e, space)); }},
      {"write", [](const StoreEnvironment& e, std::string_view space) { ASSERT_TRUE(writeStore(e, space, document(3))); }},
  };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    const std::string space = newNamespace();
    prepare(env(), space);
    writeBytes(fileOf(space, ".tmpAb12Yz"), "an older document");
    writeBytes(fileOf(space, ".tmp123456"), "another");
    writeBytes(fileOf(space, ".tmpnotours"), "not a name the store makes");
    command(env(), space);
    EXPECT_EQ(folderEntries(folderOf(space)),
              (std::vector<std::string>{".tmpnotours", "store.backup.enc", "store.enc"}));
  }
}

// The real file system, except that writing fails for want of space and the
// first removal fails too, so the write cannot tidy up after itself.
class FullDiskThatCannotTidy : public PosixFileSystem {
public:
  std::expected<void, int> writeAll(int, std::string_view) override { return std::unexpected(ENOSPC); }
  std::expected<void, int> removeFile(const std::string& path) override {
    if (removals_++ == 0) return std::unexpected(EIO);
    return PosixFileSystem::removeFile(path);
  }

private:
  int removals_ = 0;
};

TEST_F(StoreFaultTest, AFailedWriteLeavesNoTemporaryCopyBehind) {
  prepare(env(), ns);
  FullDiskThatCannotTidy full;
  auto answer = writeStore(StoreEnvironment{full, vault, home.path()}, ns, document(3));
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "The encrypted store could not be written. Previous data was preserved.");
  EXPECT_FALSE(hasTemporaryFiles(folderEntries(folderOf(ns))));
  EXPECT_EQ(readStore(env(), ns)->value, document(2));
}

TEST_F(StoreFaultTest, FailedFolderFlushAfterTheRenameIsReported) {
  prepare(env(), ns);
  FaultyFileSystem faulty({Operation::flushFolder, 2, EIO});
  auto answer = writeStore(StoreEnvironment{faulty, vault, home.path()}, ns, document(3));
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "The encrypted store could not be confirmed on disk.");
}

TEST_F(StoreFaultTest, TemporaryNamesAreTriedAtRandom65536TimesBeforeGivingUp) {
  FaultyFileSystem faulty({Operation::createExclusive, 0, EEXIST});
  auto answer = replaceFile(faulty, home.path() + "/store.enc", "bytes");
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "A temporary encrypted store could not be created.");
  ASSERT_EQ(faulty.createdNames().size(), 65'536u);
  const std::regex form("\\.tmp[A-Za-z0-9]{6}");
  std::set<std::string> distinct;
  for (const std::string& name : faulty.createdNames()) {
    ASSERT_TRUE(std::regex_match(name, form)) << name;
    distinct.insert(name);
  }
  EXPECT_GT(distinct.size(), 65'000u);
  EXPECT_FALSE(exists(home.path() + "/store.enc"));
}

TEST_F(StoreFaultTest, InterruptedPrivacyCleanupLeavesTheCleanedCopyWhichTheNextWriteFinishes) {
  prepare(env(), ns);
  // Privacy copy replaced, then the backup's rename fails.
  FaultyFileSystem faulty({Operation::rename, 2, EIO});
  const std::string cleaned = document(3, 0, true);
  auto answer = writeStore(StoreEnvironment{faulty, vault, home.path()}, ns, cleaned);
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "The encrypted store could not be replaced. Previous data was preserved.");
  EXPECT_TRUE(exists(fileOf(ns, "store.privacy.enc")));

  auto read = readStore(env(), ns);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->value, cleaned);
  EXPECT_TRUE(read->recovered);

  ASSERT_TRUE(writeStore(env(), ns, document(4)).has_value());
  EXPECT_EQ(folderEntries(folderOf(ns)), (std::vector<std::string>{"store.backup.enc", "store.enc"}));
  EXPECT_EQ(*readBytes(fileOf(ns, "store.enc")), *readBytes(fileOf(ns, "store.backup.enc")));
}

TEST_F(StoreFaultTest, PrivacyCleanupThatCannotBeConfirmedSaysSo) {
  const std::pair<FaultyFileSystem::Fault, std::string> cases[] = {
      {{Operation::removeFile, 1, EIO}, "Privacy cleanup could not be confirmed. Try again."},
      // Three replacements flush the folder once each; the fourth flush is the cleanup's.
      {{Operation::flushFolder, 4, EIO}, "Privacy cleanup could not be confirmed on disk."},
  };
  for (const auto& [fault, sentence] : cases) {
    SCOPED_TRACE(sentence);
    const std::string space = newNamespace();
    prepare(env(), space);
    FaultyFileSystem faulty(fault);
    auto answer = writeStore(StoreEnvironment{faulty, vault, home.path()}, space, document(3, 0, true));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), sentence);
    auto read = readStore(env(), space);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->value, document(3, 0, true));
  }
}

TEST_F(StoreFaultTest, FilesThatCannotBeInspectedOrReadAreRefusedWithTheirOwnSentence) {
  prepare(env(), ns);
  const auto before = snapshot(ns);
  struct Case {
    FaultyFileSystem::Fault fault;
    std::string read;
  };
  const Case cases[] = {
      {{Operation::lookUp, 1, EACCES}, "Privacy recovery state could not be inspected."},
      // privacy absent, then store.enc cannot be looked up
      {{Operation::lookUp, 2, EACCES}, "The secure store could not be inspected."},
      // the three existence checks pass; the load's look-up of the privacy copy fails
      {{Operation::lookUp, 3, EIO}, "The encrypted local store could not be inspected."},
      // store.enc unreadable and the backup with it: both preserved
      {{Operation::readAll, 0, EIO}, "The encrypted store and its backup could not be verified. Both were preserved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    FaultyFileSystem faulty(c.fault);
    const StoreEnvironment failing{faulty, vault, home.path()};
    auto read = readStore(failing, ns);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), c.read);
    FaultyFileSystem again(c.fault);
    auto written = writeStore(StoreEnvironment{again, vault, home.path()}, ns, document(3));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(snapshot(ns), before);
  }
  // With only store.enc unreadable, the backup answers.
  FaultyFileSystem currentUnreadable({Operation::readAll, 1, EIO});
  auto read = readStore(StoreEnvironment{currentUnreadable, vault, home.path()}, ns);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->value, document(1));
  EXPECT_TRUE(read->recovered);
}

TEST_F(StoreFaultTest, ClearThatFailsOrCannotBeVerifiedSaysSo) {
  const std::pair<FaultyFileSystem::Fault, std::string> cases[] = {
      {{Operation::removeTree, 1, EBUSY}, "Saved work could not be removed from this device."},
      {{Operation::exists, 1, EIO}, "Storage removal could not be verified."},
  };
  for (const auto& [fault, sentence] : cases) {
    prepare(env(), ns);
    FaultyFileSystem faulty(fault);
    auto answer = clearStore(StoreEnvironment{faulty, vault, home.path()}, ns);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), sentence);
  }

  // A removal that reports success but leaves the folder behind.
  class ForgetfulFileSystem : public PosixFileSystem {
  public:
    std::expected<void, int> removeTree(const std::string&) override { return {}; }
  } forgetful;
  prepare(env(), ns);
  auto answer = clearStore(StoreEnvironment{forgetful, vault, home.path()}, ns);
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "Saved work is still present on this device.");
}

}  // namespace
}  // namespace veltrin::shell::store::testing
