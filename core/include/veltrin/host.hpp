// What the core needs from its surroundings and cannot compute itself.
//
// In the page these come from the web view (Intl, String.prototype.normalize,
// crypto.getRandomValues); natively from ICU and the OS random source. Both
// must agree: a differential test runs the same fixtures through each.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace veltrin {

class Host {
public:
  virtual ~Host() = default;

  // Offset of `zone` (an IANA name) from UTC at `instantMs`, in whole
  // milliseconds (local = UTC + offset). An unknown zone is an error value.
  virtual std::expected<std::int64_t, std::string> zoneOffsetMs(std::string_view zone,
                                                                std::int64_t instantMs) const = 0;
  // The calendar date "YYYY-MM-DD" in `zone` at `instantMs`.
  virtual std::expected<std::string, std::string> localDate(std::string_view zone,
                                                            std::int64_t instantMs) const = 0;
  // Locale-aware comparison as String.prototype.localeCompare: <0, 0, >0.
  // An empty locale means the host's default.
  virtual int collate(std::string_view locale, std::string_view a, std::string_view b) const = 0;
  // Unicode normalisation; `form` is "NFC", "NFD", "NFKC" or "NFKD".
  virtual std::string normalize(std::string_view form, std::string_view text) const = 0;
  // Locale-independent lower-casing, as String.prototype.toLowerCase.
  virtual std::string lower(std::string_view text) const = 0;
  // Fills `out` from a cryptographically secure source.
  virtual void randomBytes(std::span<std::uint8_t> out) const = 0;
};

// The host of this build: ICU and the OS natively, the page's imports in wasm.
const Host& defaultHost();

}  // namespace veltrin
