#pragma once
// The command bridge: messages from each page window (WebKit message handler
// "veltrin"), routed to the shell's own commands or to a granted facility
// operation, answered back into the same window.
#include "bridge_protocol.hpp"
#include "shell_app.hpp"
#include "storage_runner.hpp"

#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace veltrin::shell {

class Bridge {
public:
  explicit Bridge(ShellApp& app);
  ~Bridge();

  // Listens to `window`'s page; calls from it carry the window's label.
  void attach(PageWindow& window);
  void emit(PageWindow& window, std::string_view event, const json::Value& payload);

  struct Endpoint {
    Bridge* bridge;
    std::string label;
  };

private:
  static void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer endpoint);
  void receive(const std::string& label, const std::string& text);
  void invoke(const std::string& label, InvokeMessage message);
  void answer(const std::string& label, std::int64_t id, const std::expected<json::Value, std::string>& result);

  ShellApp& app_;
  StorageRunner storage_;
  std::vector<std::unique_ptr<Endpoint>> endpoints_;
};

}  // namespace veltrin::shell
