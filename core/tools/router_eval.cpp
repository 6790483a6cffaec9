// ./bench: the router against the local matcher on the evaluation kit
// (benchmarks/router_eval/<language>.txt), on day one and after a simulated
// week of people choosing subjects; then the router's speed at 300 subjects
// and 10,000 past items next to the local matcher's decision measured in the
// same run.
//
// A kit file, one record a line ("#" starts a comment):
//   company <name> | language <code>
//   subject <id> <parent id or -> <name> [| alias; alias…]
//   example <subject id> <text>     (the company's first-request examples)
//   week <subject id> <text>        (sent during the week; the person keeps the labelled subject)
//   test <subject id> <text>        (judged on day one and after the week)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "veltrin/router/model.hpp"
#include "veltrin/routing/evidence.hpp"
#include "veltrin/routing/route.hpp"

using namespace veltrin;

namespace {

struct Request {
  std::string areaId, text;
};

struct Kit {
  std::string company, language;
  std::vector<domain::Area> areas;
  std::vector<router::SeedExample> examples;
  std::vector<Request> week, test;
};

std::string trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::vector<std::string> splitOn(const std::string& s, char mark) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, mark);)
    if (!trim(part).empty()) out.push_back(trim(part));
  return out;
}

std::optional<Kit> readKit(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  Kit kit;
  for (std::string line; std::getline(in, line);) {
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    std::string kind, first;
    fields >> kind >> first;
    std::string rest;
    std::getline(fields, rest);
    rest = trim(rest);
    if (kind == "company") kit.company = trim(first + " " + rest);
    else if (kind == "language") kit.language = first;
    else if (kind == "subject") {
      std::istringstream more(rest);
      std::string parent;
      more >> parent;
      std::string named;
      std::getline(more, named);
      std::vector<std::string> parts = splitOn(named, '|');
      domain::Area area;
      area.id = first;
      area.companyId = kit.company;
      area.name = parts.empty() ? first : parts[0];
      if (parts.size() > 1) area.aliases = splitOn(parts[1], ';');
      area.ownerId = "owner-" + first;
      if (parent != "-") area.parentId = parent;
      kit.areas.push_back(std::move(area));
    } else if (kind == "example") kit.examples.push_back({first, rest});
    else if (kind == "week") kit.week.push_back({first, rest});
    else if (kind == "test") kit.test.push_back({first, rest});
    else std::fprintf(stderr, "%s: unknown line: %s\n", path.c_str(), line.c_str());
  }
  return kit;
}

struct Tally {
  int right = 0, wrong = 0, clarify = 0, held = 0;
  int total() const { return right + wrong + clarify + held; }
  std::string line() const {
    char out[160];
    const double n = std::max(1, total());
    std::snprintf(out, sizeof out, "right %3.0f%%  wrong %3.0f%%  clarify %3.0f%%  held %3.0f%%", 100 * right / n,
                  100 * wrong / n, 100 * clarify / n, 100 * held / n);
    return out;
  }
};

// --- the router -----------------------------------------------------------

void count(Tally& tally, const router::Decision& decision, const std::string& truth) {
  switch (decision.outcome) {
    case router::Outcome::routed: (decision.candidates.front().areaId == truth ? tally.right : tally.wrong)++; break;
    case router::Outcome::clarify: tally.clarify++; break;
    case router::Outcome::held: tally.held++; break;
  }
}

Tally judgeRouter(const router::Model& model, const Kit& kit, bool verbose, const char* when) {
  Tally tally;
  for (const Request& request : kit.test) {
    router::Decision decision = router::decide(model, request.text, defaultHost());
    count(tally, decision, request.areaId);
    if (verbose && !(decision.outcome == router::Outcome::routed && decision.candidates.front().areaId == request.areaId)) {
      std::string got = decision.candidates.empty() ? "-" : decision.candidates.front().areaId;
      std::string options, words;
      for (const auto& c : decision.candidates) options += " " + c.areaId + "=" + std::to_string(c.confidence).substr(0, 4);
      for (const auto& w : decision.words) words += " " + w;
      std::printf("  [%s %s] %s -> %s (%s ) want %s; words:%s\n", kit.language.c_str(), when,
                  request.text.c_str(), router::outcomeName(decision.outcome).data(), options.c_str(),
                  request.areaId.c_str(), words.c_str());
    }
  }
  return tally;
}

