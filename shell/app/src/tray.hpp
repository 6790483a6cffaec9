#pragma once
// The tray icon `veltrin` (a StatusNotifierItem) with its three-entry menu.
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace veltrin::shell {

struct TrayActions {
  std::function<void()> write;  // "Write something"
  std::function<void()> queue;  // "Show my queue"
  std::function<void()> quit;   // "Quit Veltrin"
};

class Tray {
public:
  static std::expected<std::unique_ptr<Tray>, std::string> create(TrayActions actions);
  ~Tray();

  // Runs the entry with this id; ids other than write, queue and quit are ignored.
  void activate(std::string_view id) const;

  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  struct State;

private:
  explicit Tray(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace veltrin::shell
