/*
 * Helpers for an onboarding interview. They split and dedupe typed brand names, check the shape of
 * an email address and build a short draft description. They also derive a day-one subject list
 * from drafted subjects or an industry template, guess an industry from keyword hits, rank
 * template example requests by word overlap with subject names, and check and order delivery
 * windows. The functions share no state. Those that compare or lower-case text do it through the
 * passed Host, so case rules come from one place.
 */
#include "veltrin/onboarding/interview.hpp"

#include <algorithm>
#include <array>

#include "text.hpp"
#include "veltrin/domain/text.hpp"
#include "veltrin/time/windows.hpp"

namespace veltrin::onboarding {

namespace {

// Splits on every character found in separators, so consecutive separators give empty parts and
// the result always holds at least one string: "a,,b" gives "a", "", "b". Callers drop empty parts
// themselves.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : text) {
    if (separators.find(c) != std::string_view::npos) {
      parts.push_back(std::move(current));
      // A moved-from string is only guaranteed valid, not empty, so it is cleared before the next
      // part is collected.
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  parts.push_back(std::move(current));
  return parts;
}

bool hasSpace(std::string_view text) {
  // Only the six ASCII whitespace characters count; no locale is consulted.
  return std::ranges::any_of(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; });
}

// Words of more than three letters, lower-cased, a final "s" dropped.
std::vector<std::string> meaningfulWords(std::string_view text, const Host& host) {
  std::string lower = host.lower(text);
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    // Length is checked before the plural "s" is cut, so "shops" becomes "shop", while "bus" is
    // dropped as too short.
    if (domain::scriptLength(word) > 3) {
      if (word.back() == 's') word.pop_back();
      words.push_back(word);
    }
    word.clear();
  };
  for (char c : lower) {
    auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are kept so multi-byte characters stay inside a word; any other
    // non-alphanumeric character ends the word, so "e-commerce" yields only "commerce".
    if (u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) word.push_back(c);
    else flush();
  }
  flush();
  return words;
}

struct Keywords {
  Industry industry;
  std::span<const std::string_view> words;
};

// guessIndustry matches these as plain substrings of the lower-cased text, so a stem such as
// "plumb" also counts inside longer words, and spaces or hyphens in a keyword must appear
// literally.
constexpr std::string_view kEcommerceWords[] = {
    "shop",    "store", "online",    "order",     "shipping", "delivery", "return", "refund",
    "product", "inventory", "stock", "poster",    "customer", "e-commerce", "ecommerce", "webshop",
    "butik",   "webbutik",  "frakt", "retur",     "best\u00e4ll", "lager", "kund"};
constexpr std::string_view kAgencyWords[] = {"agency", "client",   "creative", "design", "campaign",
                                             "proposal", "brief", "byr\u00e5", "kundprojekt"};
constexpr std::string_view kTradesWords[] = {"plumb",  "electric", "construction", "build", "repair", "install",
                                             "quote",  "materials", "bygg", "snickare", "r\u00f6r", "el ",
                                             "offert"};
constexpr std::string_view kClinicWords[] = {"clinic", "patient", "appointment", "dental", "therapy",
                                             "health", "klinik",  "tandv\u00e5rd", "bokning"};
constexpr std::string_view kPropertyWords[] = {"property", "tenant",     "lease",     "rent",
                                               "apartment", "unit",      "fastighet", "hyresg\u00e4st",
                                               "l\u00e4genhet", "hyra"};

// Order matters: guessIndustry replaces its choice only on strictly more hits, so the earlier
// industry here wins a tie.
constexpr std::array<Keywords, 5> kKeywords = {{{Industry::ecommerce, kEcommerceWords},
                                                {Industry::agency, kAgencyWords},
                                                {Industry::trades, kTradesWords},
                                                {Industry::clinic, kClinicWords},
                                                {Industry::property, kPropertyWords}}};

}  // namespace

// Grouped subjects join group, a separator string and name; dayOneMap dedupes on this key after
// lower-casing.
std::string subjectKey(const SetupSubject& subject) {
  return subject.group ? *subject.group + " \u203a " + subject.name : subject.name;
}

std::vector<std::string> addBrands(std::vector<std::string> brands, std::string_view typed, const Host& host) {
  for (std::string& part : splitAt(typed, ",;\n\r")) {
    // Each part is trimmed, cut to kBrandLength and trimmed again, because the cut can leave
    // trailing space.
    std::string name = cutScript(trimmed(part), kBrandLength);
    name = trimmed(name);
    // Once kMaxBrands names are held, every further part is skipped; the given names are returned
    // unchanged.
    if (name.empty() || brands.size() >= kMaxBrands) continue;
    // Duplicates are judged by sameText against the given brands and names added earlier from the
    // same input, so the first spelling stays.
    bool known = std::ranges::any_of(brands, [&](const std::string& b) { return sameText(b, name, host); });
    if (!known) brands.push_back(std::move(name));
  }
  return brands;
}

