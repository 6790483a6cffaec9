#pragma once
// A control socket for the shell's own tests. It is built only into the test
// executable `veltrin-test`, never into the shipped `veltrin`, and listens
// when the environment variable VELTRIN_TEST_CONTROL names a socket path.
// One JSON request per connection, one JSON line back:
//
//   {"op":"eval","window":"main","script":"return document.title"}  → {"ok":…} | {"error":"…"}
//   {"op":"open-window","window":"probe"}   a second page window (for refusal tests)
//   {"op":"close","window":"main"}          a close request, as the title bar's button sends
//   {"op":"state","window":"main"}          → {"ok":{"visible":…,"active":…}}
//
// eval runs `script` as the body of an async function in the page.
#include "shell_app.hpp"

#include <expected>
#include <memory>
#include <string>

namespace veltrin::shell {

class TestControl : public Attachment {
public:
  // The control named by VELTRIN_TEST_CONTROL, or nothing when it is unset.
  static std::expected<std::unique_ptr<Attachment>, std::string> fromEnvironment(ShellApp& app);
  ~TestControl() override;

  struct State;

private:
  explicit TestControl(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace veltrin::shell
