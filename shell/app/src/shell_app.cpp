#include "shell_app.hpp"

#include "bridge.hpp"
#include "deep_links.hpp"
#include "notifications.hpp"
#include "page_scheme.hpp"
#include "page_window.hpp"
#include "service_address.hpp"
#include "shell_config.hpp"
#include "tray.hpp"
#include "updater.hpp"

#include <cstdio>
#include <utility>

namespace veltrin::shell {
namespace {

void writeStartFailure(const std::string& cause) {
  std::fprintf(stderr, "Veltrin failed to start: %s\n", cause.c_str());
  std::fflush(stderr);
}

// Page data (local storage, IndexedDB) lives beside the application's other
// data, under $XDG_DATA_HOME/com.veltrin.app.
WebKitWebContext* createWebContext() {
  const std::string id(config::bundleId);
  gchar* data = g_build_filename(g_get_user_data_dir(), id.c_str(), "webview", nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), id.c_str(), "webview", nullptr);
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, nullptr);
  g_free(data);
  g_free(cache);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

// The three window operations; GTK reports no failure for them, and the
// routines carry on regardless.
void show(GtkWindow* w) { gtk_widget_show(GTK_WIDGET(w)); }
void unminimise(GtkWindow* w) { gtk_window_deiconify(w); }
void focus(GtkWindow* w) { gtk_window_present_with_time(w, GDK_CURRENT_TIME); }

}  // namespace

ShellApp::ShellApp(StartupState state, BuildHooks hooks) : state_(state), hooks_(std::move(hooks)) {}

ShellApp::~ShellApp() {
  attachment_.reset();
  tray_.reset();
  chord_.reset();
  bridge_.reset();
  updater_.reset();
  if (context_) g_object_unref(context_);
  if (application_) g_object_unref(application_);
}

int ShellApp::run(int argc, char** argv) {
  // The chord is an X11 grab, so the shell speaks X11 (XWayland on Wayland).
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    writeStartFailure("cannot open the X11 display");
    return 1;
  }
  // Single instance: the first process owns the application id on the
  // session bus; a later launch hands its arguments over and ends.
  application_ = gtk_application_new(std::string(config::bundleId).c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(application_, "command-line", G_CALLBACK(onCommandLine), this);
  g_set_application_name(std::string(config::productName).c_str());
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(application_), nullptr, &error)) {
    writeStartFailure(std::string("cannot claim the single instance: ") + error->message);
    g_error_free(error);
    return 1;
  }
  return g_application_run(G_APPLICATION(application_), argc, argv);
}

int ShellApp::onCommandLine(GApplication*, GApplicationCommandLine* commandLine, gpointer self) {
  auto* app = static_cast<ShellApp*>(self);
  gint count = 0;
  gchar** argv = g_application_command_line_get_arguments(commandLine, &count);
  std::vector<std::string> arguments;
  for (gint i = 1; i < count; ++i) arguments.emplace_back(argv[i]);
  g_strfreev(argv);

  if (app->started_) {
    app->secondLaunch(arguments);
    return 0;
  }
  auto started = app->start(arguments);
  if (!started) {
    writeStartFailure(started.error());
    return 1;
  }
  return 0;
}

std::expected<void, std::string> ShellApp::start(const std::vector<std::string>& arguments) {
  // Facilities, in their registration order: deep links (the launch's
  // addresses), notifications; the link opener's script is added per window.
  launchDeepLinks_ = deepLinkAddresses(arguments);
  auto service = serviceOriginFromEnvironment();
  if (!service) return std::unexpected(service.error());
  std::expected<UpdaterConfig, std::string> updates = updaterConfigFromBuild();
  if (hooks_.updaterSettings) updates = hooks_.updaterSettings(std::move(*updates));
  if (!updates) return std::unexpected(updates.error());
  updater_ = std::make_unique<Updater>(std::move(*updates));
  configScript_ = shellConfigScript(*service, updater_->pageSettings());
  initNotifications();

  // Setup: the chord, the `ready` listener (the bridge), the tray.
  auto chord = ChordGrab::grab(state_.shortcut, [this](bool pressed) {
    if (pressed) openBox();
  });
  if (!chord) return std::unexpected(chord.error());
  chord_ = std::move(*chord);

  bridge_ = std::make_unique<Bridge>(*this);

  auto tray = Tray::create({.write = [this] { openBox(); }, .queue = [this] { showQueue(); }, .quit = [this] { quit(); }});
  if (!tray) return std::unexpected(tray.error());
  tray_ = std::move(*tray);

  // The window `main` on the embedded entry page.
  context_ = createWebContext();
  registerPageScheme(context_);
  PageWindow& main = openPageWindow(std::string(config::mainWindowLabel));
  gtk_widget_show(GTK_WIDGET(main.window));

  if (hooks_.attach) {
    auto attached = hooks_.attach(*this);
    if (!attached) return std::unexpected(attached.error());
    attachment_ = std::move(*attached);
  }

  // Hidden windows do not keep a GtkApplication alive on their own.
  g_application_hold(G_APPLICATION(application_));
  started_ = true;
  return {};
}

void ShellApp::secondLaunch(const std::vector<std::string>& arguments) {
  bringForward();
  auto addresses = deepLinkAddresses(arguments);
  if (addresses.empty()) return;
  json::Array list;
  for (auto& address : addresses) list.emplace_back(std::move(address));
  emitToMain("deep-link", json::Value(std::move(list)));
}

PageWindow& ShellApp::openPageWindow(std::string label) {
  auto window = std::make_unique<PageWindow>();
  window->label = std::move(label);
  buildPageWindow(*window, application_, context_, *bridge_, configScript_);
  windows_.push_back(std::move(window));
  return *windows_.back();
}

PageWindow* ShellApp::window(std::string_view label) {
  for (auto& window : windows_)
    if (window->label == label) return window.get();
  return nullptr;
}

// The three window operations on `main`, show before unminimise (the tray and
// the chord) or after it (a second launch); false when there is no main window.
bool ShellApp::raiseMain(RaiseOrder order) {
  PageWindow* main = window(config::mainWindowLabel);
  if (!main) return false;
  if (order == RaiseOrder::unminimiseFirst) unminimise(main->window);
  show(main->window);
  if (order == RaiseOrder::showFirst) unminimise(main->window);
  focus(main->window);
  return true;
}

void ShellApp::openBox() {
  if (raiseMain(RaiseOrder::showFirst)) emitToMain("open-box", json::Value());
}

void ShellApp::showQueue() {
  raiseMain(RaiseOrder::showFirst);
}

void ShellApp::bringForward() {
  raiseMain(RaiseOrder::unminimiseFirst);
}

void ShellApp::pageReady() {
  const auto elapsed = std::chrono::steady_clock::now() - state_.start;
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  // A closed standard output is not a reason to stop; the line is simply lost.
  std::printf("cold_start_ms=%lld\n", ms);
  std::fflush(stdout);
  if (state_.perf) quit();
}

void ShellApp::quit() {
  g_application_quit(G_APPLICATION(application_));
}

void ShellApp::restart() {
  restart_ = true;
  quit();
}

void ShellApp::emitToMain(std::string_view event, const json::Value& payload) {
  if (PageWindow* main = window(config::mainWindowLabel)) bridge_->emit(*main, event, payload);
}

std::vector<std::string> ShellApp::takeLaunchDeepLinks() {
  return std::exchange(launchDeepLinks_, {});
}

}  // namespace veltrin::shell
