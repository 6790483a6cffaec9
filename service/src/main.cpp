// veltrin-service: the stand-in for the hosted service on one machine.
// Opens (and migrates) its SQLite database, serves the built page and the API
// on loopback, and stops cleanly on SIGINT or SIGTERM.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "api.hpp"
#include "clock.hpp"
#include "cors.hpp"
#include "database.hpp"
#include "http_server.hpp"
#include "live.hpp"
#include "options.hpp"
#include "router.hpp"
#include "scheduler.hpp"
#include "schema.hpp"
#include "seed.hpp"
#include "sqlite_storage.hpp"
#include "static_files.hpp"

namespace {

using namespace veltrin::service;

// Returns nullopt only when the variable is unset; a set but empty value stays an empty string,
// which the default database path then treats as unusable.
std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// Prints one prefixed line to stderr and returns exit status 1, so a caller can end main with
// `return fail(...)`.
int fail(std::string_view message) {
  std::cerr << "veltrin-service: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Skips argv[0], the program's own name.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::error_code ec;
  // The executable path is needed for the default assets directory. If /proc/self/exe cannot be
  // read, argv[0] is made absolute instead.
  OptionsEnvironment environment{environmentValue("XDG_DATA_HOME"), environmentValue("HOME"),
                                 std::filesystem::read_symlink("/proc/self/exe", ec)};
  if (ec) environment.executable = std::filesystem::absolute(argv[0], ec);

  // A bad command line exits with 2 and prints the usage to stderr, while --help prints it to
  // stdout and exits with 0.
  auto options = parseOptions(args, environment);
  if (!options) {
    std::cerr << "veltrin-service: " << options.error() << '\n' << usage();
    return 2;
  }
  if (options->help) {
    std::cout << usage();
    return 0;
  }

  // The database's folder is created first so SQLite can create the file there. A bare file name
  // has an empty parent, so this step is skipped.
  if (auto folder = options->database.parent_path(); !folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot create " + folder.string() + ": " + ec.message());
  }
  auto db = Database::open(options->database);
  if (!db) return fail(db.error().message);
  // migrate yields the schema version, which is printed in the startup line.
  auto version = migrate(*db);
  if (!version) return fail(options->database.string() + ": " + version.error().message);
  SqliteStorage storage(*db);
  SystemClock clock;

  // Seeding works on the migrated database and exits before anything listens.
  if (options->seed) {
    // Seeding prints only the company's id: the tokens go to their file alone.
    std::ifstream in(*options->seed, std::ios::binary);
    if (!in) return fail("cannot read " + options->seed->string());
    std::stringstream text;
    text << in.rdbuf();
    auto seeded = seedCompany(storage, text.str(), clock.nowMs(), veltrin::defaultHost());
    if (!seeded) return fail(options->seed->string() + ": " + seeded.error());
    if (auto written = writeTokenFile(*options->tokens, seeded->tokens); !written) return fail(written.error());
    std::cout << "seeded company " << seeded->companyId << " with " << seeded->tokens.size() << " people; tokens in "
              << options->tokens->string() << std::endl;
    return 0;
  }

  // The assets directory is resolved before listening, so a bad directory stops the program before
  // a port is opened.
  auto assetsRoot = canonicalAssetsRoot(options->assets);
  if (!assetsRoot) return fail(assetsRoot.error());
  Api api(storage, clock, veltrin::defaultHost());

  boost::asio::io_context io;
  // The own origin is only known once bound (port 0 picks one), so the
  // router is built after listening; requests cannot arrive before run().
  std::optional<Router> router;
  ServerLimits limits;
  limits.bodyBytes = MAX_UPLOAD_BYTES;
  // The handler captures `router` by reference and dereferences it only when a request is handled
  // during io.run(), after it has been emplaced.
  auto server = HttpServer::listen(io, options->host, options->port,
                                   [&router](const Request& request) { return router->handle(request); }, limits);
  if (!server) return fail(server.error());
  auto bound = (*server)->endpoint();
  router.emplace(*db, *assetsRoot, CorsPolicy::forService(options->host, bound.port()), &api);
  LiveHub live(api);
  // Every stored change the Api reports is passed on to the live channels as a cursor range.
  api.onChange([&live](const std::string& company, std::int64_t previous, std::int64_t cursor) {
    live.publish(company, previous, cursor);
  });
  (*server)->onUpgrade([&live](boost::beast::tcp_stream stream, Request request) {
    live.accept(std::move(stream), std::move(request));
  });

  // The system's own actions run every few seconds on the wall clock.
  boost::asio::steady_timer tick(io);
  // The timer is re-armed only after each run finishes, so runs are about five seconds apart and
  // never overlap. A failed run is logged and scheduling continues. A cancelled wait returns
  // without re-arming, which ends the loop.
  std::function<void()> scheduleActions = [&] {
    tick.expires_after(std::chrono::seconds(5));
    tick.async_wait([&](const boost::system::error_code& error) {
      if (error) return;
      if (auto run = runSystemActions(api); !run)
        std::cerr << "veltrin-service: system actions: " << run.error().message << std::endl;
      scheduleActions();
    });
  };
  scheduleActions();

  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  // Cancelling the timer, closing the live channels and stopping the server leaves io with no
  // work, so io.run() returns.
  signals.async_wait([&](const boost::system::error_code& error, int) {
    if (error) return;
    tick.cancel();
    live.stop();
    (*server)->stop();
  });

  std::cout << "veltrin-service listening on http://" << (bound.address().is_v6() ? "[" : "")
            << bound.address().to_string() << (bound.address().is_v6() ? "]" : "") << ':' << bound.port()
            << " (database " << options->database.string() << ", schema version " << *version << ")" << std::endl;
  // Blocks until the shutdown signal handler has removed all pending work.
  io.run();
  std::cout << "veltrin-service stopped" << std::endl;
  return 0;
}
