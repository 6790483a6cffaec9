// The built veltrin-service as a child process: its defaults, its refusals
// and its stop on SIGTERM/SIGINT.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include <veltrin/json.hpp>

#include "database.hpp"
#include "schema.hpp"
#include "test_support.hpp"

extern char** environ;

namespace veltrin::service {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// A running child with its standard output and error captured.
class Child {
public:
  // Both pipes are close-on-exec, so the child keeps only the copies placed on descriptors 1 and
  // 2; if no pipe can be made, nothing is spawned and started() reports false.
  Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    // argv and envp point into argStrings and envStrings, which stay alive until posix_spawn has
    // returned; argv[0] is the built executable.
    std::vector<std::string> argStrings{VELTRIN_SERVICE_EXE};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    // The child's environment is exactly the given map, so an empty map leaves HOME and
    // XDG_DATA_HOME unset.
    if (posix_spawn(&pid_, VELTRIN_SERVICE_EXE, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends were closed just above, so a read on out_ or err_ sees end of file
    // once the child has exited.
    out_ = out[0];
    err_ = err[0];
  }

  ~Child() {
    // A child never seen to exit is killed and reaped, so a failing test leaves no process behind.
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }

  // The next line of standard output, or "" when none came in time.
  std::string readLine(std::chrono::milliseconds timeout = 10s) {
    // Complete lines already buffered are returned first; otherwise it polls for the time left and
    // appends each chunk, so a line split over several reads is joined. A timeout, a poll failure
    // and end of file all give an empty string and leave any partial line in outText_.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (auto newline = outText_.find('\n'); newline != std::string::npos) {
        std::string line = outText_.substr(0, newline);
        outText_.erase(0, newline + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) return {};
      pollfd fd{out_, POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return {};
      char chunk[512];
      ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      outText_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Reads standard error until end of file, so it blocks until the child has closed it, normally
  // by exiting.
  std::string readAllErrors() {
    std::string text;
    char chunk[512];
    ssize_t n;
    while ((n = ::read(err_, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<std::size_t>(n));
    return text;
  }

  // The exit code, or -1 when the child is still running after `timeout`
  // (or died from a signal).
  int waitForExit(std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG is polled every 20 ms; once the child is reaped, exited_ keeps the destructor from
      // signalling its pid again.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  void signal(int number) { ::kill(pid_, number); }
  bool started() const { return pid_ > 0; }

private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool exited_ = false;
  std::string outText_;
};

std::uint16_t portFromListeningLine(const std::string& line) {
  auto at = line.find("http://127.0.0.1:");
  if (at == std::string::npos) return 0;
  return static_cast<std::uint16_t>(std::stoi(line.substr(at + 17)));
}

TEST(ServiceProcess, StartsFromItsDefaultsAndStopsCleanlyOnASignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    // Each signal gets its own folder, so the second run also starts from a fresh database.
    TempDir dir;
    auto assets = testing::makeAssets(dir.path());
    // Port 0 makes the service pick a free port and report it in its first line of output; HOME
    // and XDG_DATA_HOME point into the temp folder, so the default database lands there.
    Child child({"--port", "0", "--assets", assets.string()},
                {{"HOME", dir.path().string()}, {"XDG_DATA_HOME", (dir.path() / "data").string()}});
    ASSERT_TRUE(child.started());
    std::string line = child.readLine();
    std::uint16_t port = portFromListeningLine(line);
    ASSERT_NE(port, 0) << line << child.readAllErrors();

    EXPECT_EQ(testing::request(port, "GET", "/health").status, 200);
    EXPECT_EQ(testing::request(port, "GET", "/core.wasm").body, testing::wasmBytes);

    // An idle keep-alive connection must not hold the stop up.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket idle(io);
    idle.connect({boost::asio::ip::make_address("127.0.0.1"), port});

    // The idle socket stays open and unused while the signal is sent, so exit code 0 and the stop
    // line show that the shutdown did not wait for it.
    child.signal(signal);
    EXPECT_EQ(child.waitForExit(), 0) << "signal " << signal;
    EXPECT_EQ(child.readLine(), "veltrin-service stopped");

    // This is the default database path under XDG_DATA_HOME, the same layout the options tests
    // expect.
    auto file = dir.path() / "data" / "com.veltrin.app" / "service" / "veltrin.sqlite3";
    ASSERT_TRUE(std::filesystem::exists(file));
    auto db = Database::open(file);
    ASSERT_TRUE(db);
    EXPECT_EQ(schemaVersion(*db).value(), latestSchemaVersion());
  }
}

// Sets this process's open-file limit for as long as it lives, so a child
// spawned meanwhile inherits it.
class FileLimit {
public:
  explicit FileLimit(rlim_t files) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    // The soft limit is capped at the hard limit, which setrlimit would refuse to exceed; the
    // saved pair is put back on destruction.
    lowered.rlim_cur = std::min(files, saved_.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
  rlimit saved_{};
};

// More idle clients than the service has descriptors for: the newest client
// is still answered at once rather than after the idle ones time out.
TEST(ServiceProcess, KeepsAnsweringWhileIdleClientsHoldMoreConnectionsThanItHasFiles) {
  TempDir dir;
  auto assets = testing::makeAssets(dir.path());
  std::optional<Child> child;
  {
    // The lowered limit holds only inside this block, so the spawned child keeps 160 descriptors
    // while this process gets its own limit back before opening 300 sockets.
    FileLimit limit(160);
    child.emplace(std::vector<std::string>{"--port", "0", "--db", (dir.path() / "v.sqlite3").string(), "--assets",
                                           assets.string()},
                  std::map<std::string, std::string>{});
  }
  std::uint16_t port = portFromListeningLine(child->readLine());
  ASSERT_NE(port, 0) << child->readAllErrors();

  boost::asio::io_context io;
  std::vector<boost::asio::ip::tcp::socket> idle;
  for (int i = 0; i < 300; ++i) {
    idle.emplace_back(io).connect({boost::asio::ip::make_address("127.0.0.1"), port});
  }
  // Three probes in a row, each needing its single reply within five seconds, while all 300 idle
  // connections stay open.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto replies = testing::exchangeMany(port, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 1,
                                         std::chrono::seconds(5));
    ASSERT_EQ(replies.size(), 1u) << "attempt " << attempt;
    EXPECT_EQ(replies[0].status, 200u);
  }
}

TEST(ServiceProcess, RefusesToStartWithAReason) {
  TempDir dir;
  auto assets = testing::makeAssets(dir.path());
  auto db = (dir.path() / "v.sqlite3").string();

  // Hold a port so a second listener on it fails.
  Child holder({"--port", "0", "--db", db, "--assets", assets.string()}, {});
  // The holder keeps running until the end of the test, so its port stays taken for the listening
  // case.
  std::uint16_t taken = portFromListeningLine(holder.readLine());
  ASSERT_NE(taken, 0);

  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  // Argument errors exit with 2 and failures while starting exit with 1; each case's standard
  // error must contain its phrase.
  const Case cases[] = {
      {{"--port", "nope"}, 2, "--port needs a number"},
      {{"--frobnicate"}, 2, "Unknown option"},
      {{"--port", "0", "--db", db, "--assets", (dir.path() / "none").string()}, 1, "assets folder"},
      {{"--port", std::to_string(taken), "--db", (dir.path() / "w.sqlite3").string(), "--assets", assets.string()},
       1, "Cannot listen on 127.0.0.1"},
      {{"--port", "0", "--db", (dir.path() / "secret.txt" / "x.sqlite3").string(), "--assets", assets.string()}, 1,
       "cannot create"},
  };
  for (const Case& c : cases) {
    Child child(c.args, {{"HOME", dir.path().string()}});
    EXPECT_EQ(child.waitForExit(), c.code) << c.says;
    EXPECT_NE(child.readAllErrors().find(c.says), std::string::npos) << c.says;
  }
  holder.signal(SIGTERM);
  EXPECT_EQ(holder.waitForExit(), 0);
}

TEST(ServiceProcess, SeedingWritesPrivateTokensAndNeverPrintsThem) {
  TempDir dir;
  auto db = (dir.path() / "seeded.sqlite3").string();
  auto tokens = dir.path() / "tokens.json";
  // With --seed and --tokens the child is expected to print one line and exit 0 rather than serve.
  Child child({"--db", db, "--seed", VELTRIN_EXAMPLE_SEED, "--tokens", tokens.string()}, {});
  std::string said = child.readLine();
  EXPECT_EQ(child.waitForExit(), 0) << child.readAllErrors();
  EXPECT_NE(said.find("seeded company co_lindqvist with 3 people"), std::string::npos) << said;

  struct stat info {};
  ASSERT_EQ(::stat(tokens.c_str(), &info), 0);
  // Only the owner's read and write bits may be set on the tokens file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto written = json::parse(testing::readFile(tokens));
  ASSERT_TRUE(written && written->asObject());
  EXPECT_EQ(written->asObject()->size(), 3u);
  for (const auto& [person, token] : *written->asObject()) {
    ASSERT_TRUE(token.asString());
    // No token may appear in the printed line.
    EXPECT_EQ(said.find(*token.asString()), std::string::npos);
  }

  // The same company twice is refused and leaves the first one alone.
  Child again({"--db", db, "--seed", VELTRIN_EXAMPLE_SEED, "--tokens", (dir.path() / "t2.json").string()}, {});
  // Seeding the same file again exits 1, and no second tokens file is written.
  EXPECT_EQ(again.waitForExit(), 1);
  EXPECT_NE(again.readAllErrors().find("already exists"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "t2.json"));
}

}  // namespace
}  // namespace veltrin::service
