/*
 * Finds posts, subjects and people whose text contains a query, comparing after the host's
 * lower-casing. Posts match on one haystack made of body, subject path, sender and owner names,
 * and reply bodies. Subjects match on their path and are limited to live ones the current person
 * may read. People match on their name and are limited to active people in the current person's
 * company. findFolded maps the match back to a code-point index in the body, and excerptAround
 * cuts text around that index.
 */
#include "veltrin/frame/search.hpp"

#include <algorithm>
#include <unordered_map>

#include "text/codepoints.hpp"
#include "veltrin/domain/read_rules.hpp"
#include "veltrin/domain/text.hpp"
#include "veltrin/domain/tree.hpp"

namespace veltrin::frame {

namespace {

constexpr std::size_t npos = std::string::npos;

bool containsFolded(const Host& host, std::string_view text, std::string_view needle) {
  return host.lower(text).find(needle) != npos;
}

std::string nameOf(const store::State& state, const std::optional<std::string>& id) {
  if (!id) return {};
  const domain::Person* p = store::findPerson(state, *id);
  return p ? p->name : std::string();
}

}  // namespace

// matchAt is a code-point index. A match inside the first EXCERPT_EARLY code points, or npos,
// starts the excerpt at 0. A later match starts EXCERPT_BEFORE earlier. cutStart and cutEnd tell
// whether text was dropped at either end.
Excerpt excerptAround(std::string_view body, std::size_t matchAt) {
  std::u32string text = text::decodeUtf8(body);
  std::size_t start = 0;
  if (matchAt != npos && matchAt >= EXCERPT_EARLY) start = matchAt > EXCERPT_BEFORE ? matchAt - EXCERPT_BEFORE : 0;
  // Clamping keeps substr and the length subtraction in range when matchAt lies past the text.
  start = std::min(start, text.size());
  std::size_t length = std::min(EXCERPT_LENGTH, text.size() - start);
  Excerpt out;
  out.text = text::encodeUtf8(std::u32string_view(text).substr(start, length));
  out.cutStart = start > 0;
  out.cutEnd = start + length < text.size();
  return out;
}

// Returns a code-point index into text, or npos. The needle must already be lower-cased, and an
// empty one matches at 0.
std::size_t findFolded(const Host& host, std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  std::u32string original = text::decodeUtf8(text);
  std::string lowered = host.lower(text);
  std::u32string folded = text::decodeUtf8(lowered);
  // When lower-casing keeps the code-point count, folded indices line up with the original ones.
  if (folded.size() == original.size()) {
    std::size_t at = folded.find(text::decodeUtf8(needle));
    return at;
  }
  // Lower-casing changed the length (as "İ" does): fold one character at a
  // time and remember where each folded character came from.
  std::u32string target = text::decodeUtf8(needle);
  std::u32string joined;
  std::vector<std::size_t> origin;
  for (std::size_t i = 0; i < original.size(); ++i) {
    // origin[k] holds the original index of joined[k], so a character that lowers to two code
    // points records its index twice.
    std::u32string one = text::decodeUtf8(host.lower(text::encodeUtf8(std::u32string_view(&original[i], 1))));
    for (char32_t c : one) {
      joined.push_back(c);
      origin.push_back(i);
    }
  }
  std::size_t at = joined.find(target);
  return at == npos ? npos : origin[at];
}

SearchResults search(const Host& host, const store::State& visible, std::string_view query,
                     const std::vector<std::string>& hiddenItemIds) {
  SearchResults out;
  std::string needle = host.lower(domain::trimScript(query));
  // The separator is removed from the query so that it never matches across the field boundaries
  // the haystack inserts.
  std::erase(needle, '\x1f');
  if (needle.empty()) return out;
  const domain::Person* me = store::findPerson(visible, visible.meId);
  const std::vector<domain::Area>& areas = *visible.areas;

  // Replies are grouped by item once, so each item finds its replies without scanning every event.
  std::unordered_map<std::string_view, std::vector<const domain::ItemEvent*>> replies;
  for (const domain::ItemEvent& event : *visible.events)
    if (event.kind == domain::EventKind::reply && event.body) replies[event.itemId].push_back(&event);

  // One lower-casing per item over all its searchable text: the host call is
  // the expensive part, and a unit separator keeps a match inside one field.
  std::unordered_map<std::string, std::string> paths;
  // Each area's path is computed once. unordered_map keeps references valid across inserts, and a
  // missing areaId returns the static empty string.
  auto pathFor = [&](const std::optional<std::string>& areaId) -> const std::string& {
    static const std::string none;
    if (!areaId) return none;
    auto [it, added] = paths.try_emplace(*areaId);
    if (added) it->second = domain::pathOf(areas, *areaId);
    return it->second;
  };
  std::vector<const domain::Item*> posts;
  std::string haystack;
  for (const domain::Item& item : *visible.items) {
    haystack.clear();
    for (const std::string& part : {item.body, pathFor(item.areaId), nameOf(visible, item.senderId), nameOf(visible, item.ownerId)}) {
      haystack += part;
      haystack += '\x1f';
    }
    if (auto found = replies.find(item.id); found != replies.end())
      for (const domain::ItemEvent* e : found->second) {
        haystack += *e->body;
        haystack += '\x1f';
      }
    if (host.lower(haystack).find(needle) != npos) posts.push_back(&item);
  }
  // Newest first: what was written lately is what people look for.
  std::ranges::stable_sort(posts, [](const domain::Item* a, const domain::Item* b) { return a->createdAt > b->createdAt; });
  for (const domain::Item* item : posts) {
    PostHit post;
    post.id = item->id;
    // Only the body is searched for the excerpt. A post matched by path, name or reply gets npos,
    // so its excerpt starts at 0.
    post.excerpt = excerptAround(item->body, findFolded(host, item->body, needle));
    post.subject = pathFor(item->areaId);
    post.hidden = std::ranges::find(hiddenItemIds, item->id) != hiddenItemIds.end();
    out.posts.push_back(std::move(post));
  }

  for (const domain::Area& area : areas) {
    // Without a known current person, every live subject is searchable.
    if (!domain::isLive(area) || (me && !domain::canReadArea(area, *me))) continue;
    std::string path = domain::pathOf(areas, area.id);
    if (containsFolded(host, path, needle)) out.subjects.push_back({area.id, std::move(path)});
  }
  std::ranges::stable_sort(out.subjects, [&](const SubjectHit& a, const SubjectHit& b) {
    // Paths are ordered by the host's collation, and the stable sort keeps ties in list order.
    return host.collate({}, a.path, b.path) < 0;
  });

  for (const domain::Person& person : *visible.people) {
    // Only active people count, and, when the current person is known, only those in their
    // company.
    if (!store::isActive(person) || (me && person.companyId != me->companyId)) continue;
    if (containsFolded(host, person.name, needle)) out.people.push_back({person.id, person.name});
  }
  std::ranges::stable_sort(out.people, [&](const PersonHit& a, const PersonHit& b) {
    return host.collate({}, a.name, b.name) < 0;
  });
  return out;
}

// Lists the live subjects the current person may read that personId owns, sorted by plain string
// order of the path rather than by collation.
std::vector<SubjectHit> ownedSubjects(const store::State& visible, std::string_view personId) {
  const domain::Person* me = store::findPerson(visible, visible.meId);
  std::vector<SubjectHit> out;
  for (const domain::Area& area : *visible.areas) {
    if (!domain::isLive(area) || (me && !domain::canReadArea(area, *me))) continue;
    auto owners = domain::areaOwners(area);
    if (std::ranges::find(owners, personId) != owners.end())
      out.push_back({area.id, domain::pathOf(*visible.areas, area.id)});
  }
  std::ranges::sort(out, {}, &SubjectHit::path);
  return out;
}

}  // namespace veltrin::frame
