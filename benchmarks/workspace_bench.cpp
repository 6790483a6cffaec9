// The saved workspace of 5,000 items and 50,000 events: building and
// serialising the document, and loading it into a fresh store, each next to
// a baseline measured in the same run: the same records serialised as plain
// JSON, and parsed back into records.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "veltrin/instant.hpp"
#include "veltrin/store/persisted.hpp"
#include "veltrin/store/store.hpp"

using namespace veltrin;
using namespace veltrin::store;
using namespace veltrin::domain;

namespace {

// A fixed moment in ms from which every timestamp is derived, so each run builds the same
// workspace.
constexpr std::int64_t kNow = 1741608000000;

// Builds 50 people, 100 subjects and 5,000 items with 10 events each, 50,000 events in all, seen
// as the person p_0.
State workspace() {
  State s;
  s.meId = "p_0";
  s.companyName = "Acme";
  s.hydrated = true;
  std::vector<Person> people;
  for (int i = 0; i < 50; ++i) {
    Person p;
    p.id = "p_" + std::to_string(i);
    p.companyId = "c_1";
    p.name = "Person " + std::to_string(i);
    p.email = p.id + "@example.com";
    people.push_back(p);
  }
  std::vector<Area> areas;
  for (int i = 0; i < 100; ++i) {
    Area a;
    a.id = "a_" + std::to_string(i);
    a.companyId = "c_1";
    a.name = "Subject " + std::to_string(i);
    // Subject i is owned by p_(i mod 50), so each person owns two subjects, a_i and a_(i+50).
    a.ownerId = "p_" + std::to_string(i % 50);
    a.ownerIds = std::vector<std::string>{*a.ownerId};
    areas.push_back(a);
  }
  std::vector<Item> items;
  std::vector<ItemEvent> events;
  for (int i = 0; i < 5000; ++i) {
    Item it;
    it.id = "i_" + std::to_string(i);
    it.companyId = "c_1";
    it.body = "Please look at the printer on floor " + std::to_string(i % 7) + " before the client visit on Friday.";
    it.senderId = "p_" + std::to_string(i % 50);
    it.areaId = "a_" + std::to_string(i % 100);
    // Every fifth item is done, 1,000 in all, closed 0 to 39 days before kNow.
    it.state = i % 5 == 0 ? ItemState::done : ItemState::open;
    if (it.state == ItemState::done) it.closedAt = formatInstant(kNow - (i % 40) * 86'400'000LL);
    // Items are one minute apart going back from kNow: item 0 at kNow, item 4999 at 4,999 minutes
    // earlier.
    it.deliverAt = it.createdAt = it.updatedAt = formatInstant(kNow - i * 60'000LL);
    items.push_back(it);
    for (int e = 0; e < 10; ++e) {
      ItemEvent ev;
      ev.id = "e_" + std::to_string(i) + "_" + std::to_string(e);
      ev.itemId = it.id;
      ev.actorId = "p_" + std::to_string((i + e) % 50);
      // Each item's first event is its creation; the other nine are replies with a body.
      ev.kind = e == 0 ? EventKind::created : EventKind::reply;
      if (e) ev.body = "Thanks, I will have a look this afternoon and write back here.";
      ev.createdAt = it.createdAt;
      events.push_back(ev);
    }
  }
  s.people = share(std::move(people));
  s.areas = share(std::move(areas));
  s.items = share(std::move(items));
  s.events = share(std::move(events));
  return s;
}

template <class F>
double medianMs(int runs, F f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  // The middle of the sorted times: with 5 runs, index 2.
  std::ranges::sort(times);
  return times[times.size() / 2];
}

// The baseline document: only the four record lists in one object, dumped once.
std::string plainJson(const State& s) {
  json::Object o;
  o.append("items", listToJson(*s.items));
  o.append("events", listToJson(*s.events));
  o.append("areas", listToJson(*s.areas));
  o.append("people", listToJson(*s.people));
  return json::dump(json::Value(std::move(o)));
}

}  // namespace

int main() {
  const int runs = 5;
  Store store(defaultHost(), workspace());
  const State& s = store.get();
  std::string text;
  // `text` keeps the last run's saved document for the load measurement below.
  double build = medianMs(runs, [&] { text = persistedText(s, {"http://localhost:8080", 0, kNow}); });
  std::string plain;
  double buildBase = medianMs(runs, [&] { plain = plainJson(s); });

  double load = medianMs(runs, [&] {
    // A new store on each run, so every load starts from empty.
    Store fresh(defaultHost());
    auto doc = json::parse(text);
    // Any failure to parse, validate or hydrate aborts, so a broken document is never timed.
    if (!doc || !validStore(*doc) || !fresh.hydrate(*doc->asObject())) std::abort();
  });
  double loadBase = medianMs(runs, [&] {
    auto doc = json::parse(plain);
    auto items = listFromJson<Item>(*doc->get("items"));
    auto events = listFromJson<ItemEvent>(*doc->get("events"));
    auto areas = listFromJson<Area>(*doc->get("areas"));
    auto people = listFromJson<Person>(*doc->get("people"));
    // Aborts if any of the four lists fails to convert.
    if (!items || !events || !areas || !people) std::abort();
  });

  // The size in MiB is bytes over 1,048,576: 3,145,728 bytes prints 3.0.
  std::printf("workspace of %zu items, %zu events (document %.1f MiB, median of %d)\n", s.items->size(),
              s.events->size(), text.size() / 1048576.0, runs);
  std::printf("build + serialise saved document: %.1f ms (baseline plain JSON of the same records: %.1f ms, ratio %.2f x)\n",
              build, buildBase, build / buildBase);
  std::printf("load saved document into a fresh store: %.1f ms (baseline parse the same records: %.1f ms, ratio %.2f x)\n",
              load, loadBase, load / loadBase);
  return 0;
}
