#pragma once
// A control socket for the shell's own tests, present only when the
// environment variable VELTRIN_TEST_CONTROL names a socket path; a shipped
// start never sets it. One JSON request per connection, one JSON line back:
//
//   {"op":"eval","window":"main","script":"return document.title"}  → {"ok":…} | {"error":"…"}
//   {"op":"open-window","window":"probe"}   a second page window (for refusal tests)
//   {"op":"close","window":"main"}          a close request, as the title bar's button sends
//   {"op":"state","window":"main"}          → {"ok":{"visible":…,"active":…}}
//
// eval runs `script` as the body of an async function in the page.
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace veltrin::shell {

class ShellApp;

class TestControl {
public:
  using Created = std::expected<std::unique_ptr<TestControl>, std::string>;
  static std::optional<Created> fromEnvironment(ShellApp& app);
  ~TestControl();

  struct State;

private:
  explicit TestControl(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace veltrin::shell
