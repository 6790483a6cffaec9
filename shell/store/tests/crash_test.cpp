// Kills a writing process at random moments, many times, and reads after
// each kill: the store must always answer with a document that was written,
// never one older than the last write that was answered, and never an error.
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store_test_support.hpp"
#include "veltrin/shell/storage_commands.hpp"

namespace veltrin::shell::store::testing {
namespace {

struct Child {
  pid_t pid = -1;
  int output = -1;
};

Child startWriter(const std::string& ns, std::int64_t first) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const std::string number = std::to_string(first);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::execl(VELTRIN_STORE_TEST_HELPER, VELTRIN_STORE_TEST_HELPER, "write-loop", ns.c_str(), number.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// Everything the child printed before it died.
std::string drain(int fd) {
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    all.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return all;
}

using CrashTest = StoreTest;

TEST_F(CrashTest, ReadsAfterKillsAtRandomMomentsAlwaysReturnTheLastAnsweredWriteOrTheOneAfter) {
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayMs(5, 250);
  std::int64_t next = 1;
  std::int64_t lastAnswered = 0;
  int answeredWrites = 0;
  int killsInsideAReplace = 0;  // rounds that left a temporary file behind

  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Child child = startWriter(ns, next);
    ASSERT_GT(child.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    const std::string printed = drain(child.output);
    ASSERT_TRUE(printed.find("E ") == std::string::npos) << printed;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << printed;

    // The last complete line is the last answered write of this round.
    std::int64_t answeredThisRound = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1) {
      answeredThisRound = std::stoll(printed.substr(start, end - start));
      ++answeredWrites;
    }
    if (answeredThisRound > 0) lastAnswered = answeredThisRound;

    for (const std::string& name : folderEntries(folderOf(ns))) {
      if (name.starts_with(".tmp")) {
        ++killsInsideAReplace;
        break;
      }
    }

    auto read = runStorageCommand("secure_store_read", json::Object{{"namespace", ns}});
    ASSERT_TRUE(read.has_value()) << read.error();
    // Each left-over temporary file holds a whole older document: the read
    // under the lock removes them.
    EXPECT_FALSE(std::ranges::any_of(folderEntries(folderOf(ns)),
                                     [](const std::string& name) { return name.starts_with(".tmp"); }));
    const json::Value* value = read->get("value");
    if (value->isNull()) {
      ASSERT_EQ(lastAnswered, 0) << "an answered write was lost";
      continue;
    }
    const std::int64_t n = documentNumber(*value->asString());
    ASSERT_EQ(*value->asString(), document(n, 200'000, n % 5 == 0)) << "not a document that was written";
    // Never older than what was answered or already read back; at most the
    // one write in flight at the kill may have landed beyond that.
    const std::int64_t floor = std::max(lastAnswered, next - 1);
    ASSERT_GE(n, floor) << "older than the last answered write";
    ASSERT_LE(n, floor + 1);
    next = n + 1;
  }
  // The kills must have let some writes finish and caught some in the middle
  // of replacing a file, or nothing was tested.
  EXPECT_GT(answeredWrites, 10);
  EXPECT_GT(killsInsideAReplace, 0);
}

}  // namespace
}  // namespace veltrin::shell::store::testing
