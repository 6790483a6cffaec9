/*
 * Builds each page window: a web view on the shared context with two scripts injected ahead of the
 * page, limited to navigating within the page origin, then placed in a GTK application window
 * whose close button hides it. buildPageWindow fills window.view before bridge.attach sees the
 * window and fills window.window only afterwards. It loads the entry page last, once the policy
 * handler and scripts are in place. decidePolicy refuses new windows and any navigation leaving
 * the page origin except about:blank, and leaves all other decisions to WebKit.
 */
#include "page_window.hpp"

#include "bridge.hpp"
#include "link_opener.hpp"
#include "shell_config.hpp"

#include <string>

namespace veltrin::shell {
namespace {

// Close cancels into hide: the page keeps its state and the routines always
// find the window again.
gboolean hideInsteadOfClosing(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk_widget_hide(widget);
  // Returning TRUE stops the delete-event, so GTK does not destroy the window and view that
  // ShellApp keeps in windows_.
  return TRUE;
}

bool isPageAddress(const char* uri) {
  const std::string prefix = std::string(config::pageOrigin) + "/";
  return uri && std::string_view(uri).starts_with(prefix);
}

// The web view only ever shows the embedded page: navigation elsewhere and
// new windows are refused (links to the world go through the opener).
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    // Besides the page origin only about:blank passes, and a null uri is refused.
    if (!isPageAddress(uri) && !(uri && std::string_view(uri) == "about:blank")) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  // FALSE leaves every remaining decision, including navigations within the page and responses, to
  // WebKit's default handling.
  return FALSE;
}

void addScriptBeforePage(WebKitUserContentManager* manager, const std::string& source) {
  // The script runs in the top frame only, at document start, with no allow or block lists, so it
  // runs before the page's own scripts on each load.
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

void buildPageWindow(PageWindow& window, GtkApplication* application, WebKitWebContext* context, Bridge& bridge,
                     const std::string& configScript) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  // The configuration script is added before the link opener's click script.
  addScriptBeforePage(manager, configScript);
  addScriptBeforePage(manager, std::string(linkOpenerClickScript()));

  window.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                             manager, nullptr));
  // The view keeps the manager through its construct property, so our reference is dropped.
  g_object_unref(manager);
  WebKitSettings* settings = webkit_web_view_get_settings(window.view);
  // The inspector is off and scripts cannot open windows on their own, and decidePolicy still
  // ignores any new-window request that arrives.
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  g_signal_connect(window.view, "decide-policy", G_CALLBACK(decidePolicy), nullptr);
  // The bridge is attached after the view exists but before window.window is set, so attach can
  // rely only on label and view.
  bridge.attach(window);

  window.window = GTK_WINDOW(gtk_application_window_new(application));
  gtk_window_set_title(window.window, std::string(config::productName).c_str());
  gtk_window_set_default_size(window.window, config::windowWidth, config::windowHeight);
  GdkGeometry minimum{};
  minimum.min_width = config::windowMinWidth;
  minimum.min_height = config::windowMinHeight;
  // Only a minimum size is hinted, for example 420 by 480, while the default size is 1200 by 820.
  gtk_window_set_geometry_hints(window.window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window.window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window.window, TRUE);
  gtk_window_set_decorated(window.window, TRUE);
  gtk_window_set_focus_on_map(window.window, TRUE);
  // The GTK widget name is the window's label, for example "main".
  gtk_widget_set_name(GTK_WIDGET(window.window), window.label.c_str());
  gtk_container_add(GTK_CONTAINER(window.window), GTK_WIDGET(window.view));
  // Only the view is shown here, and the window stays hidden until a caller shows it, as
  // ShellApp::start does for main.
  gtk_widget_show(GTK_WIDGET(window.view));
  g_signal_connect(window.window, "delete-event", G_CALLBACK(hideInsteadOfClosing), nullptr);

  webkit_web_view_load_uri(window.view, std::string(config::pageEntry).c_str());
}

}  // namespace veltrin::shell
