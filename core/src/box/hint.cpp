/*
 * Suggests who an @handle in request text refers to, and lists the delivery windows a sender can
 * choose from. `handlesIn` pulls candidate handles out of the text. `nameHint` folds each handle
 * and compares it with the `knownNames` entries, which are built from active people and the
 * subjects they own. The first handle that settles on a single person wins. `deliveryWindows`
 * turns the company's delivery beats into choices keyed by day offset and weekday.
 */
#include "veltrin/box/hint.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "veltrin/box/create.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::box {

namespace {

constexpr std::size_t HANDLE_MIN = 3;
constexpr std::size_t HANDLE_MAX = 40;

// Folding is done by the host, with NFKC normalization first and lowercasing after, so names and
// handles compare in the same form.
std::string folded(std::string_view text, const Host& host) { return host.lower(host.normalize("NFKC", text)); }

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Letters are anything outside ASCII or an ASCII letter, so names in any
// script count; punctuation and spaces end a handle.
bool handleChar(unsigned char c) {
  return c >= 0x80 || std::isalnum(c) || c == '.' || c == '_' || c == '-';
}

std::vector<std::string> handlesIn(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '@') continue;
    if (i > 0 && text[i - 1] != ' ' && text[i - 1] != '(' && text[i - 1] != '\n') continue;
    std::size_t end = i + 1;
    while (end < text.size() && handleChar(static_cast<unsigned char>(text[end]))) ++end;
    std::string handle(text.substr(i + 1, end - i - 1));
    while (!handle.empty() && (handle.back() == '.' || handle.back() == '_' || handle.back() == '-')) handle.pop_back();
    std::size_t chars = static_cast<std::size_t>(std::ranges::count_if(handle, [](char c) { return (c & 0xC0) != 0x80; }));
    if (chars >= HANDLE_MIN && chars <= HANDLE_MAX) out.push_back(std::move(handle));
  }
  return out;
}

}  // namespace

// People with the same exact name share one entry. The subjects of every owner found, active or
// not, are added to that entry.
std::vector<KnownName> knownNames(const store::State& state) {
  std::vector<KnownName> out;
  auto entry = [&](const std::string& name) -> KnownName& {
    auto it = std::ranges::find(out, name, &KnownName::name);
    if (it != out.end()) return *it;
    return out.emplace_back(KnownName{name, {}});
  };
  for (const auto& p : *state.people)
    if (!p.deactivatedAt) entry(p.name);
  for (const auto& area : activeSubjects(state))
    for (const auto& ownerId : domain::areaOwners(area))
      if (const auto* p = store::findPerson(state, ownerId)) entry(p->name).subjects.push_back(area.name);
  return out;
}

// A name matches when its full form, first word, space-free form or dotted form starts with the
// handle. For example, "ab.c" matches "ab cd" through the dotted form "ab.cd".
std::optional<KnownName> nameHint(std::string_view text, const std::vector<KnownName>& known, const Host& host) {
  for (const std::string& raw : handlesIn(text)) {
    const std::string handle = folded(raw, host);
    std::vector<const KnownName*> matches;
    std::vector<const KnownName*> exact;
    for (const KnownName& k : known) {
      const std::string name = folded(k.name, host);
      const std::string first = name.substr(0, name.find(' '));
      std::string joined, dotted = name;
      for (char c : name)
        if (c != ' ') joined.push_back(c);
      std::ranges::replace(dotted, ' ', '.');
      const bool match = std::ranges::any_of(std::array<std::string_view, 4>{name, first, joined, dotted},
                                             [&](std::string_view form) { return startsWith(form, handle); });
      if (!match) continue;
      matches.push_back(&k);
      if (name == handle || first == handle) exact.push_back(&k);
    }
    // A single prefix match wins. Failing that, a single exact match on the full name or first
    // word wins. Otherwise the next handle is tried.
    if (matches.size() == 1) return *matches.front();
    if (exact.size() == 1) return *exact.front();
  }
  return std::nullopt;
}

// dayOffset is the number of civil days between each beat's local date and today in the company
// zone.
Timed<std::vector<WindowChoice>> deliveryWindows(const store::State& state, std::int64_t now, const Host& host) {
  const DeliveryRules rules = deliveryRulesOf(companySettingsOf(state));
  auto beats = deliveryBeats(now, rules, host, domain::AreaCadence::company);
  if (!beats) return std::unexpected(beats.error());
  auto today = localDate(now, Zone{host, rules.timezone});
  if (!today) return std::unexpected(today.error());
  std::vector<WindowChoice> out;
  for (const Delivery& beat : *beats)
    out.push_back({beat.at, daysFromCivil(beat.localDate) - daysFromCivil(*today), weekday(beat.localDate)});
  return out;
}

}  // namespace veltrin::box
