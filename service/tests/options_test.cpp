/*
 * Checks parseOptions against a fixed OptionsEnvironment: the defaults, the fallback of the data
 * folder to home, flags with separate or joined values, and the sentence returned for each bad
 * flag. The parse helper only fills in the default environment, so each case differs from the
 * others by its arguments or by an environment it passes explicitly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "options.hpp"

namespace veltrin::service {
namespace {

// The fields are the XDG data folder, the home folder and the executable path; the default assets
// folder lies two levels above the executable's folder, so /src/build/native/service gives
// /src/build, plus web.
const OptionsEnvironment environment{"/data", "/home/ana", "/src/build/native/service/veltrin-service"};

std::expected<ServiceOptions, std::string> parse(std::vector<std::string_view> args,
                                                 const OptionsEnvironment& env = environment) {
  return parseOptions(args, env);
}

TEST(Options, DefaultsListenOnLoopbackWithTheXdgDatabaseAndTheBuiltPage) {
  auto options = parse({});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->host, "127.0.0.1");
  EXPECT_EQ(options->port, 8080);
  EXPECT_EQ(options->database, "/data/com.veltrin.app/service/veltrin.sqlite3");
  EXPECT_EQ(options->assets, "/src/build/web");
}

TEST(Options, DataFolderFallsBackToHomeWhenXdgIsUnsetEmptyOrRelative) {
  for (std::optional<std::string> xdg : {std::optional<std::string>{}, std::optional<std::string>{""},
                                         std::optional<std::string>{"relative/data"}}) {
    auto options = parse({}, OptionsEnvironment{xdg, "/home/ana", "/x/y/z"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->database, "/home/ana/.local/share/com.veltrin.app/service/veltrin.sqlite3");
  }
  // With neither folder known there is no default database and parsing fails, but an explicit --db
  // needs neither.
  EXPECT_FALSE(parse({}, OptionsEnvironment{std::nullopt, std::nullopt, "/x"}));
  EXPECT_TRUE(parse({"--db", "/tmp/v.sqlite3"}, OptionsEnvironment{std::nullopt, std::nullopt, "/x"}));
}

TEST(Options, FlagsTakeSeparateOrJoinedValues) {
  // Port 0 is accepted, and ::1 shows that --host takes an IPv6 literal.
  auto options = parse({"--host", "::1", "--port=0", "--db=/tmp/a.sqlite3", "--assets", "out/web"});
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->host, "::1");
  EXPECT_EQ(options->port, 0);
  EXPECT_EQ(options->database, "/tmp/a.sqlite3");
  EXPECT_EQ(options->assets, "out/web");
}

TEST(Options, BadFlagsAreRefusedWithASentence) {
  // 65536 is one past the largest 16-bit port; each error only has to contain the expected
  // sentence, and empty or missing values are refused just like malformed ones.
  const std::pair<std::vector<std::string_view>, const char*> cases[] = {
      {{"--port", "65536"}, "--port needs a number"},
      {{"--port", "80x"}, "--port needs a number"},
      {{"--port="}, "--port needs a number"},
      {{"--host", "localhost.example"}, "--host needs an IP address"},
      {{"--db"}, "--db needs a value"},
      {{"--assets="}, "--assets needs a non-empty path"},
      {{"--verbose"}, "Unknown option \"--verbose\""},
  };
  for (const auto& [args, expected] : cases) {
    auto options = parse(args);
    ASSERT_FALSE(options) << expected;
    EXPECT_NE(options.error().find(expected), std::string::npos) << options.error();
  }
}

}  // namespace
}  // namespace veltrin::service
