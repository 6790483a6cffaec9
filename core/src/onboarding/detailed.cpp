/*
 * Edits the setup areas of a detailed onboarding flow: named subjects with owners, an optional
 * backup person and an optional group. Every edit takes the current areas as a span and returns a
 * new vector, so the caller replaces its copy; areas are matched by areaKey compared with sameText
 * under the host. subjectsStep builds subject suggestions from a kept draft or an industry
 * template, and teamStep gathers the owners other than the founder together with their email
 * addresses. Typed names are trimmed and respelled as a name already known, so the same person is
 * not listed twice under two spellings.
 */
#include "veltrin/onboarding/detailed.hpp"

#include <algorithm>

#include "text.hpp"

namespace veltrin::onboarding {

namespace {

// Names stay unique under sameText: the first spelling added is kept and names that are blank
// after trimming are skipped.
void addName(std::vector<std::string>& names, std::string_view name, const Host& host) {
  std::string clean = trimmed(name);
  if (clean.empty()) return;
  if (std::ranges::none_of(names, [&](const std::string& n) { return sameText(n, clean, host); }))
    names.push_back(std::move(clean));
}

// The founder is added first, then each area's owners and backup, so the founder's spelling wins
// when two entries match.
std::vector<std::string> knownNames(std::span<const SetupArea> areas, std::string_view founder, const Host& host) {
  std::vector<std::string> names;
  addName(names, founder, host);
  for (const SetupArea& area : areas) {
    for (const std::string& owner : area.ownerNames) addName(names, owner, host);
    if (area.fallbackName) addName(names, *area.fallbackName, host);
  }
  return names;
}

// A typed name spelled as the known person it names, so one person is never two.
std::string spelledAsKnown(std::string_view name, std::span<const std::string> known, const Host& host) {
  // With no match the trimmed input comes back, so a blank input stays blank, which setBackup uses
  // to clear the backup.
  std::string clean = trimmed(name);
  for (const std::string& k : known)
    if (sameText(k, clean, host)) return k;
  return clean;
}

bool taken(std::span<const SetupArea> areas, std::string_view key, const Host& host) {
  return std::ranges::any_of(areas, [&](const SetupArea& a) { return sameText(areaKey(a), key, host); });
}

// A group that is only whitespace counts as no group.
std::optional<std::string> cleanGroup(const std::optional<std::string>& group) {
  if (!group) return std::nullopt;
  std::string g = trimmed(*group);
  return g.empty() ? std::nullopt : std::optional(g);
}

// The backup is nobody when it names one of the owners.
void dropBackupOwner(SetupArea& area, const Host& host) {
  // A backup that is only whitespace is cleared as well.
  if (!area.fallbackName) return;
  if (trimmed(*area.fallbackName).empty() ||
      std::ranges::any_of(area.ownerNames, [&](const std::string& o) { return sameText(o, *area.fallbackName, host); }))
    area.fallbackName.reset();
}

// Only the first area whose key matches is edited; if none matches, an unchanged copy is returned.
template <typename Edit>
std::vector<SetupArea> edited(std::span<const SetupArea> areas, std::string_view key, const Host& host, Edit edit) {
  std::vector<SetupArea> out(areas.begin(), areas.end());
  for (SetupArea& area : out)
    if (sameText(areaKey(area), key, host)) {
      edit(area);
      break;
    }
  return out;
}

}  // namespace

std::string areaKey(const SetupArea& area) { return subjectKey({area.name, area.group}); }

SubjectsStep subjectsStep(const SubjectsQuery& q, const Host& host) {
  SubjectsStep step;
  std::optional<std::string> inside = cleanGroup(q.inside);

  std::vector<SetupSubject> pool;
  std::vector<SetupSubject> kept = keptDraft(q.drafted);
  // Draft subjects without a group of their own take the trimmed "inside" group, as template
  // subjects always do.
  step.fromDraft = !kept.empty();
  if (step.fromDraft) {
    for (const SetupSubject& s : kept) pool.push_back({s.name, s.group ? s.group : inside});
  } else {
    for (std::string_view name : templateSubjects(q.industry, q.language)) pool.push_back({std::string(name), inside});
  }

  std::string search = trimmed(q.search);
  std::string needle = host.lower(search);
  std::vector<SetupSubject> open;
  for (const SetupSubject& s : pool) {
    // Subjects already taken as areas, and those whose lowered name does not contain the lowered
    // search, are dropped before the limit applies.
    if (taken(q.areas, subjectKey(s), host)) continue;
    if (!needle.empty() && host.lower(s.name).find(needle) == std::string::npos) continue;
    open.push_back(s);
  }
  // A search or a request for more uses kSuggestionsMore; otherwise drafts and templates use their
  // own limits, and moreAvailable reports whether anything was cut off.
  std::size_t limit = q.more || !search.empty() ? kSuggestionsMore : step.fromDraft ? kDraftSuggestionsShown : kSuggestionsShown;
  step.moreAvailable = open.size() > limit;
  if (open.size() > limit) open.resize(limit);
  step.suggestions = std::move(open);

  if (!search.empty()) {
    // The typed name is cut to kSubjectNameLength and then trimmed again, since cutting can leave
    // trailing space; it is offered only if no pool subject has that name and no area has its key.
    SetupSubject typed{cutScript(search, kSubjectNameLength), inside};
    typed.name = trimmed(typed.name);
    bool suggested = std::ranges::any_of(pool, [&](const SetupSubject& s) { return sameText(s.name, typed.name, host); });
    if (!suggested && !taken(q.areas, subjectKey(typed), host)) step.addable = std::move(typed);
  }

  // Places are brands, then draft groups, then existing area groups, deduplicated in that order.
  for (const std::string& brand : q.brands) addName(step.places, brand, host);
  for (const SetupSubject& s : kept)
    if (s.group) addName(step.places, *s.group, host);
  for (const SetupArea& a : q.areas)
    if (a.group) addName(step.places, *a.group, host);

  step.knownNames = knownNames(q.areas, q.founder, host);
  step.ownedCount = static_cast<std::size_t>(std::ranges::count_if(q.areas, [](const SetupArea& a) { return !a.ownerNames.empty(); }));
  return step;
}

std::vector<SetupArea> addSubject(std::span<const SetupArea> areas, const SetupSubject& subject, std::string_view founder,
                                  const Host& host) {
  std::vector<SetupArea> out(areas.begin(), areas.end());
  // The name is trimmed before cutting so the length limit applies to visible text; an empty or
  // already taken subject leaves the list unchanged.
  SetupSubject clean{trimmed(cutScript(trimmed(subject.name), kSubjectNameLength)), cleanGroup(subject.group)};
  if (clean.name.empty() || taken(areas, subjectKey(clean), host)) return out;
  std::vector<std::string> owners;
  // The founder, when not blank, becomes the new area's only owner.
  if (!trimmed(founder).empty()) owners.push_back(trimmed(founder));
  out.push_back({clean.name, std::move(owners), std::nullopt, clean.group});
  return out;
}

std::vector<SetupArea> removeSubject(std::span<const SetupArea> areas, std::string_view key, const Host& host) {
  std::vector<SetupArea> out;
  // Every area with a matching key is removed, not only the first.
  for (const SetupArea& a : areas)
    if (!sameText(areaKey(a), key, host)) out.push_back(a);
  return out;
}

std::vector<SetupArea> setOwners(std::span<const SetupArea> areas, std::string_view key,
                                 std::span<const std::string> owners, std::string_view founder, const Host& host) {
  // Known names come from the areas before the edit, so chosen owners take spellings already in
  // use.
  std::vector<std::string> known = knownNames(areas, founder, host);
  return edited(areas, key, host, [&](SetupArea& area) {
    std::vector<std::string> chosen;
    for (const std::string& owner : owners) addName(chosen, spelledAsKnown(owner, known, host), host);
    area.ownerNames = std::move(chosen);
    // An owner list that now includes the backup person clears the backup.
    dropBackupOwner(area, host);
  });
}

std::vector<SetupArea> setBackup(std::span<const SetupArea> areas, std::string_view key, std::string_view backup,
                                 std::string_view founder, const Host& host) {
  std::vector<std::string> known = knownNames(areas, founder, host);
  return edited(areas, key, host, [&](SetupArea& area) {
    std::string name = spelledAsKnown(backup, known, host);
    // A blank backup clears the field rather than storing an empty name.
    area.fallbackName = name.empty() ? std::nullopt : std::optional(name);
    dropBackupOwner(area, host);
  });
}

TeamStep teamStep(const DetailedAnswers& d, const Host& host) {
  TeamStep team;
  std::string founder = trimmed(d.company.ownerName);
  std::vector<std::string> others;
  // Owners matching the founder are skipped; the rest are deduplicated in area order.
  for (const SetupArea& area : d.areas)
    for (const std::string& owner : area.ownerNames)
      if (!sameText(owner, founder, host)) addName(others, owner, host);

  std::vector<std::string> ownerAddresses;
  for (const std::string& name : others) {
    TeamRow row{name, {}, false, {}};
    // The first email entry whose name matches is used; hasAddress checks the trimmed address.
    auto found = std::ranges::find_if(d.ownerEmails, [&](const auto& e) { return sameText(e.first, name, host); });
    if (found != d.ownerEmails.end()) row.email = found->second;
    row.hasAddress = wellFormedEmail(trimmed(row.email));
    if (row.hasAddress) ownerAddresses.push_back(trimmed(row.email));
    team.owners.push_back(std::move(row));
  }

  std::vector<std::string> typed;
  // Typed addresses are kept only if well formed and are deduplicated; those already used by an
  // owner are skipped, and at most kAddressOffers are offered.
  for (const std::string& address : addressesIn(d.otherAddresses))
    if (wellFormedEmail(address)) addName(typed, address, host);
  for (const std::string& address : typed) {
    if (team.unclaimed.size() >= kAddressOffers) break;
    if (std::ranges::none_of(ownerAddresses, [&](const std::string& a) { return sameText(a, address, host); }))
      team.unclaimed.push_back(address);
  }
  // Only owners without a valid address get the unclaimed addresses as offers.
  for (TeamRow& row : team.owners)
    if (!row.hasAddress) row.offers = team.unclaimed;
  // alone depends on typed addresses, so it is false even when every typed address belongs to an
  // owner.
  team.alone = team.owners.empty() && typed.empty();
  return team;
}

}  // namespace veltrin::onboarding
