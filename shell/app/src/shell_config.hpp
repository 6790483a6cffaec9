#pragma once
// What the executable carries as its configuration: names, the window, the
// page's origin and security policy, and the hosts the link opener may open.
#include <string_view>

namespace veltrin::shell::config {

inline constexpr std::string_view productName = "Veltrin";
inline constexpr std::string_view bundleId = "com.veltrin.app";
inline constexpr std::string_view description = "Veltrin: write it once, it reaches the people who own it.";

// The page is served from memory on its own scheme; `veltrin:` is kept for deep links.
inline constexpr std::string_view pageScheme = "veltrin-app";
inline constexpr std::string_view pageOrigin = "veltrin-app://app";
inline constexpr std::string_view pageEntry = "veltrin-app://app/index.html";
inline constexpr std::string_view deepLinkScheme = "veltrin";

inline constexpr std::string_view mainWindowLabel = "main";
inline constexpr int windowWidth = 1200;
inline constexpr int windowHeight = 820;
inline constexpr int windowMinWidth = 420;
inline constexpr int windowMinHeight = 480;

inline constexpr std::string_view trayId = "veltrin";
inline constexpr std::string_view notificationSound = "IM";

// Hosts behind the security policy and the link opener.
inline constexpr std::string_view appDomain = "veltrin.app";             // the application site's subdomains
inline constexpr std::string_view productWebsite = "veltrin.com";         // the product website
inline constexpr std::string_view applicationSite = "app.veltrin.app";    // legal pages live here
inline constexpr std::string_view apiHost = "api.veltrin.app";           // the hosted API
inline constexpr std::string_view alternativeApiHost = "api.veltrin.com"; // the alternative API origin
inline constexpr std::string_view localService = "127.0.0.1:8080";        // a service run on this machine

// Scripts, frames and everything unlisted from the page's own origin only.
// The loopback service is named both by address and as localhost (the page's
// default service address uses the name).
// 'wasm-unsafe-eval' is the one addition: WebKit refuses to compile the core's
// WebAssembly module without it (it does not allow eval).
inline constexpr std::string_view contentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; "
    "frame-src 'self'; "
    "connect-src 'self' http://127.0.0.1:8080 ws://127.0.0.1:8080 http://localhost:8080 ws://localhost:8080 "
    "https://*.veltrin.app wss://*.veltrin.app "
    "https://api.veltrin.com "
    "https://api.veltrin.app wss://api.veltrin.app";

}  // namespace veltrin::shell::config
