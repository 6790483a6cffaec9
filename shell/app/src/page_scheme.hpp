#pragma once
// Serves the embedded page on veltrin-app://app/… from memory, with the
// content security policy on every answer.
#include <webkit2/webkit2.h>

namespace veltrin::shell {

// Registers the scheme on `context` as secure and CORS-enabled, so the page
// has a proper origin and may fetch from the loopback service.
void registerPageScheme(WebKitWebContext* context);

}  // namespace veltrin::shell