// A week of work: each request is decided, and the subject people finally
// keep is learned: a right route stays, a wrong one is moved by its owner, a
// question is answered and a held item is given its subject by the sender.
void simulateWeek(router::Model& model, const Kit& kit) {
  int n = 0;
  for (const Request& request : kit.week) {
    const std::string itemId = "week-" + std::to_string(n++);
    router::Decision decision = router::decide(model, request.text, defaultHost());
    if (decision.outcome == router::Outcome::routed) {
      router::learn(model, {itemId, request.text, decision.candidates.front().areaId, router::ChangeKind::routed,
                            decision.confidence},
                    defaultHost());
      if (decision.candidates.front().areaId != request.areaId)
        router::learn(model, {itemId, request.text, request.areaId, router::ChangeKind::moved, std::nullopt},
                      defaultHost());
    } else {
      router::learn(model, {itemId, request.text, request.areaId, router::ChangeKind::chosen, std::nullopt},
                    defaultHost());
    }
  }
}

// --- the local matcher ----------------------------------------------------

constexpr std::int64_t NOW_MS = 1797336000000;  // 2026-12-15T12:00:00Z

std::string isoAt(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return out;
}

routing::RouteResult localRoute(const Kit& kit, const std::string& text,
                                const std::vector<domain::RoutingExample>* lessons) {
  std::optional<routing::Learning> learning;
  if (lessons) learning = routing::Learning{kit.company, *lessons, NOW_MS};
  return routing::route(text, kit.areas, [](std::string_view) { return std::optional<std::string>("Owner"); },
                        learning, defaultHost());
}

void countLocal(Tally& tally, const routing::RouteResult& result, const std::string& truth) {
  if (result.confidence >= routing::DELIVER_THRESHOLD && result.areaId)
    (*result.areaId == truth ? tally.right : tally.wrong)++;
  else if (result.clarifyingQuestion)
    tally.clarify++;
  else
    tally.held++;
}

Tally judgeLocal(const Kit& kit, const std::vector<domain::RoutingExample>* lessons) {
  Tally tally;
  for (const Request& request : kit.test) countLocal(tally, localRoute(kit, request.text, lessons), request.areaId);
  return tally;
}

// The same week for the local matcher: a subject the sender chose teaches a
// lesson; a moved item teaches nothing locally.
std::vector<domain::RoutingExample> localWeek(const Kit& kit) {
  std::vector<domain::RoutingExample> lessons;
  std::int64_t at = NOW_MS - 7LL * 24 * 3600 * 1000;
  int n = 0;
  for (const Request& request : kit.week) {
    at += 60LL * 60 * 1000;
    routing::RouteResult result = localRoute(kit, request.text, &lessons);
    const bool delivered = result.confidence >= routing::DELIVER_THRESHOLD && result.areaId;
    if (!delivered) {
      domain::RoutingExample lesson;
      lesson.sourceId = "week-" + std::to_string(n);
      lesson.companyId = kit.company;
      lesson.body = request.text;
      lesson.areaId = request.areaId;
      lesson.updatedAt = isoAt(at);
      lessons = routing::recordRoutingExample(std::move(lessons), std::move(lesson), NOW_MS);
    }
    ++n;
  }
  return lessons;
}

// --- speed ----------------------------------------------------------------

