#pragma once
// What the page may ask of the shell's facilities. The page names a facility
// operation "facility:operation" ("window:show"); anything not granted to the
// calling window is refused here, before any facility sees it.
#include <string>
#include <string_view>

namespace veltrin::shell {

// True when `window` may run `operation`. Only the main window holds grants.
bool isGranted(std::string_view window, std::string_view operation);

// The one sentence a refused operation is rejected with.
std::string notGrantedSentence(std::string_view operation);

}  // namespace veltrin::shell
