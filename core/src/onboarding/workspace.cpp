/*
 * Turns an onboarding result into a WorkspaceSetup of people, areas, settings and checklist, then
 * writes it to the store. Builder holds the growing setup: owners are found or created by name,
 * and group areas are reused by name. The founder goes in first and backs up areas the founder
 * does not own. Unnamed invitations become pending people, and a catch-all area is added when none
 * matches.
 */
#include "veltrin/onboarding/workspace.hpp"

#include <algorithm>

#include "text.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/onboarding/checklist.hpp"

namespace veltrin::onboarding {

using domain::Area;
using domain::Person;

namespace {

struct Builder {
  const OnboardingResult& result;
  std::int64_t nowMs;
  const Host& host;
  WorkspaceSetup setup;

  // Also matches the founder, so an owner typed with the founder's name maps to the founder.
  const Person* personNamed(std::string_view name) const {
    for (const Person& p : setup.people)
      if (sameText(p.name, name, host)) return &p;
    return nullptr;
  }

  // One person per name; an owner's address comes from the invitation paired with the name.
  const Person& personFor(const std::string& name) {
    if (const Person* known = personNamed(name)) return *known;
    Person p;
    p.id = makeId("p", nowMs, host);
    p.companyId = std::string(kLocalCompanyId);
    p.name = name;
    for (const Invite& invite : result.invites)
      if (invite.name && sameText(*invite.name, name, host)) p.email = invite.email;
    p.membershipKind = domain::MembershipKind::member;
    setup.people.push_back(std::move(p));
    // References into setup.people move on the next push_back, so callers copy the id at once.
    return setup.people.back();
  }

  Area area(std::string name) const {
    Area a;
    a.id = makeId("a", nowMs, host);
    a.companyId = std::string(kLocalCompanyId);
    a.name = std::move(name);
    a.ownerIds = std::vector<std::string>{};
    return a;
  }

  void own(Area& a, std::vector<std::string> ownerIds) const {
    a.ownerId = ownerIds.empty() ? std::nullopt : std::optional<std::string>(ownerIds.front());
    a.ownerIds = std::move(ownerIds);
  }

  const Area& groupArea(const std::string& group) {
    std::string name = cutScript(trimmed(group), kGroupNameLength);
    for (const Area& a : setup.areas)
      if (!a.parentId.hasValue() && a.ownerIds->empty() && sameText(a.name, name, host)) return a;
    setup.areas.push_back(area(name));
    setup.areas.back().parentId = nullptr;
    return setup.areas.back();
  }
};

}  // namespace

WorkspaceSetup buildWorkspace(const OnboardingResult& result, std::string_view catchAllName,
                              std::span<const std::string> catchAllNames, std::int64_t nowMs, const Host& host) {
  Builder b{result, nowMs, host, {}};

  Person founder;
  founder.id = makeId("p", nowMs, host);
  founder.companyId = std::string(kLocalCompanyId);
  founder.name = result.ownerName;
  founder.email = result.ownerEmail;
  founder.isAdmin = true;
  founder.membershipKind = domain::MembershipKind::member;
  founder.joinedAt = formatInstant(nowMs);
  if (result.ownerTitle) founder.title = *result.ownerTitle;
  // The founder goes in first because setUpWorkspace takes people.front() as the current user.
  b.setup.people.push_back(founder);

  for (const SetupArea& s : result.areas) {
    std::vector<std::string> ownerIds;
    for (const std::string& owner : s.ownerNames) {
      std::string name = trimmed(owner);
      if (name.empty()) continue;
      std::string id = b.personFor(name).id;
      // Example: with founder Ana, the owners "ana" and " Ana " both resolve to Ana's id and
      // dedupe to one.
      if (std::ranges::find(ownerIds, id) == ownerIds.end()) ownerIds.push_back(id);
    }
    // An area with no nonblank owner is skipped entirely, and its group is never created.
    if (ownerIds.empty()) continue;
    std::optional<std::string> parentId;
    if (s.group && !trimmed(*s.group).empty()) parentId = b.groupArea(*s.group).id;

    Area a = b.area(cutScript(trimmed(s.name), 120));
    a.parentId = parentId ? domain::Field<std::string>(*parentId) : domain::Field<std::string>(nullptr);
    std::optional<std::string> backup;
    if (s.fallbackName && !trimmed(*s.fallbackName).empty()) backup = b.personFor(trimmed(*s.fallbackName)).id;
    if (backup && std::ranges::find(ownerIds, *backup) != ownerIds.end()) backup.reset();
    // A fallback already among the owners is dropped; then the founder backs up any area not owned
    // by the founder.
    if (!backup && std::ranges::find(ownerIds, founder.id) == ownerIds.end()) backup = founder.id;
    a.fallbackId = backup;
    b.own(a, std::move(ownerIds));
    b.setup.areas.push_back(std::move(a));
  }

  // Addresses typed for nobody in particular stay as pending people: planned
  // invitations that People sends once the company can invite.
  for (const Invite& invite : result.invites) {
    // Named invitations reach a person only through personFor, as an area owner or fallback.
    if (invite.name) continue;
    const bool known = std::ranges::any_of(b.setup.people, [&](const Person& p) { return sameText(p.email, invite.email, host); });
    if (known) continue;
    Person planned;
    planned.id = makeId("p", nowMs, host);
    planned.companyId = std::string(kLocalCompanyId);
    planned.name = invite.email;
    planned.email = invite.email;
    planned.membershipKind = domain::MembershipKind::member;
    b.setup.people.push_back(std::move(planned));
  }

  // Matches trimmed names against catchAllName and every alternative; only an area created here
  // gets catchAll set.
  bool hasCatchAll = std::ranges::any_of(b.setup.areas, [&](const Area& a) {
    return std::ranges::any_of(catchAllNames, [&](const std::string& n) { return sameText(trimmed(a.name), trimmed(n), host); }) ||
           sameText(trimmed(a.name), trimmed(catchAllName), host);
  });
  if (!hasCatchAll) {
    Area other = b.area(std::string(catchAllName));
    other.parentId = nullptr;
    other.catchAll = true;
    b.own(other, {founder.id});
    b.setup.areas.push_back(std::move(other));
  }

  b.setup.settings.id = std::string(kLocalCompanyId);
  b.setup.settings.name = result.companyName;
  b.setup.settings.timezone = result.timezone;
  b.setup.settings.batchWindows = result.batchWindows;
  // The checklist starts in its detailed form only when mode is exactly "detailed".
  b.setup.checklist = toJson(startChecklist(result.mode == "detailed"));
  return b.setup;
}

void setUpWorkspace(store::Store& store, const WorkspaceSetup& setup, std::string_view draftKey) {
  // Requires at least one person, since meId reads people.front().
  store.setUpCompany(json::Value(setup.settings.name), setup.settings.timezone, setup.people, setup.areas);
  store::Patch p;
  p.meId = setup.people.front().id;
  p.seenFirstRun = true;
  p.field("settings", domain::toJson(setup.settings));
  const json::Value* drafts = store.get().fields.get("onboardingDrafts");
  // Removes only this draft from the stored onboardingDrafts object and keeps the other keys; a
  // missing or non-object field is left untouched.
  if (drafts && drafts->isObject()) {
    json::Object kept = *drafts->asObject();
    kept.erase(draftKey);
    p.field("onboardingDrafts", std::move(kept));
  }
  store.set(p);
}

}  // namespace veltrin::onboarding