bool wellFormedEmail(std::string_view address) {
  if (address.empty() || hasSpace(address)) return false;
  std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view domainPart = address.substr(at + 1);
  if (domainPart.find('@') != std::string_view::npos) return false;
  std::size_t dot = domainPart.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domainPart.size();
}

std::optional<std::string> draftText(std::string_view description, std::string_view companyName,
                                     std::span<const std::string> brands) {
  std::string about = trimmed(description);
  // A trimmed description shorter than kDraftMinLength gives no draft at all.
  if (domain::scriptLength(about) < kDraftMinLength) return std::nullopt;
  std::string text = about.empty() ? trimmed(companyName) : about;
  if (!brands.empty()) {
    text += " Brands: ";
    // Brands "A" and "B" append " Brands: A, B.".
    for (std::size_t i = 0; i < brands.size(); ++i) text += (i ? ", " : "") + brands[i];
    text += ".";
  }
  // The cut applies to the whole text, so a long description can cut off the brand list.
  return cutScript(text, kDraftTextLength);
}

// Keeps drafted subjects in order up to kDraftedSubjectsKept. Subjects with an empty trimmed name
// are skipped without counting, and a group that trims to nothing becomes no group.
std::vector<SetupSubject> keptDraft(std::span<const SetupSubject> drafted) {
  std::vector<SetupSubject> kept;
  for (const SetupSubject& s : drafted) {
    if (kept.size() >= kDraftedSubjectsKept) break;
    std::string name = trimmed(s.name);
    if (name.empty()) continue;
    std::optional<std::string> group;
    if (s.group && !trimmed(*s.group).empty()) group = trimmed(*s.group);
    kept.push_back({std::move(name), std::move(group)});
  }
  return kept;
}

// With brands, subjects named like a brand or grouped under their own name are dropped, and
// grouped ones take the brand's spelling of their group. Up to three sample names are copied under
// each brand that owns no grouped subject: distinct grouped names, or else the first three shared
// ones. Brands A and B with ungrouped drafts Orders and Returns give Orders and Returns under A,
// then under B, and nothing shared.
std::vector<SetupSubject> dayOneMap(std::span<const std::string> brands, std::span<const SetupSubject> drafted,
                                    Industry industry, std::string_view language, const Host& host) {
  std::vector<SetupSubject> source;
  for (const SetupSubject& s : drafted)
    if (!trimmed(s.name).empty()) source.push_back(s);
  // With no usable drafts, the first six template subjects are used, all ungrouped.
  if (source.empty()) {
    auto subjects = templateSubjects(industry, language);
    for (std::size_t i = 0; i < subjects.size() && i < 6; ++i) source.push_back({std::string(subjects[i]), std::nullopt});
  }

  std::vector<SetupSubject> plan;
  if (brands.empty()) {
    plan = std::move(source);
  } else {
    auto brandNamed = [&](std::string_view name) -> const std::string* {
      for (const std::string& b : brands)
        if (sameText(b, name, host)) return &b;
      return nullptr;
    };
    std::vector<SetupSubject> grouped, shared;
    for (const SetupSubject& s : source) {
      if (brandNamed(s.name) || (s.group && sameText(*s.group, s.name, host))) continue;
      if (s.group) {
        const std::string* brand = brandNamed(*s.group);
        grouped.push_back({s.name, brand ? *brand : *s.group});
      } else {
        shared.push_back(s);
      }
    }
    std::vector<std::string> sample;
    auto addDistinct = [&](const std::string& name) {
      if (sample.size() < 3 && std::ranges::none_of(sample, [&](const std::string& n) { return sameText(n, name, host); }))
        sample.push_back(name);
    };
    bool fromShared = grouped.empty();
    if (!fromShared) {
      for (const SetupSubject& s : grouped) addDistinct(s.name);
    } else {
      for (std::size_t i = 0; i < shared.size() && i < 3; ++i) sample.push_back(shared[i].name);
    }
    std::vector<SetupSubject> filled;
    for (const std::string& brand : brands) {
      bool holds = std::ranges::any_of(grouped, [&](const SetupSubject& s) { return sameText(*s.group, brand, host); });
      if (holds) continue;
      for (const std::string& name : sample) filled.push_back({name, brand});
    }
    // Shared samples spread over brands are removed from shared, so they are not listed again
    // without a brand.
    if (fromShared && !filled.empty()) shared.erase(shared.begin(), shared.begin() + std::min<std::size_t>(3, shared.size()));
    plan = std::move(grouped);
    plan.insert(plan.end(), filled.begin(), filled.end());
    plan.insert(plan.end(), shared.begin(), shared.end());
  }

  std::vector<SetupSubject> map;
  std::vector<std::string> seen;
  for (SetupSubject& s : plan) {
    // The limit counts kept entries, so duplicates removed below use no places.
    if (map.size() >= kDayOneLimit) break;
    // Names are trimmed and cut to 120 before the key is made, so variants differing only in
    // surrounding space or case collapse to the first.
    s.name = cutScript(trimmed(s.name), 120);
    std::string key = host.lower(subjectKey(s));
    if (std::ranges::find(seen, key) != seen.end()) continue;
    seen.push_back(std::move(key));
    map.push_back(std::move(s));
  }
  return map;
}

