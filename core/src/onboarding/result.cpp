/*
 * Builds the onboarding setup result from a company's answers, and converts answers and results to
 * and from JSON. Answers arrive through companyAnswersFromJson or detailedAnswersFromJson.
 * quickResult and detailedResult then both call common for the trimmed company fields, industry,
 * examples and delivery windows, and each adds its own areas, timezone and mode. detailedResult
 * also turns area owners and free-text addresses into a deduplicated people list and invites, and
 * ownersWithoutAddress names the owners it would skip. toJson and resultFromJson write and read
 * the stored result object.
 */
#include "veltrin/onboarding/result.hpp"

#include <algorithm>

#include "text.hpp"

namespace veltrin::onboarding {

namespace {

// An empty list still gives an empty JSON array, and the strings keep their order.
json::Value strings(const std::vector<std::string>& list) {
  json::Array out;
  for (const std::string& s : list) out.push_back(json::Value(s));
  return out;
}

// An absent optional becomes a default-constructed json::Value, so the key is still written rather
// than left out.
json::Value orNull(const std::optional<std::string>& s) { return s ? json::Value(*s) : json::Value(); }

// A missing key and a non-string value both give an empty string, so callers cannot tell them from
// an explicit empty string.
std::string text(const json::Value& v, std::string_view key) {
  const json::Value* m = v.get(key);
  return m && m->isString() ? *m->asString() : std::string();
}

// Unlike text, absence is kept: a present empty string gives an engaged empty optional, while a
// missing or non-string value gives nullopt.
std::optional<std::string> optionalText(const json::Value& v, std::string_view key) {
  const json::Value* m = v.get(key);
  if (m && m->isString()) return *m->asString();
  return std::nullopt;
}

// Non-string elements are dropped without error, so ["a", 3, "b"] reads as ["a", "b"]. A missing
// or non-array key gives an empty list.
std::vector<std::string> textList(const json::Value& v, std::string_view key) {
  std::vector<std::string> out;
  const json::Value* m = v.get(key);
  if (m && m->isArray())
    for (const json::Value& e : *m->asArray())
      if (e.isString()) out.push_back(*e.asString());
  return out;
}

// Non-object entries are skipped and names are not checked, so an area with an empty name is kept.
std::vector<SetupArea> areasFrom(const json::Value& v, std::string_view key) {
  std::vector<SetupArea> out;
  const json::Value* list = v.get(key);
  if (!list || !list->isArray()) return out;
  for (const json::Value& a : *list->asArray()) {
    if (!a.isObject()) continue;
    SetupArea area{text(a, "name"), textList(a, "ownerNames"), optionalText(a, "fallbackName"), optionalText(a, "group")};
    // The single ownerName field is used only when ownerNames gave nothing. For example,
    // {"name":"Hiring","ownerName":"Pat"} reads as ownerNames ["Pat"], which matches the field
    // toJson writes alongside the list.
    if (area.ownerNames.empty() && !text(a, "ownerName").empty()) area.ownerNames.push_back(text(a, "ownerName"));
    out.push_back(std::move(area));
  }
  return out;
}

// Each address once, case-insensitively, in order.
void addOnce(std::vector<std::string>& list, const std::string& address, const Host& host) {
  // A linear scan. The first spelling seen stays, and a later address that sameText matches is
  // dropped.
  if (std::ranges::none_of(list, [&](const std::string& a) { return sameText(a, address, host); })) list.push_back(address);
}

std::vector<std::string> windowsOf(const CompanyAnswers& a) {
  // Answered windows pass through sortedWindows just as the defaults do. An empty answer selects
  // kDefaultWindows.
  return sortedWindows(a.windows.empty() ? std::span<const std::string>(kDefaultWindows) : std::span<const std::string>(a.windows));
}

std::string zoneOrUtc(const CompanyAnswers& a, const Host& host) {
  // A zone counts as known only if it is non-empty and the host gives an offset for it at time 0.
  // Even a known zone is replaced by UTC when validDelivery rejects it together with these
  // windows.
  bool known = !a.timezone.empty() && host.zoneOffsetMs(a.timezone, 0).has_value();
  return validDelivery(known, windowsOf(a)) ? a.timezone : std::string("UTC");
}

// Fills only the fields both modes share; the caller sets areas, people, invites, timezone and
// mode. Examples are chosen after r.industry is settled because firstExamples reads it.
// Description and brands are copied untrimmed, and ownerTitle stays unset when it is blank after
// trimming.
OnboardingResult common(const CompanyAnswers& a, const std::vector<std::string>& subjectNames, const Host& host) {
  OnboardingResult r;
  r.companyName = trimmed(a.companyName);
  r.ownerName = trimmed(a.ownerName);
  r.ownerEmail = trimmed(a.ownerEmail);
  if (!trimmed(a.ownerTitle).empty()) r.ownerTitle = trimmed(a.ownerTitle);
  r.description = a.description;
  r.brands = a.brands;
  r.industry = a.industry ? *a.industry : guessIndustry(a.description, subjectNames, host);
  r.examples = firstExamples(r.industry, a.language, subjectNames, a.brands, host);
  r.batchWindows = windowsOf(a);
  return r;
}

}  // namespace

bool companyAnswered(const CompanyAnswers& a) {
  // All three checks run on trimmed text, so a company name of only spaces fails. No other field
  // is required.
  return !trimmed(a.companyName).empty() && !trimmed(a.ownerName).empty() && wellFormedEmail(trimmed(a.ownerEmail));
}

OnboardingResult quickResult(const CompanyAnswers& a, const Host& host) {
  // With no answered industry, dayOneMap gets Industry::other, while common separately guesses
  // r.industry from the description and these subject names, so the two can differ.
  Industry industry = a.industry ? *a.industry : Industry::other;
  std::vector<SetupSubject> map = dayOneMap(a.brands, a.drafted, industry, a.language, host);
  std::vector<std::string> names;
  for (const SetupSubject& s : map) names.push_back(s.name);
  OnboardingResult r = common(a, names, host);
  // Every quick-mode area has the founder as its sole owner and no fallback, and quick mode adds
  // no people or invites.
  for (SetupSubject& s : map) r.areas.push_back({s.name, {r.ownerName}, std::nullopt, s.group});
  r.timezone = zoneOrUtc(a, host);
  r.mode = "quick";
  return r;
}

// Returns, once each and in order of first appearance, every non-founder owner whose first
// matching ownerEmails entry is missing or not well-formed after trimming. These are exactly the
// owners detailedResult skips without an invite.
std::vector<std::string> ownersWithoutAddress(const DetailedAnswers& d, const Host& host) {
  std::vector<std::string> missing;
  std::string founder = trimmed(d.company.ownerName);
  for (const SetupArea& area : d.areas)
    for (const std::string& owner : area.ownerNames) {
      if (sameText(owner, founder, host)) continue;
      auto found = std::ranges::find_if(d.ownerEmails, [&](const auto& e) { return sameText(e.first, owner, host); });
      bool valid = found != d.ownerEmails.end() && wellFormedEmail(trimmed(found->second));
      if (!valid && std::ranges::none_of(missing, [&](const std::string& m) { return sameText(m, owner, host); }))
        missing.push_back(owner);
    }
  return missing;
}

OnboardingResult detailedResult(const DetailedAnswers& d, const Host& host) {
  // Areas without owners are dropped first, so their names neither feed the industry guess nor
  // reach the result.
  std::vector<SetupArea> owned;
  for (const SetupArea& area : d.areas)
    if (!area.ownerNames.empty()) owned.push_back(area);
  std::vector<std::string> names;
  for (const SetupArea& a : owned) names.push_back(a.name);
  OnboardingResult r = common(d.company, names, host);
  r.areas = owned;
  // Copied as given, without the zoneOrUtc check that quickResult applies.
  r.timezone = d.company.timezone;
  r.mode = "detailed";

  // The founder is left out here, so this loop never invites the founder.
  std::vector<std::string> ownerNames;
  for (const SetupArea& area : owned)
    for (const std::string& owner : area.ownerNames)
      if (!sameText(owner, r.ownerName, host) &&
          std::ranges::none_of(ownerNames, [&](const std::string& n) { return sameText(n, owner, host); }))
        ownerNames.push_back(owner);
  for (const std::string& owner : ownerNames) {
    // Only the first ownerEmails entry whose name matches is used. A missing or malformed address
    // skips the owner silently.
    auto found = std::ranges::find_if(d.ownerEmails, [&](const auto& e) { return sameText(e.first, owner, host); });
    if (found == d.ownerEmails.end()) continue;
    std::string address = trimmed(found->second);
    if (!wellFormedEmail(address)) continue;
    // known must be taken before addOnce, because afterwards it would always be true. When two
    // owners share an address, it is listed once and only the first owner is invited.
    bool known = std::ranges::any_of(r.people, [&](const std::string& a) { return sameText(a, address, host); });
    addOnce(r.people, address, host);
    if (!known) r.invites.push_back({owner, address});
  }
  // An extra address already added for an owner is not invited again. New ones get an invite with
  // no name.
  for (const std::string& address : addressesIn(d.otherAddresses)) {
    if (!wellFormedEmail(address)) continue;
    bool known = std::ranges::any_of(r.people, [&](const std::string& a) { return sameText(a, address, host); });
    addOnce(r.people, address, host);
    if (!known) r.invites.push_back({std::nullopt, address});
  }
  return r;
}

json::Value toJson(const SetupArea& a) {
  // Writes the first owner to the single ownerName field as well as the full list. With no owners,
  // that field is a default json::Value.
  return json::Object{{"name", json::Value(a.name)},
                      {"ownerName", a.ownerNames.empty() ? json::Value() : json::Value(a.ownerNames.front())},
                      {"ownerNames", strings(a.ownerNames)},
                      {"fallbackName", orNull(a.fallbackName)},
                      {"group", orNull(a.group)}};
}

json::Value toJson(const OnboardingResult& r) {
  json::Array areas;
  for (const SetupArea& a : r.areas) areas.push_back(toJson(a));
  json::Array invites;
  for (const Invite& i : r.invites) invites.push_back(json::Object{{"name", orNull(i.name)}, {"email", json::Value(i.email)}});
  json::Object out{{"companyName", json::Value(r.companyName)},
                   {"industry", json::Value(industryKey(r.industry))},
                   {"owner", json::Object{{"name", json::Value(r.ownerName)}, {"email", json::Value(r.ownerEmail)}}}};
  if (r.ownerTitle) out.append("ownerTitle", json::Value(*r.ownerTitle));
  out.append("areas", std::move(areas));
  out.append("people", strings(r.people));
  out.append("invites", std::move(invites));
  out.append("timezone", json::Value(r.timezone));
  out.append("batchWindows", strings(r.batchWindows));
  out.append("brands", strings(r.brands));
  out.append("examples", strings(r.examples));
  out.append("mode", json::Value(r.mode));
  out.append("description", json::Value(r.description));
  return out;
}

// Rejects only a non-object, a blank trimmed company name or a blank trimmed owner name. An
// unknown industry becomes other, any mode other than "detailed" becomes "quick", and the email,
// timezone and invite addresses are not validated.
std::expected<OnboardingResult, std::string> resultFromJson(const json::Value& v) {
  if (!v.isObject()) return std::unexpected(std::string("The setup result must be an object."));
  OnboardingResult r;
  r.companyName = trimmed(text(v, "companyName"));
  if (r.companyName.empty()) return std::unexpected(std::string("The setup result needs a company name."));
  r.industry = industryFromKey(text(v, "industry")).value_or(Industry::other);
  if (const json::Value* owner = v.get("owner")) {
    r.ownerName = trimmed(text(*owner, "name"));
    r.ownerEmail = trimmed(text(*owner, "email"));
  }
  if (r.ownerName.empty()) return std::unexpected(std::string("The setup result needs the owner's name."));
  r.ownerTitle = optionalText(v, "ownerTitle");
  r.areas = areasFrom(v, "areas");
  r.people = textList(v, "people");
  if (const json::Value* list = v.get("invites"); list && list->isArray())
    for (const json::Value& i : *list->asArray()) r.invites.push_back({optionalText(i, "name"), text(i, "email")});
  r.timezone = text(v, "timezone");
  r.batchWindows = textList(v, "batchWindows");
  r.brands = textList(v, "brands");
  r.examples = textList(v, "examples");
  r.mode = text(v, "mode") == "detailed" ? "detailed" : "quick";
  r.description = text(v, "description");
  return r;
}

std::expected<CompanyAnswers, std::string> companyAnswersFromJson(const json::Value& v) {
  // Only a non-object fails. Text fields stay untrimmed, since companyAnswered and common trim
  // later.
  if (!v.isObject()) return std::unexpected(std::string("The answers must be an object."));
  CompanyAnswers a;
  a.companyName = text(v, "companyName");
  a.ownerName = text(v, "ownerName");
  a.ownerEmail = text(v, "ownerEmail");
  a.ownerTitle = text(v, "ownerTitle");
  a.description = text(v, "description");
  a.brands = textList(v, "brands");
  if (const json::Value* list = v.get("drafted"); list && list->isArray())
    for (const json::Value& s : *list->asArray())
      if (s.isObject()) a.drafted.push_back({text(s, "name"), optionalText(s, "group")});
  a.drafted = keptDraft(a.drafted);
  // A key industryFromKey does not know leaves a.industry empty, so common guesses the industry
  // instead of forcing other.
  if (auto key = optionalText(v, "industry")) a.industry = industryFromKey(*key);
  a.timezone = text(v, "timezone");
  a.windows = textList(v, "windows");
  // An empty or missing language keeps the CompanyAnswers default.
  if (std::string language = text(v, "language"); !language.empty()) a.language = language;
  return a;
}

std::expected<DetailedAnswers, std::string> detailedAnswersFromJson(const json::Value& v) {
  auto company = companyAnswersFromJson(v);
  if (!company) return std::unexpected(company.error());
  // Company fields come from the same top-level object as the areas, ownerEmails and
  // otherAddresses.
  DetailedAnswers d{*company, areasFrom(v, "areas"), {}, text(v, "otherAddresses")};
  if (const json::Value* emails = v.get("ownerEmails"); emails && emails->isObject())
    for (const auto& [name, address] : *emails->asObject())
      if (address.isString()) d.ownerEmails.emplace_back(name, *address.asString());
  return d;
}

}  // namespace veltrin::onboarding
