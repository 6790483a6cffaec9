/*
 * Stores and selects a company's routing examples. recordRoutingExample adds one, keeping the
 * latest per source item and at most ROUTING_STORE_LIMIT recent examples per company, newest
 * first. scopedRoutingExamples reads one company's recent, latest-per-source examples in active
 * areas. Without a body it returns the newest ROUTING_CONTEXT_LIMIT of them. With a body it passes
 * them to selectRoutingExamples, which ranks them by shared tokens and first takes one example per
 * subject. Times are compared once parsed, not as text.
 */
#include "veltrin/routing/evidence.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <set>

#include "text/codepoints.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/routing/features.hpp"

namespace veltrin::routing {

using domain::RoutingExample;

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Within the retention window and not in the future; an unparsable time is neither.
bool recent(const RoutingExample& example, std::int64_t nowMs) {
  auto at = parseInstant(example.updatedAt);
  // Both ends are inclusive: an example exactly ROUTING_RETENTION_DAYS old is still recent.
  return at && *at <= nowMs && nowMs - *at <= ROUTING_RETENTION_DAYS * kDayMs;
}

// At most `limit` UTF-16 code units, never splitting a character.
std::string cutToUnits(std::string_view s, std::size_t limit) {
  std::size_t units = 0, pos = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    // Code points from 0x10000 take two UTF-16 units: with a limit of 3, "ab😀" counts 1, 2, 4 and
    // is cut to "ab".
    units += text::nextCodePoint(s, next) >= 0x10000 ? 2 : 1;
    if (units > limit) break;
    pos = next;
  }
  return std::string(s.substr(0, pos));
}

// Instants are compared as times, not as text: "…10:00:00Z" and
// "…10:00:00.500Z" sort the other way round as strings. An unparsable time
// counts as the oldest.
std::int64_t timeOf(const RoutingExample& example) {
  // The minimum sends unparsable times to the end of newestFirst.
  return parseInstant(example.updatedAt).value_or(std::numeric_limits<std::int64_t>::min());
}

void newestFirst(std::vector<RoutingExample>& examples) {
  std::vector<std::pair<std::int64_t, std::size_t>> order;
  order.reserve(examples.size());
  for (std::size_t i = 0; i < examples.size(); ++i) order.emplace_back(timeOf(examples[i]), i);
  // Stable, so examples with equal times keep their input order.
  std::ranges::stable_sort(order, std::greater<>{}, &std::pair<std::int64_t, std::size_t>::first);
  std::vector<RoutingExample> sorted;
  sorted.reserve(examples.size());
  // Each index appears once in order, so each element is moved from exactly once.
  for (const auto& [time, index] : order) sorted.push_back(std::move(examples[index]));
  examples = std::move(sorted);
}

}  // namespace

bool isCompletionExample(const RoutingExample& example) {
  return example.source.hasValue() && *example.source == "completion";
}

std::vector<RoutingExample> selectRoutingExamples(std::string_view body, const std::vector<RoutingExample>& examples,
                                                  const Host& host) {
  const Features request = features(body, host);
  struct Scored {
    double score;
    std::size_t index;
  };
  std::vector<Scored> scored;
  for (std::size_t i = 0; i < examples.size(); ++i) {
    const Features example = features(examples[i].body, host);
    // Shared tokens over all distinct tokens: 2 shared out of 5 in the union scores 0.4.
    double score = static_cast<double>(overlap(request.tokens, example.tokens).size()) /
                   static_cast<double>(unionSize(request.tokens, example.tokens));
    // Examples sharing no token with the body are never chosen.
    if (score > 0) scored.push_back({score, i});
  }
  // Equal scores keep input order, which is newest first when called from scopedRoutingExamples.
  std::ranges::stable_sort(scored, std::greater<>{}, &Scored::score);

  std::vector<RoutingExample> chosen;
  std::vector<char> taken(scored.size(), 0);
  std::set<std::string> subjects;
  for (std::size_t k = 0; k < scored.size() && chosen.size() < ROUTING_CONTEXT_LIMIT; ++k) {
    const RoutingExample& example = examples[scored[k].index];
    // First pass: only the best-scoring example of each subject, so many subjects appear before
    // any repeats.
    if (!subjects.insert(example.areaId).second) continue;
    chosen.push_back(example);
    taken[k] = 1;
  }
  // Second pass fills the remaining slots with the skipped examples, still in score order.
  for (std::size_t k = 0; k < scored.size() && chosen.size() < ROUTING_CONTEXT_LIMIT; ++k)
    if (!taken[k]) chosen.push_back(examples[scored[k].index]);
  return chosen;
}

std::vector<RoutingExample> scopedRoutingExamples(const std::vector<RoutingExample>& examples,
                                                  std::string_view companyId,
                                                  const std::vector<std::string>& activeAreaIds, std::int64_t nowMs,
                                                  const std::optional<std::string>& body, const Host& host) {
  // The latest example per source item; on equal times the later one in the list.
  std::vector<const RoutingExample*> latest;
  std::map<std::string_view, std::size_t> slotOfSource;
  for (const RoutingExample& example : examples) {
    if (example.companyId != companyId || !recent(example, nowMs)) continue;
    // On equal times the >= below lets the later example in the list replace the earlier one.
    auto [slot, added] = slotOfSource.emplace(example.sourceId, latest.size());
    if (added) latest.push_back(&example);
    else if (timeOf(example) >= timeOf(*latest[slot->second])) latest[slot->second] = &example;
  }
  std::vector<RoutingExample> kept;
  for (const RoutingExample* example : latest)
    if (std::ranges::find(activeAreaIds, example->areaId) != activeAreaIds.end()) kept.push_back(*example);
  newestFirst(kept);
  // The store limit applies before selection, so only the newest ROUTING_STORE_LIMIT are scored.
  if (kept.size() > ROUTING_STORE_LIMIT) kept.resize(ROUTING_STORE_LIMIT);
  if (body) return selectRoutingExamples(*body, kept, host);
  if (kept.size() > ROUTING_CONTEXT_LIMIT) kept.resize(ROUTING_CONTEXT_LIMIT);
  return kept;
}

std::vector<RoutingExample> recordRoutingExample(std::vector<RoutingExample> examples, RoutingExample evidence,
                                                 std::int64_t nowMs) {
  const std::int64_t evidenceTime = timeOf(evidence);
  // Evidence older than a stored example of the same source is ignored, and the list comes back
  // unchanged.
  for (const RoutingExample& e : examples)
    if (e.companyId == evidence.companyId && e.sourceId == evidence.sourceId && timeOf(e) > evidenceTime)
      return examples;
  std::vector<RoutingExample> others, mine;
  for (RoutingExample& e : examples) {
    if (e.companyId != evidence.companyId) others.push_back(std::move(e));
    else if (e.sourceId != evidence.sourceId && recent(e, nowMs)) mine.push_back(std::move(e));
  }
  evidence.body = cutToUnits(evidence.body, ROUTING_BODY_LIMIT);
  mine.push_back(std::move(evidence));
  newestFirst(mine);
  if (mine.size() > ROUTING_STORE_LIMIT) mine.resize(ROUTING_STORE_LIMIT);
  // Other companies' examples come first, then this company's newest first.
  others.insert(others.end(), std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()));
  return others;
}

}  // namespace veltrin::routing
