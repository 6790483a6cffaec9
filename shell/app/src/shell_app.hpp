#pragma once
// The desktop shell process: start-up in the agreed order, the routines the
// tray, the chord and a second launch run, and the windows of the page.
#include "chord.hpp"
#include "updater.hpp"

#include <veltrin/json.hpp>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veltrin::shell {

class Bridge;
class Tray;
class Updater;
class ShellApp;

// Captured first thing at process entry and only read afterwards.
struct StartupState {
  std::chrono::steady_clock::time_point start;
  Chord shortcut;
  bool perf;  // VELTRIN_PERF present (any value, empty included)
};

// Something a build attaches to the app once its main window is up, kept
// until the app ends.
class Attachment {
public:
  virtual ~Attachment() = default;
};

// What the test executable adds to the shipped shell; the shipped executable
// passes none, so it has no way in but its window, tray, chord and links.
struct BuildHooks {
  // What to attach (null for nothing), or why the start must fail: the
  // tests' control socket.
  std::function<std::expected<std::unique_ptr<Attachment>, std::string>(ShellApp&)> attach;
  // Replaces the build's update settings (a loopback release host and its key).
  std::function<std::expected<UpdaterConfig, std::string>(UpdaterConfig built)> updaterSettings;
};

// A window showing the page; `label` is what the bridge checks calls against.
struct PageWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

class ShellApp {
public:
  explicit ShellApp(StartupState state, BuildHooks hooks = {});
  ~ShellApp();

  // Runs the application; the process exit status.
  int run(int argc, char** argv);
  bool restartRequested() const { return restart_; }

  // Routines.
  void openBox();       // show, unminimise, focus, then emit open-box
  void showQueue();     // show, unminimise, focus
  void bringForward();  // unminimise, show, focus (a second launch)
  void pageReady();     // the page's `ready`: the cold-start line
  void quit();
  void restart();

  PageWindow* window(std::string_view label);
  PageWindow& openPageWindow(std::string label);
  void emitToMain(std::string_view event, const json::Value& payload);
  Updater& updater() { return *updater_; }

  // The `veltrin:` addresses that launched the process; handed out once.
  std::vector<std::string> takeLaunchDeepLinks();

private:
  static int onCommandLine(GApplication* application, GApplicationCommandLine* commandLine, gpointer self);
  std::expected<void, std::string> start(const std::vector<std::string>& arguments);
  void secondLaunch(const std::vector<std::string>& arguments);
  enum class RaiseOrder { showFirst, unminimiseFirst };
  bool raiseMain(RaiseOrder order);

  StartupState state_;
  GtkApplication* application_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  std::unique_ptr<ChordGrab> chord_;
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<Bridge> bridge_;
  BuildHooks hooks_;
  std::unique_ptr<Attachment> attachment_;
  std::unique_ptr<Updater> updater_;
  std::vector<std::unique_ptr<PageWindow>> windows_;
  std::vector<std::string> launchDeepLinks_;
  std::string configScript_;
  bool started_ = false;
  bool restart_ = false;
};

}  // namespace veltrin::shell
