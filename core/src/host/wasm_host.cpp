// The host in the page: every facility is an import from the module
// "veltrin", served by web/src/core/host.ts with the web view's Intl,
// String.prototype.normalize and crypto.getRandomValues. Strings pass as
// (pointer, length) pairs of UTF-8 in the module's memory; answers are
// written into a buffer the core offers, and a too-small buffer is retried.
#include <cmath>
#include <cstdint>
#include <string>

#include "veltrin/host.hpp"
#include "veltrin/host_domain.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/instant_range.hpp"

#define VELTRIN_IMPORT(name) __attribute__((import_module("veltrin"), import_name(name)))

extern "C" {
// 0 and the offset in *out, or 1 for an unknown zone.
VELTRIN_IMPORT("zone_offset")
int32_t veltrin_host_zone_offset(const char* zone, int32_t zoneLen, double instantMs, double* out);
// Writes "YYYY-MM-DD" (10 bytes) to out; 0, 1 for an unknown zone, or 2 when
// the year has no four-digit form.
VELTRIN_IMPORT("local_date")
int32_t veltrin_host_local_date(const char* zone, int32_t zoneLen, double instantMs, char* out);
VELTRIN_IMPORT("collate")
int32_t veltrin_host_collate(const char* locale, int32_t localeLen, const char* a, int32_t aLen,
                             const char* b, int32_t bLen);
// These return the byte length of the answer; it is written only when it fits.
VELTRIN_IMPORT("normalize")
int32_t veltrin_host_normalize(const char* form, int32_t formLen, const char* text, int32_t textLen,
                               char* out, int32_t outCap);
VELTRIN_IMPORT("lower")
int32_t veltrin_host_lower(const char* text, int32_t textLen, char* out, int32_t outCap);
// The domain's ASCII form by the web view's address parser; its byte length
// (written only when it fits), or -1 when the parser refuses the domain.
VELTRIN_IMPORT("domain_to_ascii")
int32_t veltrin_host_domain_to_ascii(const char* domain, int32_t domainLen, char* out, int32_t outCap);
VELTRIN_IMPORT("random_bytes")
void veltrin_host_random_bytes(uint8_t* out, int32_t len);
}

namespace veltrin {

namespace {

constexpr double kDayMs = 86'400'000;

int32_t len(std::string_view s) { return static_cast<int32_t>(s.size()); }

template <class Fill>
std::string withBuffer(std::size_t guess, Fill fill) {
  std::string out(guess, '\0');
  int32_t need = fill(out.data(), static_cast<int32_t>(out.size()));
  if (need > static_cast<int32_t>(out.size())) {
    out.assign(static_cast<std::size_t>(need), '\0');
    need = fill(out.data(), need);
  }
  out.resize(need < 0 ? 0 : static_cast<std::size_t>(need));
  return out;
}

class WasmHost final : public Host {
public:
  std::expected<std::int64_t, std::string> zoneOffsetMs(std::string_view zone,
                                                        std::int64_t instantMs) const override {
    double out = 0;
    if (veltrin_host_zone_offset(zone.data(), len(zone), static_cast<double>(instantMs), &out) != 0 ||
        !(std::fabs(out) <= kDayMs))
      return std::unexpected("Unknown time zone: " + std::string(zone));
    return static_cast<std::int64_t>(out);
  }

  std::expected<std::string, std::string> localDate(std::string_view zone,
                                                    std::int64_t instantMs) const override {
    char out[10];
    int32_t status = veltrin_host_local_date(zone.data(), len(zone), static_cast<double>(instantMs), out);
    if (status == 2) return std::unexpected(instantOutOfRange());
    if (status != 0) return std::unexpected("Unknown time zone: " + std::string(zone));
    return std::string(out, 10);
  }

  int collate(std::string_view locale, std::string_view a, std::string_view b) const override {
    int32_t r = veltrin_host_collate(locale.data(), len(locale), a.data(), len(a), b.data(), len(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }

  std::string normalize(std::string_view form, std::string_view text) const override {
    return withBuffer(text.size() + 16, [&](char* out, int32_t cap) {
      return veltrin_host_normalize(form.data(), len(form), text.data(), len(text), out, cap);
    });
  }

  std::string lower(std::string_view text) const override {
    return withBuffer(text.size() + 16, [&](char* out, int32_t cap) {
      return veltrin_host_lower(text.data(), len(text), out, cap);
    });
  }

  void randomBytes(std::span<std::uint8_t> out) const override {
    veltrin_host_random_bytes(out.data(), static_cast<int32_t>(out.size()));
  }
};

}  // namespace

const Host& defaultHost() {
  static const WasmHost host;
  return host;
}

std::expected<std::string, std::string> hostDomainToAscii(std::string_view domain) {
  bool refused = false;
  std::string out = withBuffer(domain.size() * 4 + 64, [&](char* buffer, int32_t cap) {
    int32_t length = veltrin_host_domain_to_ascii(domain.data(), len(domain), buffer, cap);
    refused = length < 0;
    return length;
  });
  if (refused) return std::unexpected("not a valid internationalised domain name");
  return out;
}

}  // namespace veltrin
