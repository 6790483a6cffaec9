/*
 * Serves a Unix socket for the tests, one request per connection. incoming wraps each connection
 * in a heap Exchange and reads one line asynchronously; lineRead passes it to handle, which parses
 * the JSON and dispatches on op. Every path through lineRead, handle and evaluated ends in exactly
 * one reply call, which writes the answer, closes the connection and deletes the Exchange, so
 * nothing may touch the Exchange afterwards. State belongs to the TestControl and reaches the
 * signal handler as a raw pointer.
 */
#include "test_control.hpp"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>

#include <glib/gstdio.h>

#include <cstdlib>

namespace veltrin::shell {

struct TestControl::State {
  // Not owned; the ShellApp must outlive the control.
  ShellApp* app = nullptr;
  GSocketService* service = nullptr;
  // Kept so the destructor can remove the socket file.
  std::string path;
};

namespace {

// One per connection. It holds its own reference to the connection and owns the input stream, and
// reply releases both.
struct Exchange {
  ShellApp* app;
  GSocketConnection* connection;
  GDataInputStream* input;
};

void reply(Exchange* exchange, const json::Value& answer) {
  std::string line = json::dump(answer) + "\n";
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(exchange->connection));
  // Write errors are ignored; the connection is closed either way.
  g_output_stream_write_all(out, line.data(), line.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(G_IO_STREAM(exchange->connection), nullptr, nullptr);
  g_object_unref(exchange->input);
  g_object_unref(exchange->connection);
  delete exchange;
}

json::Value failure(std::string message) {
  return json::Object{{"error", json::Value(std::move(message))}};
}

void evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  auto* exchange = static_cast<Exchange*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    std::string message = error ? error->message : "evaluation failed";
    if (error) g_error_free(error);
    return reply(exchange, failure(message));
  }
  // An undefined result, one that jsc_value_to_json cannot render, or text that does not parse
  // back leaves answer default-constructed.
  gchar* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
  json::Value answer;
  if (text) {
    auto parsed = json::parse(text);
    if (parsed) answer = *parsed;
    g_free(text);
  }
  g_object_unref(value);
  reply(exchange, json::Object{{"ok", answer}});
}

void handle(Exchange* exchange, const std::string& line) {
  auto request = json::parse(line);
  const json::Object* fields = request ? request->asObject() : nullptr;
  if (!fields) return reply(exchange, failure("bad request"));
  auto field = [&](std::string_view name) {
    const json::Value* value = fields->find(name);
    return value && value->asString() ? *value->asString() : std::string();
  };
  const std::string op = field("op");
  // A missing or non-text window field means "main".
  const std::string label = field("window").empty() ? "main" : field("window");
  if (op == "open-window") {
    // Opens and shows a window only when none has the label; an existing window is left as it is,
    // and both cases answer ok.
    if (!exchange->app->window(label)) gtk_widget_show(GTK_WIDGET(exchange->app->openPageWindow(label).window));
    return reply(exchange, json::Object{{"ok", json::Value()}});
  }
  PageWindow* window = exchange->app->window(label);
  if (!window) return reply(exchange, failure("no window " + label));
  if (op == "eval") {
    const std::string script = field("script");
    // The exchange goes to evaluated, which replies, so handle returns here without replying.
    webkit_web_view_call_async_javascript_function(window->view, script.c_str(), static_cast<gssize>(script.size()),
                                                   nullptr, nullptr, nullptr, nullptr, evaluated, exchange);
    return;
  }
  if (op == "close") {
    // Only asks the window to close and answers at once, without waiting for the outcome.
    gtk_window_close(window->window);
    return reply(exchange, json::Object{{"ok", json::Value()}});
  }
  if (op == "state") {
    return reply(exchange,
                 json::Object{{"ok", json::Object{{"visible", static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window->window)))},
                                                  {"active", static_cast<bool>(gtk_window_is_active(window->window))}}}});
  }
  reply(exchange, failure("unknown op " + op));
}

void lineRead(GObject* source, GAsyncResult* result, gpointer data) {
  auto* exchange = static_cast<Exchange*>(data);
  gsize length = 0;
  gchar* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result, &length, nullptr);
  // A connection that closes before a full line, or a read that fails, answers "no request".
  if (!line) return reply(exchange, failure("no request"));
  std::string request(line, length);
  g_free(line);
  handle(exchange, request);
}

gboolean incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  auto* state = static_cast<TestControl::State*>(data);
  // The extra reference keeps the connection alive after this handler returns, until reply drops
  // it.
  auto* exchange = new Exchange{state->app, G_SOCKET_CONNECTION(g_object_ref(connection)), nullptr};
  exchange->input = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection)));
  g_data_input_stream_read_line_async(exchange->input, G_PRIORITY_DEFAULT, nullptr, lineRead, exchange);
  // TRUE tells the service that this connection is handled.
  return TRUE;
}

}  // namespace

std::expected<std::unique_ptr<Attachment>, std::string> TestControl::fromEnvironment(ShellApp& app) {
  const char* path = std::getenv("VELTRIN_TEST_CONTROL");
  // An unset or empty variable is success with no attachment.
  if (!path || !*path) return nullptr;
  auto state = std::make_unique<State>();
  state->app = &app;
  state->path = path;
  state->service = g_socket_service_new();
  GSocketAddress* address = g_unix_socket_address_new(path);
  GError* error = nullptr;
  const bool listening = g_socket_listener_add_address(G_SOCKET_LISTENER(state->service), address, G_SOCKET_TYPE_STREAM,
                                                       G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
  g_object_unref(address);
  if (!listening) {
    std::string cause = "cannot listen on the test control socket: " + std::string(error->message);
    g_error_free(error);
    g_object_unref(state->service);
    return std::unexpected(cause);
  }
  // Connected only after listening succeeds. The State pointer stays valid because the TestControl
  // that owns it stops the service first in its destructor.
  g_signal_connect(state->service, "incoming", G_CALLBACK(incoming), state.get());
  g_socket_service_start(state->service);
  return std::unique_ptr<Attachment>(new TestControl(std::move(state)));
}

TestControl::TestControl(std::unique_ptr<State> state) : state_(std::move(state)) {}

TestControl::~TestControl() {
  g_socket_service_stop(state_->service);
  g_socket_listener_close(G_SOCKET_LISTENER(state_->service));
  g_object_unref(state_->service);
  // Removes the socket file so a later run can listen on the same path.
  g_unlink(state_->path.c_str());
}

}  // namespace veltrin::shell
