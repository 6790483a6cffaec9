// Times one routing decision natively: 300 subjects with aliases and 200
// routing examples, next to the baseline of computing the request's features
// alone, both directly and through the boundary (JSON in and out, as the page
// calls it). With a file argument it also writes the route argument there, so
// the wasm benchmark times the very same decision.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "veltrin/boundary.hpp"
#include "veltrin/routing/features.hpp"
#include "veltrin/routing/route.hpp"

using namespace veltrin;

namespace {

// Names, aliases and example bodies are built by indexing these lists modulo their sizes with
// fixed multipliers, so every run gives the same argument; editing a list changes the decision
// being timed and the file handed to the wasm benchmark.
const char* const kWords[] = {"invoice", "freight", "printer", "laptop",  "contract", "payroll", "website", "design",
                              "booking", "repair",  "stock",   "vendor",  "hiring",   "support", "office",  "kitchen",
                              "parking", "travel",  "budget",  "license", "training", "audit",   "insurance", "event"};
const char* const kPlaces[] = {"Stockholm", "Madrid", "Oslo", "Berlin", "Lyon", "Porto", "Malmo", "Sevilla",
                               "Bergen", "Turku", "Gdansk", "Utrecht"};
// Both counts come from `std::size`, so the modulo indexing below follows the arrays if entries
// are added or removed.
constexpr std::size_t kWordCount = std::size(kWords), kPlaceCount = std::size(kPlaces);

// Builds the route argument with no randomness. For example, subject 0 is named "Stockholm
// invoice", has the aliases "laptop Porto" and "freight team 0", and is owned by p0.
json::Value benchArgument() {
  json::Array areas, people, examples;
  for (int i = 0; i < 300; ++i) {
    std::string name = std::string(kPlaces[i % kPlaceCount]) + " " + kWords[(i * 7) % kWordCount];
    json::Array aliases{std::string(kWords[(i * 5 + 3) % kWordCount]) + " " + kPlaces[(i + 5) % kPlaceCount],
                        std::string(kWords[(i * 11 + 1) % kWordCount]) + " team " + std::to_string(i)};
    std::string owner = "p" + std::to_string(i % 40);
    areas.emplace_back(json::Object{{"id", "a" + std::to_string(i)}, {"companyId", "c1"}, {"name", name},
                                    {"aliases", std::move(aliases)}, {"ownerId", owner},
                                    {"fallbackId", nullptr}, {"archivedAt", nullptr}});
  }
  // Forty people, p0 to p39, so each owner id made from `i % 40` above names a real person.
  for (int i = 0; i < 40; ++i)
    people.emplace_back(json::Object{{"id", "p" + std::to_string(i)}, {"name", "Person " + std::to_string(i)}});
  // Each example points at subject `(i * 13) % 300`; 13 and 300 share no factor, so the 200
  // examples land on 200 different subjects (i = 1 gives a13).
  for (int i = 0; i < 200; ++i) {
    std::string body = std::string("please sort the ") + kWords[i % kWordCount] + " for " + kPlaces[(i * 3) % kPlaceCount] +
                       " and the " + kWords[(i * 5 + 2) % kWordCount] + " question";
    char at[32];
    // Days run 01 to 14 and hours 00 to 23, so every example's time falls before the learning's
    // `now` below.
    std::snprintf(at, sizeof at, "2026-12-%02dT%02d:00:00.000Z", 1 + i % 14, i % 24);
    examples.emplace_back(json::Object{{"sourceId", "i" + std::to_string(i)}, {"companyId", "c1"}, {"body", body},
                                       {"areaId", "a" + std::to_string((i * 13) % 300)}, {"updatedAt", at}});
  }
  return json::Object{
      {"body", "Could someone sort the freight invoice for Oslo? The printer budget question can wait."},
      {"areas", std::move(areas)},
      {"people", std::move(people)},
      {"learning", json::Object{{"scope", "c1"}, {"examples", std::move(examples)}, {"now", "2026-12-15T12:00:00.000Z"}}}};
}

// Runs `work` `runs` times and returns the middle sorted time; with 101 runs that is index 50, the
// exact median. `runs` must be at least 1, or the indexing reads an empty vector.
template <class Work>
double medianMicros(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

// A zero baseline prints a ratio of 0.0 instead of dividing by zero.
void report(const char* what, double value, const char* baselineWhat, double baseline) {
  std::printf("%s: %.1f us (baseline %s: %.1f us, ratio %.1f x)\n", what, value, baselineWhat, baseline,
              baseline > 0 ? value / baseline : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const json::Value arg = benchArgument();
  const std::string argText = json::dump(arg);
  // With a path argument the tool only writes the JSON and exits, so no timing runs in that mode.
  if (argc > 1) {
    std::ofstream(argv[1]) << argText;
    return 0;
  }
  const Host& host = defaultHost();
  Core core(host);
  const std::string body = *arg.get("body")->asString();
  const std::string featuresArg = json::dump(json::Object{{"text", body}});

  auto areas = domain::listFromJson<domain::Area>(*arg.get("areas"));
  auto examples = domain::listFromJson<domain::RoutingExample>(*arg.get("learning")->get("examples"));
  if (!areas || !examples) {
    std::fprintf(stderr, "bench data does not read as records\n");
    return 1;
  }
  // Rebuilds the learning from the same scope and examples as the argument's `learning` object, so
  // the direct and boundary runs decide over the same data.
  routing::Learning learning{"c1", *examples, 1'797'336'000'000};
  // Owner names are the ids themselves, so the direct path does no people lookup.
  auto ownerName = [](std::string_view id) -> std::optional<std::string> { return std::string(id); };

  const int runs = 101;
  // Each result is discarded; only the time of the call counts.
  double direct = medianMicros(runs, [&] { routing::route(body, *areas, ownerName, learning, host); });
  double directBaseline = medianMicros(runs, [&] { routing::features(body, host); });
  // The boundary runs parse `argText` and dump their answer on every call, so the JSON cost is
  // inside the measured time.
  double boundary = medianMicros(runs, [&] { call(core, "route", argText); });
  double boundaryBaseline = medianMicros(runs, [&] { call(core, "routingFeatures", featuresArg); });
  report("route, native, 300 subjects + 200 examples (median)", direct, "the request's features", directBaseline);
  report("route, native through the boundary with JSON (median)", boundary, "routingFeatures through the boundary",
         boundaryBaseline);
  return 0;
}
