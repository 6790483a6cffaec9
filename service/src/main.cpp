// veltrin-service: the stand-in for the hosted service on one machine.
// Opens (and migrates) its SQLite database, serves the built page and the API
// on loopback, and stops cleanly on SIGINT or SIGTERM.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

#include "cors.hpp"
#include "database.hpp"
#include "http_server.hpp"
#include "options.hpp"
#include "router.hpp"
#include "schema.hpp"
#include "static_files.hpp"

namespace {

using namespace veltrin::service;

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

int fail(std::string_view message) {
  std::cerr << "veltrin-service: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::error_code ec;
  OptionsEnvironment environment{environmentValue("XDG_DATA_HOME"), environmentValue("HOME"),
                                 std::filesystem::read_symlink("/proc/self/exe", ec)};
  if (ec) environment.executable = std::filesystem::absolute(argv[0], ec);

  auto options = parseOptions(args, environment);
  if (!options) {
    std::cerr << "veltrin-service: " << options.error() << '\n' << usage();
    return 2;
  }
  if (options->help) {
    std::cout << usage();
    return 0;
  }

  auto assetsRoot = canonicalAssetsRoot(options->assets);
  if (!assetsRoot) return fail(assetsRoot.error());

  if (auto folder = options->database.parent_path(); !folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot create " + folder.string() + ": " + ec.message());
  }
  auto db = Database::open(options->database);
  if (!db) return fail(db.error().message);
  auto version = migrate(*db);
  if (!version) return fail(options->database.string() + ": " + version.error().message);

  boost::asio::io_context io;
  // The own origin is only known once bound (port 0 picks one), so the
  // router is built after listening; requests cannot arrive before run().
  std::optional<Router> router;
  auto server = HttpServer::listen(io, options->host, options->port,
                                   [&router](const Request& request) { return router->handle(request); });
  if (!server) return fail(server.error());
  auto bound = (*server)->endpoint();
  router.emplace(*db, *assetsRoot, CorsPolicy::forService(options->host, bound.port()));

  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code& error, int) {
    if (!error) (*server)->stop();
  });

  std::cout << "veltrin-service listening on http://" << (bound.address().is_v6() ? "[" : "")
            << bound.address().to_string() << (bound.address().is_v6() ? "]" : "") << ':' << bound.port()
            << " (database " << options->database.string() << ", schema version " << *version << ")" << std::endl;
  io.run();
  std::cout << "veltrin-service stopped" << std::endl;
  return 0;
}
