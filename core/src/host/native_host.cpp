// The host natively: ICU for zones, collation, normalisation, case and domain
// names (UTS #46), and the OS random source. Zone and collator objects are
// cached because building them dominates the cost of a single lookup.
#include <sys/random.h>
#include <unicode/calendar.h>
#include <unicode/coll.h>
#include <unicode/gregocal.h>
#include <unicode/normalizer2.h>
#include <unicode/timezone.h>
#include <unicode/uidna.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "veltrin/host.hpp"
#include "veltrin/host_domain.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/instant_range.hpp"

namespace veltrin {

namespace {

// Implements Host with ICU and getrandom; both caches are shared by every caller and guarded by
// one mutex, so each method that touches them takes the lock first.
class NativeHost final : public Host {
public:
  // Answers the raw offset plus daylight saving in milliseconds, or an error naming the zone when
  // it is unknown.
  std::expected<std::int64_t, std::string> zoneOffsetMs(std::string_view zone,
                                                        std::int64_t instantMs) const override {
    std::lock_guard lock(mutex_);
    const icu::TimeZone* tz = zoneLocked(zone);
    if (!tz) return std::unexpected("Unknown time zone: " + std::string(zone));
    // The offset of the whole second: milliseconds of the instant never leak in.
    std::int64_t second = instantMs - (((instantMs % 1000) + 1000) % 1000);
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // local is false, so the time is read as UTC; instantMs −1500 floors to −2000, not −1000,
    // because the remainder is made non-negative first.
    tz->getOffset(static_cast<UDate>(second), false, raw, dst, status);
    if (U_FAILURE(status)) return std::unexpected("Unknown time zone: " + std::string(zone));
    return static_cast<std::int64_t>(raw) + dst;
  }

  std::expected<std::string, std::string> localDate(std::string_view zone,
                                                    std::int64_t instantMs) const override {
    // zoneOffsetMs takes the lock itself; localDate holds none, so this call does not lock the
    // non-recursive mutex twice.
    auto offset = zoneOffsetMs(zone, instantMs);
    if (!offset) return std::unexpected(offset.error());
    std::int64_t local = instantMs + *offset;
    // Floors to whole days: local −1 gives 0 − 1 = day −1, i.e. 1969-12-31, where plain division
    // would give day 0.
    std::int64_t days = local / 86'400'000 - (local % 86'400'000 < 0 ? 1 : 0);
    CivilDate date = civilFromDays(days);
    // formatDate writes four-digit years, so years outside 0..9999 become the out-of-range error.
    if (date.year < 0 || date.year > 9999) return std::unexpected(instantOutOfRange());
    return formatDate(date);
  }

