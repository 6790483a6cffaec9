// The top-level domains a bare website name may end in, generated at build
// time (see core/tools/website_tlds.cmake): lower-case, ASCII form, sorted.
#pragma once

#include <cstddef>
#include <string_view>

namespace veltrin::links {

extern const std::string_view kWebsiteTlds[];
extern const std::size_t kWebsiteTldCount;
// Which list the set was made from, e.g. "publicsuffix 20230209.2326-1".
extern const std::string_view kWebsiteTldsVersion;

}  // namespace veltrin::links
