// The six commands as the shell calls them: argument handling, the data
// folder, the process-wide lock and its worker thread.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "storage_dispatch.hpp"
#include "storage_namespace.hpp"
#include "store_test_support.hpp"
#include "veltrin/shell/storage_commands.hpp"

namespace veltrin::shell::store::testing {
namespace {

// Builds the command arguments from a brace list of name and value pairs.
json::Object args(std::initializer_list<json::Member> members) { return json::Object(members); }

class StorageCommandsTest : public StoreTest {
protected:
  // runStorageCommand takes no environment, so pointing XDG_DATA_HOME at the fixture's temporary
  // folder keeps its files there. The fallback test below overrides this.
  void SetUp() override { ::setenv("XDG_DATA_HOME", home.path().c_str(), 1); }
};

TEST_F(StorageCommandsTest, KnowsExactlyTheSixStorageCommands) {
  for (const char* name : {"secure_store_read", "secure_store_write", "secure_store_clear", "secure_session_read",
                           "secure_session_write", "secure_session_delete"}) {
    EXPECT_TRUE(isStorageCommand(name)) << name;
  }
  EXPECT_FALSE(isStorageCommand("open_website"));
  EXPECT_FALSE(isStorageCommand("secure_store"));
}

TEST_F(StorageCommandsTest, StoreAndSessionRoundTripThroughTheCommands) {
  auto nothing = runStorageCommand("secure_store_read", args({{"namespace", ns}}));
  ASSERT_TRUE(nothing.has_value()) << nothing.error();
  // A namespace that was never written answers a null value with recovered false, without creating
  // a folder.
  EXPECT_EQ(json::dump(*nothing), R"({"value":null,"recovered":false})");

  const std::string doc = document(7);
  auto written = runStorageCommand("secure_store_write", args({{"namespace", ns}, {"value", doc}}));
  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_TRUE(written->isNull());
  EXPECT_TRUE(exists(fileOf(ns, "store.enc"))) << "files belong under $XDG_DATA_HOME/com.veltrin.app/secure";
  auto read = runStorageCommand("secure_store_read", args({{"namespace", ns}}));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(*read->get("value")->asString(), doc);
  EXPECT_EQ(read->get("recovered")->asBool(), false);
  EXPECT_TRUE(runStorageCommand("secure_store_clear", args({{"namespace", ns}}))->isNull());
  // Clearing removes the namespace's whole folder, not just its files.
  EXPECT_FALSE(exists(folderOf(ns)));

  const std::string session = "https://api.example.test/" + ns;
  // The session read answers JSON null when signed out and a string when a value is stored.
  EXPECT_TRUE(runStorageCommand("secure_session_read", args({{"namespace", session}}))->isNull());
  EXPECT_TRUE(runStorageCommand("secure_session_write", args({{"namespace", session}, {"value", "tok"}}))->isNull());
  EXPECT_EQ(*runStorageCommand("secure_session_read", args({{"namespace", session}}))->asString(), "tok");
  EXPECT_TRUE(runStorageCommand("secure_session_delete", args({{"namespace", session}}))->isNull());
  EXPECT_TRUE(runStorageCommand("secure_session_read", args({{"namespace", session}}))->isNull());
}

TEST_F(StorageCommandsTest, MissingOrNonTextArgumentsAndUnknownCommandsAreRefused) {
  // Each case is refused before any file work: a missing or non-string namespace, a write without
  // a value, a null session value, and an unknown command. The exists check below confirms that no
  // folder was made.
  EXPECT_FALSE(runStorageCommand("secure_store_read", args({})).has_value());
  EXPECT_FALSE(runStorageCommand("secure_store_read", args({{"namespace", 5}})).has_value());
  EXPECT_FALSE(runStorageCommand("secure_store_write", args({{"namespace", ns}})).has_value());
  EXPECT_FALSE(runStorageCommand("secure_session_write", args({{"namespace", ns}, {"value", nullptr}})).has_value());
  EXPECT_FALSE(runStorageCommand("open_website", args({{"url", "https://example.com"}})).has_value());
  EXPECT_FALSE(exists(folderOf(ns)));
}

TEST_F(StorageCommandsTest, DataFolderFallsBackToTheHomeFolderWhenXdgDataHomeIsUnsetOrRelative) {
  // A null pointer stands for an unset variable. The relative path is ignored just as unset is,
  // and both fall back to HOME.
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/data"}) {
    SCOPED_TRACE(xdg ? xdg : "unset");
    if (xdg) {
      ::setenv("XDG_DATA_HOME", xdg, 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    // A new fake home each round, so each case's file is found only under its own
    // $HOME/.local/share/com.veltrin.app/secure/<sha256 of namespace>/store.enc.
    TempFolder fakeHome;
    ::setenv("HOME", fakeHome.path().c_str(), 1);
    ASSERT_TRUE(runStorageCommand("secure_store_write", args({{"namespace", ns}, {"value", document(1)}})));
    EXPECT_TRUE(exists(fakeHome.path() + "/.local/share/com.veltrin.app/secure/" + sha256Hex(ns) + "/store.enc"));
  }
}

// A write whose worker is unwound mid-way (here by a flush that throws, as a
// failed allocation would) ends without an answer; the lock it held stays
// poisoned and every later command is refused, while the files keep the
// last good document.
TEST_F(StorageCommandsTest, WorkerThatEndsWithoutAnAnswerPoisonsTheLock) {
  // A private lock rather than the process-wide one that runStorageCommand uses, so poisoning it
  // cannot refuse commands in other tests.
  StorageLock lock;
  ASSERT_TRUE(runStorageCommandWith(lock, env(), "secure_store_write", args({{"namespace", ns}, {"value", document(1)}})));
  const auto before = snapshot(ns);

  // The fault makes the first file flush throw, so the worker unwinds mid-write instead of
  // returning a sentence.
  FaultyFileSystem throwing({FaultyFileSystem::Operation::flushFile, 1, 0, true});
  // Same vault and folder as env(); only the file system is swapped for the throwing one.
  const StoreEnvironment failing{throwing, vault, home.path()};
  auto answer = runStorageCommandWith(lock, failing, "secure_store_write", args({{"namespace", ns}, {"value", document(2)}}));
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "The secure storage write could not finish. Try saving again.");
  EXPECT_TRUE(lock.poisoned());

  for (const char* command : {"secure_store_read", "secure_store_write", "secure_store_clear", "secure_session_read",
                              "secure_session_write", "secure_session_delete"}) {
    // A value argument is passed to every command, so a write cannot fail for lack of one; the
    // busy refusal comes from the poisoned lock alone.
    auto refused = runStorageCommandWith(lock, env(), command, args({{"namespace", ns}, {"value", document(3)}}));
    ASSERT_FALSE(refused.has_value()) << command;
    EXPECT_EQ(refused.error(), "Secure storage is busy.") << command;
  }
  auto files = snapshot(ns);
  // The unwound write never reached its cleanup, so its temporary file stays; it is dropped before
  // comparing with the earlier snapshot.
  std::erase_if(files, [](const auto& f) { return f.first.starts_with(".tmp"); });  // the unwound write's leftover
  EXPECT_EQ(files, before);
  // readStore is called directly, outside the poisoned lock, to show the files still hold the last
  // document that finished.
  EXPECT_EQ(readStore(env(), ns)->value, document(1));
}

TEST_F(StorageCommandsTest, HolderUnwoundOnTheCallingThreadPoisonsTheLockToo) {
  StorageLock lock;
  try {
    // The guard is destroyed while the exception unwinds, and that is what poisons the lock; the
    // catch only swallows the exception.
    auto guard = lock.acquire();
    ASSERT_TRUE(guard.has_value());
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(lock.poisoned());
  EXPECT_EQ(runStorageCommandWith(lock, env(), "secure_store_read", args({{"namespace", ns}})).error(),
            "Secure storage is busy.");

  StorageLock healthy;
  { auto guard = healthy.acquire(); }
  EXPECT_FALSE(healthy.poisoned());
}

// Writers and readers at once: every read sees a whole document that some
// writer wrote, never a half-done write or an error.
TEST_F(StorageCommandsTest, ConcurrentCommandsNeverSeeAHalfDoneWrite) {
  // Every failed command and every torn or recovered read counts here; the test needs it to stay
  // 0.
  std::atomic<int> failures{0};
  std::atomic<bool> writing{true};
  std::vector<std::thread> threads;
  for (int writer = 0; writer < 2; ++writer) {
    threads.emplace_back([&, writer] {
      for (int i = 0; i < 15; ++i) {
        // Writer 0 writes numbers 0 to 14 and writer 1 writes 100 to 114, so any number read back
        // belongs to exactly one write.
        const std::string doc = document(writer * 100 + i, 20'000);
        if (!runStorageCommand("secure_store_write", args({{"namespace", ns}, {"value", doc}}))) ++failures;
      }
    });
  }
  std::thread reader([&] {
    // Early reads may find no document yet, and these null answers are skipped, not counted.
    while (writing) {
      auto read = runStorageCommand("secure_store_read", args({{"namespace", ns}}));
      if (!read) {
        ++failures;
        continue;
      }
      const json::Value* value = read->get("value");
      if (value->isNull()) continue;
      const std::int64_t n = documentNumber(*value->asString());
      // The text is rebuilt from its own number and must match exactly, so a mix of two writes or
      // a cut-off write fails. Recovered true would mean the read fell back to the backup.
      if (*value->asString() != document(n, 20'000) || read->get("recovered")->asBool() != false) ++failures;
    }
  });
  for (auto& t : threads) t.join();
  // Cleared only after both writers have joined, so the reader keeps reading for the whole span of
  // writing.
  writing = false;
  reader.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace veltrin::shell::store::testing
