// The cold-start baseline: a bare WebKitGTK window that loads a one-line page
// from memory and reports its first paint the way the shell does (two frames
// after the page ran, through a message handler), then exits.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>

namespace {

std::chrono::steady_clock::time_point start;

void painted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("cold_start_ms=%lld\n", static_cast<long long>(ms.count()));
  std::fflush(stdout);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  start = std::chrono::steady_clock::now();
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "bare web view: cannot open the display\n");
    return 1;
  }
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  g_signal_connect(manager, "script-message-received::ready", G_CALLBACK(painted), nullptr);
  webkit_user_content_manager_register_script_message_handler(manager, "ready");
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 820);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                            "<p>Hello</p><script>requestAnimationFrame(() => requestAnimationFrame(() => "
                            "webkit.messageHandlers.ready.postMessage('')))</script>",
                            "about:blank");
  gtk_main();
  return 0;
}
