// Headers every answer of the service carries, so no page leaves it without a
// content security policy or with permission to be framed.
#pragma once

#include <string_view>

#include "http_types.hpp"

namespace veltrin::service {

// The policy the built page runs under: scripts, styles and everything
// unlisted from the service's own origin; 'wasm-unsafe-eval' lets the browser
// compile the core's WebAssembly module. The page also checks the loopback
// service address and may talk to the hosted API, so those may be connected
// to. No site may frame the page.
inline constexpr std::string_view pageContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; "
    "connect-src 'self' http://127.0.0.1:8080 ws://127.0.0.1:8080 http://localhost:8080 ws://localhost:8080 "
    "https://*.veltrin.app wss://*.veltrin.app https://api.veltrin.com; "
    "object-src 'none'; "
    "base-uri 'none'; "
    "form-action 'self'; "
    "frame-ancestors 'none'";

// Adds the policy, the frame refusal and nosniff to `response`, keeping any
// of them a handler has already set.
void addSecurityHeaders(Response& response);

}  // namespace veltrin::service
