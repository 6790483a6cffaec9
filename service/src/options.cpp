/*
 * Turns the service's command-line arguments into ServiceOptions, checking each host and port
 * value as it is read and filling in the database and assets locations that were not given.
 * parseOptions walks the arguments once, accepting `--flag value` and `--flag=value`, and hands
 * host and port text to the two checkers. Defaults come only from the OptionsEnvironment passed
 * in, so the environment itself is never read here. Every failure is returned as one sentence and
 * parsing stops at the first bad argument.
 */
#include "options.hpp"

#include <boost/asio/ip/address.hpp>

#include <charconv>
#include <vector>

namespace veltrin::service {

namespace {

// The end-pointer check rejects trailing text, so "80x" fails; from_chars takes no sign, so "-1"
// and "+80" fail; "70000" parses but is over 65535 and is refused.
std::expected<std::uint16_t, std::string> parsePort(std::string_view text) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > 65535) {
    return std::unexpected("--port needs a number from 0 to 65535, not \"" + std::string(text) + "\".");
  }
  return static_cast<std::uint16_t>(value);
}

// Only IPv4 or IPv6 literals pass; a host name such as "localhost" is refused.
std::expected<void, std::string> checkHost(std::string_view text) {
  boost::system::error_code ec;
  (void)boost::asio::ip::make_address(std::string(text), ec);
  if (ec) return std::unexpected("--host needs an IP address such as 127.0.0.1, not \"" + std::string(text) + "\".");
  return {};
}

}  // namespace

// XDG_DATA_HOME counts only when absolute, so an empty or relative value falls back to HOME. For
// example, HOME=/home/a gives /home/a/.local/share/com.veltrin.app/service/veltrin.sqlite3. An
// empty HOME is an error just like an unset one.
std::expected<std::filesystem::path, std::string> defaultDatabasePath(const OptionsEnvironment& environment) {
  std::filesystem::path dataHome;
  if (environment.xdgDataHome && std::filesystem::path(*environment.xdgDataHome).is_absolute()) {
    dataHome = *environment.xdgDataHome;
  } else if (environment.home && !environment.home->empty()) {
    dataHome = std::filesystem::path(*environment.home) / ".local" / "share";
  } else {
    return std::unexpected(std::string("Neither XDG_DATA_HOME nor HOME is set; pass --db PATH."));
  }
  return dataHome / "com.veltrin.app" / "service" / "veltrin.sqlite3";
}

// For /x/build/tree/service/veltrin-service, the three parent_path steps reach
// /x/build/tree/service, then /x/build/tree, then /x/build, which gives /x/build/web.
std::filesystem::path defaultAssetsDir(const std::filesystem::path& executable) {
  return executable.parent_path().parent_path().parent_path() / "web";
}

std::string usage() {
  return "Usage: veltrin-service [--host ADDRESS] [--port N] [--db PATH] [--assets DIR]\n"
         "  --host    address to listen on (default 127.0.0.1)\n"
         "  --port    port to listen on, 0 for any free port (default 8080)\n"
         "  --db      SQLite database file (default $XDG_DATA_HOME/com.veltrin.app/service/veltrin.sqlite3)\n"
         "  --assets  the built page to serve (default build/web of the build tree holding this program)\n"
         "       veltrin-service --db PATH --seed COMPANY.json --tokens OUT.json\n"
         "  --seed    create the company described in COMPANY.json and exit\n"
         "  --tokens  where to write one session token per person (mode 0600)\n";
}

std::expected<ServiceOptions, std::string> parseOptions(std::span<const std::string_view> args,
                                                        const OptionsEnvironment& environment) {
  ServiceOptions options;
  std::optional<std::filesystem::path> database;
  std::optional<std::filesystem::path> assets;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // The split happens only for `--` arguments and at the first '=', so "--db=a=b" gives the path
    // "a=b" and "--db=" gives an empty value.
    if (auto equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name != "--host" && name != "--port" && name != "--db" && name != "--assets" && name != "--seed" &&
        name != "--tokens") {
      return std::unexpected("Unknown option \"" + std::string(arg) + "\".");
    }
    // The following argument is taken as the value whatever it looks like, so "--db --port" sets
    // the database path to "--port".
    if (!value) {
      if (i + 1 >= args.size()) return std::unexpected(std::string(name) + " needs a value.");
      value = args[++i];
    }
    if (name == "--host") {
      if (auto ok = checkHost(*value); !ok) return std::unexpected(ok.error());
      options.host = std::string(*value);
    } else if (name == "--port") {
      auto port = parsePort(*value);
      if (!port) return std::unexpected(port.error());
      options.port = *port;
    } else if (value->empty()) {
      return std::unexpected(std::string(name) + " needs a non-empty path.");
    } else if (name == "--db") {
      database = std::filesystem::path(*value);
    } else if (name == "--seed") {
      options.seed = std::filesystem::path(*value);
    } else if (name == "--tokens") {
      options.tokens = std::filesystem::path(*value);
    } else {
      assets = std::filesystem::path(*value);
    }
  }

  // Options after --help are still parsed and can fail, but the seed/tokens pairing and the
  // default database path are skipped, so --help works with HOME unset.
  if (options.help) return options;
  if (options.seed.has_value() != options.tokens.has_value())
    return std::unexpected(std::string("--seed and --tokens go together."));
  if (database) {
    options.database = *database;
  } else {
    auto fallback = defaultDatabasePath(environment);
    if (!fallback) return std::unexpected(fallback.error());
    options.database = *fallback;
  }
  // The assets default comes from the executable path that main worked out, which is empty when
  // neither /proc/self/exe nor argv[0] could be resolved.
  options.assets = assets ? *assets : defaultAssetsDir(environment.executable);
  return options;
}

}  // namespace veltrin::service