template <class Work>
double medianMicros(std::size_t runs, Work work) {
  std::vector<double> times;
  for (std::size_t i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work(i);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

void measureSpeed(const std::vector<Kit>& kits, router::StemmerSet& stemmers) {
  // One company of 300 subjects named from the kits' own subjects (numbered
  // when reused), and 10,000 past items from the kits' requests.
  std::vector<domain::Area> areas;
  std::vector<Request> pool;
  for (const Kit& kit : kits) {
    if (kit.language != "en" && kit.language != "de") continue;
    for (const Request& r : kit.week) pool.push_back(r);
    for (const Request& r : kit.test) pool.push_back(r);
  }
  std::vector<domain::Area> leaves;
  for (const Kit& kit : kits)
    if (kit.language == "en" || kit.language == "de")
      for (const domain::Area& area : routing::routingCandidates(kit.areas)) leaves.push_back(area);
  for (std::size_t i = 0; i < 300; ++i) {
    domain::Area area = leaves[i % leaves.size()];
    area.id = "a" + std::to_string(i);
    if (i >= leaves.size()) area.name += " " + std::to_string(i / leaves.size());
    area.parentId = domain::Field<std::string>();
    areas.push_back(std::move(area));
  }
  router::Model model = router::buildModel(areas, {}, "en", stemmers.forLanguage("en"), defaultHost());
  for (std::size_t i = 0; i < 10000; ++i) {
    const Request& r = pool[i % pool.size()];
    router::learn(model, {"past-" + std::to_string(i), r.text + " " + std::to_string(i % 97),
                          "a" + std::to_string((i * 7919) % 300), router::ChangeKind::chosen, std::nullopt},
                  defaultHost());
  }
  const double decide = medianMicros(2000, [&](std::size_t i) {
    (void)router::decide(model, pool[i % pool.size()].text, defaultHost());
  });
  std::size_t next = 10000;
  const double learnOne = medianMicros(2000, [&](std::size_t i) {
    const Request& r = pool[i % pool.size()];
    router::learn(model, {"past-" + std::to_string(next++), r.text, "a" + std::to_string(i % 300),
                          router::ChangeKind::chosen, std::nullopt},
                  defaultHost());
  });
  // The baseline: the local matcher's decision over the same 300 subjects with
  // its full 200 kept lessons.
  std::vector<domain::RoutingExample> lessons;
  for (std::size_t i = 0; i < 200; ++i) {
    domain::RoutingExample lesson;
    lesson.sourceId = "l" + std::to_string(i);
    lesson.companyId = "c";
    lesson.body = pool[i % pool.size()].text;
    lesson.areaId = "a" + std::to_string((i * 7919) % 300);
    lesson.updatedAt = isoAt(NOW_MS - static_cast<std::int64_t>(i) * 60000);
    lessons.push_back(std::move(lesson));
  }
  const double local = medianMicros(500, [&](std::size_t i) {
    (void)routing::route(pool[i % pool.size()].text, areas, [](std::string_view) { return std::nullopt; },
                         routing::Learning{"c", lessons, NOW_MS}, defaultHost());
  });
  std::printf("router decision, 300 subjects and 10,000 past items: %.0f us (baseline: local matcher with 200 "
              "lessons %.0f us, ratio %.2fx)\n", decide, local, decide / local);
  std::printf("router learning one change: %.1f us (baseline: one router decision %.0f us, ratio %.2fx)\n", learnOne,
              decide, learnOne / decide);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "benchmarks/router_eval";
  const bool verbose = argc > 2 && std::string(argv[2]) == "--misses";
  if (argc > 3 && std::string(argv[2]) == "--explain") {
    // One request against one kit on day one: its decision and why.
    router::StemmerSet stemmers;
    std::optional<Kit> kit = readKit(dir);
    if (!kit) return 1;
    router::Model model = router::buildModel(kit->areas, kit->examples, kit->language,
                                             stemmers.forLanguage(kit->language), defaultHost());
    if (argc > 4) simulateWeek(model, *kit);
    router::Decision decision = router::decide(model, argv[3], defaultHost());
    std::printf("%s", router::outcomeName(decision.outcome).data());
    for (const auto& c : decision.candidates) std::printf(" %s=%.2f", c.areaId.c_str(), c.confidence);
    std::printf("\n");
    return 0;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  std::ranges::sort(files);
  if (files.empty()) {
    std::fprintf(stderr, "no evaluation kit in %s\n", dir.c_str());
    return 1;
  }
  router::StemmerSet stemmers;
  std::vector<Kit> kits;
  bool met = true;
  for (const auto& file : files) {
    std::optional<Kit> kit = readKit(file);
    if (!kit) return 1;
    router::Model model = router::buildModel(kit->areas, kit->examples, kit->language,
                                             stemmers.forLanguage(kit->language), defaultHost());
    Tally dayOne = judgeRouter(model, *kit, verbose, "day1");
    simulateWeek(model, *kit);
    Tally week = judgeRouter(model, *kit, verbose, "week");
    std::vector<domain::RoutingExample> lessons = localWeek(*kit);
    Tally localDayOne = judgeLocal(*kit, nullptr), localAfter = judgeLocal(*kit, &lessons);
    std::printf("%s (%zu subjects, %zu week, %zu test requests)\n", kit->language.c_str(),
                routing::routingCandidates(kit->areas).size(), kit->week.size(), kit->test.size());
    std::printf("  router day one:  %s  (baseline local matcher: %s)\n", dayOne.line().c_str(),
                localDayOne.line().c_str());
    std::printf("  router week:     %s  (baseline local matcher: %s)\n", week.line().c_str(),
                localAfter.line().c_str());
    const double n = std::max(1, week.total());
    met = met && week.right / n >= 0.80 && week.wrong / n <= 0.02 && dayOne.right / std::max(1.0, 1.0 * dayOne.total()) >= 0.60;
    kits.push_back(std::move(*kit));
  }
  std::printf("goals (week >= 80%% right and <= 2%% wrong, day one >= 60%% right, every language): %s\n",
              met ? "met" : "not met");
  measureSpeed(kits, stemmers);
  return 0;
}
