#pragma once
// A GTK window holding a web view of the embedded page.
#include "shell_app.hpp"

namespace veltrin::shell {

class Bridge;

// Creates the window and its web view for `window.label`, wires the bridge
// and the scripts placed before the page's own, and loads the entry page.
// The window starts hidden; asking it to close hides it instead.
// `configScript` runs before the page's own scripts (see service_address.hpp).
void buildPageWindow(PageWindow& window, GtkApplication* application, WebKitWebContext* context, Bridge& bridge,
                     const std::string& configScript);

}  // namespace veltrin::shell
