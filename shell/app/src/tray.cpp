/*
 * Puts the app's indicator in the system tray. The embedded glyph is written to a file the
 * indicator can load by name, then a three-entry menu is attached whose items call back into the
 * Tray. Each menu item carries its id as object data, which onEntryActivated reads before
 * Tray::activate runs the matching action if one is set. Tray::create returns a message instead of
 * a Tray when the glyph cannot be written or the indicator or menu cannot be set up.
 */
#include "tray.hpp"

#include "embedded_files.hpp"
#include "shell_config.hpp"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <array>

namespace veltrin::shell {

struct Tray::State {
  TrayActions actions;
  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;
};

namespace {

struct Entry {
  const char* id;
  const char* text;
};

// The ids must match the strings Tray::activate compares against, and the text is the menu label.
constexpr std::array<Entry, 3> entries = {{
    {"write", "Write something"},
    {"queue", "Show my queue"},
    {"quit", "Quit Veltrin"},
}};

// The indicator takes an icon by name from a folder, so the embedded glyph is
// written once per run into the user's runtime folder.
std::expected<std::string, std::string> writeGlyph() {
  auto glyph = loadAsset(tray_files::embeddedFiles(), "veltrin-tray.png", false);
  if (!glyph) return std::unexpected(glyph.error());
  // The folder is com.veltrin.app/tray under the user's runtime folder, created for the owner only
  // (0700).
  gchar* folder = g_build_filename(g_get_user_runtime_dir(), "com.veltrin.app", "tray", nullptr);
  std::string path(folder);
  g_free(folder);
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0)
    return std::unexpected("cannot create the tray icon folder " + path);
  gchar* file = g_build_filename(path.c_str(), "veltrin-tray.png", nullptr);
  GError* error = nullptr;
  // The file is rewritten on every run, replacing any earlier copy.
  const bool written = g_file_set_contents(file, glyph->bytes.data(), static_cast<gssize>(glyph->bytes.size()), &error);
  g_free(file);
  if (!written) {
    std::string cause = "cannot write the tray icon: " + std::string(error->message);
    g_error_free(error);
    return std::unexpected(cause);
  }
  // The folder, not the file, is returned, because the indicator is given an icon name and the
  // folder to search.
  return path;
}

void onEntryActivated(GtkMenuItem* item, gpointer data) {
  const auto* tray = static_cast<const Tray*>(data);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "veltrin-entry"));
  // A missing id becomes the empty string, which matches no entry and does nothing.
  tray->activate(id ? id : "");
}

}  // namespace

std::expected<std::unique_ptr<Tray>, std::string> Tray::create(TrayActions actions) {
  auto folder = writeGlyph();
  if (!folder) return std::unexpected(folder.error());

  auto state = std::make_unique<State>();
  state->actions = std::move(actions);
  // The icon name "veltrin-tray" is the written file's name without its .png extension.
  state->indicator = app_indicator_new_with_path(std::string(config::trayId).c_str(), "veltrin-tray",
                                                 APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder->c_str());
  if (!state->indicator) return std::unexpected(std::string("the tray icon could not be created"));

  // The Tray is heap-allocated before the menu is built, so each item's callback gets an address
  // that does not move.
  std::unique_ptr<Tray> tray(new Tray(std::move(state)));
  State& s = *tray->state_;
  s.menu = gtk_menu_new();
  // Sinking turns the menu's floating reference into one the State owns, which the destructor
  // releases.
  g_object_ref_sink(s.menu);
  for (const Entry& entry : entries) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.text);
    g_object_set_data(G_OBJECT(item), "veltrin-entry", const_cast<char*>(entry.id));
    g_signal_connect(item, "activate", G_CALLBACK(onEntryActivated), tray.get());
    gtk_menu_shell_append(GTK_MENU_SHELL(s.menu), item);
    gtk_widget_show(item);
  }
  // The menu opens on a secondary click; a primary click has no target.
  app_indicator_set_menu(s.indicator, GTK_MENU(s.menu));
  app_indicator_set_status(s.indicator, APP_INDICATOR_STATUS_ACTIVE);
  // Reading the menu back checks that the indicator took it. If not, returning the error destroys
  // tray, which releases the indicator and the menu.
  if (app_indicator_get_menu(s.indicator) != GTK_MENU(s.menu))
    return std::unexpected(std::string("the tray menu could not be attached"));
  return tray;
}

Tray::Tray(std::unique_ptr<State> state) : state_(std::move(state)) {}

Tray::~Tray() {
  if (state_->indicator) g_object_unref(state_->indicator);
  if (state_->menu) g_object_unref(state_->menu);
}

// Each action is optional, so an unknown id or an unset action is ignored.
void Tray::activate(std::string_view id) const {
  if (id == "write" && state_->actions.write) state_->actions.write();
  else if (id == "queue" && state_->actions.queue) state_->actions.queue();
  else if (id == "quit" && state_->actions.quit) state_->actions.quit();
}

}  // namespace veltrin::shell
