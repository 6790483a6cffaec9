/*
 * Receives script messages from each page window, parses them and routes every invoke to a shell
 * command, the updater or a facility. It answers by evaluating a resolve or reject script in the
 * window that asked. attach keeps an Endpoint per window holding its label, and every later step
 * uses that label to find the window again. A window that is gone by the time of the answer is
 * skipped silently. Storage and updater results arrive later through callbacks that capture the
 * label and id.
 */
#include "bridge.hpp"

#include "capabilities.hpp"
#include "facilities.hpp"
#include "shell_config.hpp"
#include "updater.hpp"
#include "website_address.hpp"
#include "website_opener.hpp"

namespace veltrin::shell {
namespace {

// Rejection text for secure storage commands sent from any window other than the main one.
constexpr std::string_view storageWindowSentence = "Secure storage is available only to the main application window.";

// No callback is passed, so the result of the script, or any error it throws in the page, is never
// seen here.
void runScript(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace

Bridge::Bridge(ShellApp& app) : app_(app) {}
Bridge::~Bridge() = default;

void Bridge::attach(PageWindow& window) {
  // Endpoints live on the heap and are owned by the bridge, so the pointer given to the signal
  // stays valid as the vector grows; nothing here removes them.
  endpoints_.push_back(std::make_unique<Endpoint>(Endpoint{this, window.label}));
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(window.view);
  // The signal detail must match the handler name registered on the next line, or this callback
  // never fires.
  g_signal_connect(manager, "script-message-received::veltrin", G_CALLBACK(onScriptMessage), endpoints_.back().get());
  webkit_user_content_manager_register_script_message_handler(manager, "veltrin");
}

void Bridge::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* endpoint = static_cast<Endpoint*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Only string messages are read; anything else is dropped without an answer.
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  std::string message(text);
  g_free(text);
  endpoint->bridge->receive(endpoint->label, message);
}

void Bridge::receive(const std::string& label, const std::string& text) {
  auto message = parseBridgeMessage(text);
  if (!message) return;  // nothing the page could match an answer to
  // An invoke goes to command routing. Any other parsed message is an emit, and only the "ready"
  // event has an effect.
  if (auto* invoke = std::get_if<InvokeMessage>(&*message)) {
    this->invoke(label, std::move(*invoke));
    return;
  }
  const auto& emitted = std::get<EmitMessage>(*message);
  if (emitted.event == "ready") app_.pageReady();
}

void Bridge::invoke(const std::string& label, InvokeMessage message) {
  const std::int64_t id = message.id;
  if (isShellCommand(message.command)) {
    // Arguments are checked before the window, so a non-main window sending bad arguments receives
    // the argument error.
    if (auto error = argumentError(message.command, message.args)) return answer(label, id, std::unexpected(*error));
    const bool fromMain = label == config::mainWindowLabel;
    if (message.command == "open_website") {
      if (!fromMain) return answer(label, id, std::unexpected(std::string(websiteWindowSentence)));
      // argumentError has already ensured that url is present and is text, so both dereferences
      // have a value.
      return answer(label, id, openWebsite(*message.args.find("url")->asString()));
    }
    if (!fromMain) return answer(label, id, std::unexpected(std::string(storageWindowSentence)));
    // The label and id are captured by value because the result arrives after invoke returns;
    // answer looks the window up again at that time.
    storage_.run(message.command, std::move(message.args),
                 [this, label, id](std::expected<json::Value, std::string> result) { answer(label, id, result); });
    return;
  }
  // A name without a colon is neither a shell command nor a facility operation, so a misspelling
  // such as "secure_store_reed" is reported as unknown rather than as not granted.
  if (message.command.find(':') == std::string::npos)
    return answer(label, id, std::unexpected("There is no command " + message.command + "."));
  if (!isGranted(label, message.command)) return answer(label, id, std::unexpected(notGrantedSentence(message.command)));
  if (message.command.starts_with("updater:")) {
    // The prefix is stripped, so "updater:check" reaches the updater as "check".
    app_.updater().run(message.command.substr(std::string_view("updater:").size()),
                       [this, label, id](std::expected<json::Value, std::string> result) { answer(label, id, result); });
    return;
  }
  PageWindow* caller = app_.window(label);
  // A caller window that has already gone receives no answer at all.
  if (!caller) return;
  answer(label, id, runFacility(app_, *caller, message.command, message.args));
}

void Bridge::answer(const std::string& label, std::int64_t id, const std::expected<json::Value, std::string>& result) {
  PageWindow* window = app_.window(label);
  if (!window) return;
  runScript(window->view, result ? resolveScript(id, *result) : rejectScript(id, result.error()));
}

void Bridge::emit(PageWindow& window, std::string_view event, const json::Value& payload) {
  runScript(window.view, eventScript(event, payload));
}

}  // namespace veltrin::shell
