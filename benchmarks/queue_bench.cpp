// The queue rules over the benchmark workload (benchmarks/queue_workload.mts):
// buildQueue followed by sortManualQueue of the person's work, and
// filterPersonalQueue with a query, each next to a baseline of the same
// records in the same run: a plain sort of the items by `createdAt` and a
// plain substring scan of the same texts. Then the same two through the
// boundary, JSON in and out, as the page calls them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "veltrin/boundary.hpp"
#include "veltrin/domain/records.hpp"
#include "veltrin/queue/filter.hpp"
#include "veltrin/queue/queue_order.hpp"

using namespace veltrin;

namespace {

// Median wall time of `runs` calls, in milliseconds.
double medianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  // Sorting and taking index size/2 gives the middle run: with 15 runs that is index 7, the eighth
  // fastest; with 5 runs index 2; with an even count the upper of the two middle ones. Needs runs
  // of at least 1.
  std::ranges::sort(times);
  return times[times.size() / 2];
}

// Prints the time beside its baseline and their quotient, so 12.0 ms against 3.0 ms gives "ratio
// 4.0 x"; a baseline of zero prints a ratio of 0.0 instead of dividing.
void report(const char* name, double ms, const char* baselineName, double baselineMs) {
  std::printf("%s: %.2f ms (baseline %s: %.2f ms, ratio %.1f x)\n", name, ms, baselineName, baselineMs,
              baselineMs > 0 ? ms / baselineMs : 0.0);
}

template <class R>
std::vector<R> records(const json::Value& workload, const char* key) {
  // Expects `key` to be present in the workload; a list that does not convert prints the key with
  // its reason and ends the program with status 1, so no measurement runs on partial records.
  auto list = domain::listFromJson<R>(*workload.get(key));
  if (!list) {
    std::fprintf(stderr, "%s: %s\n", key, list.error().c_str());
    std::exit(1);
  }
  return std::move(*list);
}

std::vector<std::string> strings(const json::Value& workload, const char* key) {
  std::vector<std::string> out;
  // Every element of the array under `key` is read as a string, in order.
  for (const json::Value& v : *workload.get(key)->asArray()) out.push_back(*v.asString());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 for a missing workload path, 1 for a workload that does not parse.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORKLOAD.json\n", argv[0]);
    return 2;
  }
  // The whole file is read into one string before it is parsed.
  std::ifstream file(argv[1]);
  std::stringstream text;
  text << file.rdbuf();
  auto workload = json::parse(text.str());
  if (!workload) {
    std::fprintf(stderr, "workload: %s\n", workload.error().message.c_str());
    return 1;
  }
  const Host& host = defaultHost();
  auto items = records<domain::Item>(*workload, "items");
  auto events = records<domain::ItemEvent>(*workload, "events");
  auto people = records<domain::Person>(*workload, "people");
  auto subjects = records<domain::Area>(*workload, "subjects");
  std::string meId = *workload->get("meId")->asString();
  std::string tz = *workload->get("tz")->asString();
  std::int64_t now = *workload->get("now")->asInteger();
  // The pins and the manual order that sortManualQueue applies to the person's queue.
  PersonalOrder personal{strings(*workload, "pins"), strings(*workload, "order")};
  // Only the query is taken from the workload; the other filters keep their defaults.
  QueueFilters filters;
  filters.query = *workload->get("filters")->get("query")->asString();
  constexpr int kRuns = 15;

  std::size_t shown = 0;
  // Times building the person's queue and ordering it by their pins and order as one unit; `shown`
  // keeps the last run's count for the printout.
  double queueMs = medianMs(kRuns, [&] {
    auto queue = buildQueue(items, meId, now, Zone{host, tz});
    shown = sortManualQueue(queue->items, personal, host).size();
  });
  // The baseline sorts pointers to the same items by their createdAt text, so no item is copied;
  // filling the pointer vector is inside each timed run.
  double sortMs = medianMs(kRuns, [&] {
    std::vector<const domain::Item*> sorted;
    for (const domain::Item& i : items) sorted.push_back(&i);
    std::ranges::sort(sorted, {}, [](const domain::Item* i) -> const std::string& { return i->createdAt; });
  });
  std::printf("(%zu items, %zu in the person's queue)\n", items.size(), shown);
  // The counts in the labels are fixed text; the line before prints the real counts.
  report("buildQueue + sortManualQueue, 10,000 items", queueMs, "sort by createdAt", sortMs);

  std::size_t kept = 0;
  double filterMs = medianMs(kRuns, [&] {
    kept = filterPersonalQueue(items, filters, events, people, subjects, now, host).size();
  });
  // The baseline looks for the query in every item body and in each event body that is present,
  // counting the hits.
  double scanMs = medianMs(kRuns, [&] {
    std::size_t hits = 0;
    for (const domain::Item& i : items) hits += i.body.find(filters.query) != std::string::npos;
    for (const domain::ItemEvent& e : events) hits += e.body && e.body->find(filters.query) != std::string::npos;
    // Uses `hits` so the scan has a result; the count cannot reach the largest size_t here, so
    // nothing is printed.
    if (hits == static_cast<std::size_t>(-1)) std::puts("");
  });
  std::printf("(%zu of %zu items match \"%s\")\n", kept, items.size(), filters.query.c_str());
  report("filterPersonalQueue with a query, 10,000 items, 50,000 events", filterMs, "substring scan", scanMs);

  // Through the boundary: the argument as JSON text, as the page sends it.
  Core core(host);
  // The items go in as the workload's own JSON values, not the parsed records, and the argument
  // text is built once outside the timing, so each timed call covers parsing the argument, running
  // the method and writing the answer.
  json::Object queueArg{{"items", *workload->get("items")}, {"meId", meId}, {"now", now}, {"tz", tz}};
  std::string queueJson = json::dump(queueArg);
  json::Object filterArg{{"items", *workload->get("items")}, {"events", *workload->get("events")},
                         {"people", *workload->get("people")}, {"subjects", *workload->get("subjects")},
                         {"filters", *workload->get("filters")}, {"now", now}};
  std::string filterJson = json::dump(filterArg);
  // Five runs each, answers discarded; this call runs buildQueue alone, while the in-process
  // figure above also included sortManualQueue.
  double queueCallMs = medianMs(5, [&] { call(core, "buildQueue", queueJson); });
  double filterCallMs = medianMs(5, [&] { call(core, "filterPersonalQueue", filterJson); });
  report("buildQueue through the boundary (JSON in and out)", queueCallMs, "sort by createdAt", sortMs);
  report("filterPersonalQueue through the boundary (JSON in and out)", filterCallMs, "substring scan", scanMs);
  return 0;
}