  int collate(std::string_view locale, std::string_view a, std::string_view b) const override {
    std::lock_guard lock(mutex_);
    icu::Collator* c = collatorLocked(locale);
    UErrorCode status = U_ZERO_ERROR;
    // Without a collator the UTF-8 bytes are compared, still giving −1, 0 or 1.
    if (!c) return a < b ? -1 : (a > b ? 1 : 0);
    UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())),
                                        status);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
  }

  std::string normalize(std::string_view form, std::string_view text) const override {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = nullptr;
    // Any other form name, including an empty or misspelled one, gives NFC.
    if (form == "NFD") n = icu::Normalizer2::getNFDInstance(status);
    else if (form == "NFKC") n = icu::Normalizer2::getNFKCInstance(status);
    else if (form == "NFKD") n = icu::Normalizer2::getNFKDInstance(status);
    else n = icu::Normalizer2::getNFCInstance(status);
    // On any ICU failure the text comes back unchanged instead of as an error.
    if (U_FAILURE(status) || !n) return std::string(text);
    icu::UnicodeString in = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString out = n->normalize(in, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string result;
    out.toUTF8String(result);
    return result;
  }

  std::string lower(std::string_view text) const override {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale applies the language-neutral case mapping, so the result does not depend on
    // any person's locale.
    s.toLower(icu::Locale::getRoot());
    std::string result;
    s.toUTF8String(result);
    return result;
  }

  void randomBytes(std::span<std::uint8_t> out) const override {
    std::size_t done = 0;
    while (done < out.size()) {
      // getrandom may fill fewer bytes than asked or return −1; only positive counts advance, and
      // the loop repeats until the span is full.
      ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
      if (n > 0) done += static_cast<std::size_t>(n);
    }
  }

private:
  // mutable because the Host methods are const; guards zones_ and collators_.
  mutable std::mutex mutex_;
  // std::less<> lets find take a string_view directly; keys are the names as given, not canonical
  // IDs.
  mutable std::map<std::string, std::unique_ptr<icu::TimeZone>, std::less<>> zones_;
  mutable std::map<std::string, std::unique_ptr<icu::Collator>, std::less<>> collators_;

  // Caller holds mutex_. Misses are cached too: an unknown name is stored with a null pointer, so
  // later lookups return null without asking ICU again.
  const icu::TimeZone* zoneLocked(std::string_view zone) const {
    if (auto it = zones_.find(zone); it != zones_.end()) return it->second.get();
    icu::UnicodeString id = icu::UnicodeString::fromUTF8(
        icu::StringPiece(zone.data(), static_cast<int32_t>(zone.size())));
    // Intl accepts the canonical and the alias names of the IANA database and
    // nothing else; ICU's canonical-ID lookup tells the same apart.
    icu::UnicodeString canonical;
    UBool isSystem = false;
    UErrorCode status = U_ZERO_ERROR;
    // isSystem is false for IDs outside ICU's zone database, such as custom GMT-offset IDs, which
    // are then refused.
    icu::TimeZone::getCanonicalID(id, canonical, isSystem, status);
    std::unique_ptr<icu::TimeZone> tz;
    if (U_SUCCESS(status) && isSystem) tz.reset(icu::TimeZone::createTimeZone(canonical));
    const icu::TimeZone* result = tz.get();
    // The map owns the zone, and entries are never removed, so the returned pointer lives as long
    // as the host.
    zones_.emplace(std::string(zone), std::move(tz));
    return result;
  }

  // Caller holds mutex_. An empty locale, or one whose tag ICU rejects, falls back to root; a
  // failed createInstance caches null.
  icu::Collator* collatorLocked(std::string_view locale) const {
    if (auto it = collators_.find(locale); it != collators_.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc = locale.empty() ? icu::Locale::getRoot()
                                     : icu::Locale::forLanguageTag(std::string(locale), status);
    if (U_FAILURE(status)) {
      // Reset first, because ICU calls return at once when given a failing status.
      status = U_ZERO_ERROR;
      loc = icu::Locale::getRoot();
    }
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(loc, status));
    if (U_FAILURE(status)) c.reset();
    icu::Collator* result = c.get();
    collators_.emplace(std::string(locale), std::move(c));
    return result;
  }
};

}  // namespace

// A function-local static, built once on first call with thread-safe initialisation; every caller
// shares its caches.
const Host& defaultHost() {
  static const NativeHost host;
  return host;
}

std::expected<std::string, std::string> hostDomainToAscii(std::string_view domain) {
  // The options web addresses use; a UIDNA object is safe to share between threads.
  static UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* made = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                      UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                  &status);
    return U_FAILURE(status) ? nullptr : made;
  }();
  if (!idna) return std::unexpected("no IDNA processing available");
  // A first guess at the size; on U_BUFFER_OVERFLOW_ERROR ICU reports the needed length, and the
  // call is repeated with exactly that much room.
  std::string out(domain.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                          static_cast<int32_t>(out.size()), &info, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(length), '\0');
    // Reset so the retry's errors are not mixed with the first attempt's.
    info = UIDNA_INFO_INITIALIZER;
    status = U_ZERO_ERROR;
    length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(), length,
                                    &info, &status);
  }
  // Addresses leave hyphens and DNS lengths unchecked, so those errors do not count.
  constexpr uint32_t kUnchecked = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                  UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                  UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  // Any other error bit, such as a bidi or CONTEXTJ violation, refuses the name; "-abc.example"
  // passes despite its leading hyphen.
  if (U_FAILURE(status) || (info.errors & ~kUnchecked) != 0)
    return std::unexpected("not a valid internationalised domain name");
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace veltrin