// A keyword counts once if it occurs anywhere in the lower-cased description plus subject names.
// Since bestHits starts at 1, an industry needs two distinct keywords to beat Industry::other:
// "online shop" hits "online" and "shop" and gives ecommerce.
Industry guessIndustry(std::string_view description, std::span<const std::string> subjectNames, const Host& host) {
  std::string text(description);
  for (const std::string& name : subjectNames) text += " " + name;
  text = host.lower(text);
  Industry best = Industry::other;
  std::size_t bestHits = 1;
  for (const Keywords& k : kKeywords) {
    std::size_t hits = std::ranges::count_if(k.words, [&](std::string_view w) { return text.find(w) != std::string::npos; });
    if (hits > bestHits) {
      best = k.industry;
      bestHits = hits;
    }
  }
  return best;
}

// Ranks every template example by how many of its distinct meaningful words occur in the subject
// names. stable_sort keeps template order among equal counts, and the first example is then
// prefixed with the first brand.
std::vector<std::string> firstExamples(Industry industry, std::string_view language, std::span<const std::string> subjectNames,
                                       std::span<const std::string> brands, const Host& host) {
  std::vector<std::string> subjectWords;
  for (const std::string& name : subjectNames)
    for (std::string& w : meaningfulWords(name, host)) subjectWords.push_back(std::move(w));
  struct Scored {
    std::string text;
    std::size_t shared;
  };
  std::vector<Scored> scored;
  for (std::string_view example : exampleRequests(industry, language)) {
    std::vector<std::string> words = meaningfulWords(example, host);
    std::ranges::sort(words);
    words.erase(std::ranges::unique(words).begin(), words.end());
    std::size_t shared = std::ranges::count_if(words, [&](const std::string& w) {
      return std::ranges::find(subjectWords, w) != subjectWords.end();
    });
    scored.push_back({std::string(example), shared});
  }
  std::ranges::stable_sort(scored, std::ranges::greater{}, &Scored::shared);
  std::vector<std::string> out;
  for (Scored& s : scored) out.push_back(std::move(s.text));
  if (!brands.empty() && !out.empty()) out.front() = brands.front() + ": " + out.front();
  return out;
}

// 520 ms plus 90 per subject, capped at 1800: five subjects give 970, fourteen give 1780, and from
// fifteen on the cap holds.
std::int64_t growingTimeMs(std::size_t subjects, bool reducedMotion) {
  if (reducedMotion) return 0;
  // Past 15 subjects the time is the longest anyway; counting on could overflow.
  return std::min<std::int64_t>(1800, 520 + 90 * static_cast<std::int64_t>(std::min<std::size_t>(subjects, 15)));
}

bool validDelivery(bool zoneKnown, std::span<const std::string> windows) {
  // Duplicates are judged by parsed value, not by the string.
  if (!zoneKnown || windows.size() < 2 || windows.size() > 4) return false;
  std::vector<int> minutes;
  for (const std::string& w : windows) {
    auto m = parseWindow(w);
    if (!m || std::ranges::find(minutes, *m) != minutes.end()) return false;
    minutes.push_back(*m);
  }
  return true;
}

std::vector<std::string> sortedWindows(std::span<const std::string> windows) {
  std::vector<std::string> sorted(windows.begin(), windows.end());
  // Windows parseWindow rejects take the key 24*60 and sort at the end; std::ranges::sort is not
  // stable, so their order among equal keys may change.
  std::ranges::sort(sorted, {}, [](const std::string& w) { return parseWindow(w).value_or(24 * 60); });
  return sorted;
}

std::string_view partOfDay(std::string_view hhmm) {
  // The parsed value is read as minutes since midnight, so an unparsable window counts as 0 and
  // gives "morning". Before 12:00 is morning, before 14:00 midday, before 18:00 afternoon, else
  // evening.
  int m = parseWindow(hhmm).value_or(0);
  if (m < 12 * 60) return "morning";
  if (m < 14 * 60) return "midday";
  if (m < 18 * 60) return "afternoon";
  return "evening";
}

std::vector<std::string> addressesIn(std::string_view text) {
  std::vector<std::string> out;
  // Any token holding an "@" is kept as it stands, duplicates included; checking is left to the
  // caller.
  for (std::string& word : splitAt(text, " ,;\t\n\r"))
    if (word.find('@') != std::string::npos) out.push_back(std::move(word));
  return out;
}

}  // namespace veltrin::onboarding
