/*
 * Checks how suggested subjects for held or catch-all work are cleaned, compared, validated and
 * offered. A fixture company (Sales with Leads inside, IT, and a catch-all) and a set of people
 * back each test. Names go through cleanSuggestionName and similarSubjectNames, which
 * validSuggestion and basicSuggestion apply against existing subjects. liveSuggestion and
 * suggestionOffer decide whether a suggestion still shows and to whom. journeyPlan, likelyOwners
 * and historyOwnersFrom turn offers, subjects and past events into a placement and owner
 * candidates.
 */
#include <gtest/gtest.h>

#include "veltrin/domain/suggestions.hpp"
#include "veltrin/instant.hpp"

using namespace veltrin;
using namespace veltrin::domain;

namespace {

const Host& host() { return defaultHost(); }

// Sales gets an explicit null parent and IT an empty Field. The LikelyOwners test treats both as
// top level.
Area subject(std::string id, std::string name, Field<std::string> parent = {}, std::vector<std::string> owners = {}) {
  Area a;
  a.id = std::move(id);
  a.companyId = "c_1";
  a.name = std::move(name);
  a.parentId = std::move(parent);
  if (!owners.empty()) a.ownerId = owners.front();
  a.ownerIds = std::move(owners);
  return a;
}

// Sales (with Leads inside), IT, and the catch-all "Everything else".
std::vector<Area> company() {
  // p_b owns both the catch-all and Sales, which gives p_b the highest likelyOwners score.
  Area catchAll = subject("a_else", "Everything else", {}, {"p_sort", "p_b"});
  catchAll.catchAll = true;
  return {subject("a_sales", "Sales", nullptr, {"p_b", "p_c"}), subject("a_leads", "Leads", "a_sales", {"p_c"}),
          subject("a_it", "IT", {}, {"p_d"}), catchAll};
}

Person person(std::string id) {
  Person p;
  p.id = std::move(id);
  p.companyId = "c_1";
  return p;
}

std::vector<Person> people() {
  Person collaborator = person("p_col");
  collaborator.membershipKind = MembershipKind::collaborator;
  Person gone = person("p_gone");
  gone.deactivatedAt = "2025-01-01T00:00:00.000Z";
  Person admin = person("p_admin");
  admin.isAdmin = true;
  return {person("p_s"), person("p_sort"), person("p_b"), person("p_c"), person("p_d"), person("p_m"),
          collaborator, gone, admin};
}

// A held item sent by p_s, in needs_routing with no subject. It carries an AI suggestion with one
// HistoryOwner: p_c, claimed, count 2.
Item heldItem(std::string name, Nullable<std::string> parent = std::nullopt) {
  Item i;
  i.id = "i_1";
  i.companyId = "c_1";
  i.senderId = "p_s";
  i.state = ItemState::needs_routing;
  SubjectSuggestion s;
  s.name = std::move(name);
  s.parentId = std::move(parent);
  s.source = SuggestionSource::ai;
  s.owners = std::vector<HistoryOwner>{{"p_c", OwnerBasis::claimed, 2, {}}};
  i.suggestedSubject = s;
  return i;
}

}  // namespace

// Worked rows: leading and trailing punctuation and spaces are stripped, inner punctuation is
// kept, white space collapses to single spaces, and only the first letter is upper-cased. Four
// words, digits only, punctuation only and the empty string are refused. 32 characters pass and 33
// do not.
TEST(SubjectNames, CleanSuggestionName) {
  struct Row {
    std::string raw;
    std::optional<std::string> clean;
  };
  const Row rows[] = {
      {"  printers!! ", "Printers"},
      {"the--printer", "The--printer"},
      {"-& + returns & refunds +-", "Returns & refunds"},
      {"e\u0301cole", "\u00c9cole"},              // composed before anything else
      {"\u00dfstra\u00dfe", "SSstra\u00dfe"},     // upper-casing may lengthen
      {"sales\u200bteam", "Sales team"},          // a format character is a space
      {"\u00fcber\tden   fluss", "\u00dcber den fluss"},
      {"a b c", "A b c"},
      {"a b c d", std::nullopt},
      {"123 456", std::nullopt},
      {"!!!", std::nullopt},
      {"", std::nullopt},
      {std::string(32, 'x'), std::string("X") + std::string(31, 'x')},
      {std::string(33, 'x'), std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(cleanSuggestionName(row.raw, host()), row.clean) << row.raw;
  // The raw variant takes a JSON value and refuses anything that is not a string, such as a
  // number.
  EXPECT_EQ(cleanRawSuggestionName(json::Value(42), host()), std::nullopt);
  EXPECT_EQ(cleanRawSuggestionName(json::Value("hr"), host()), "Hr");
}

TEST(SubjectNames, Similarity) {
  struct Row {
    const char* a;
    const char* b;
    bool similar;
  };
  const Row rows[] = {
      {"Invoices", "Invoice", true},          // naive singulars meet
      {"INVOICES", "invoices", true},
      {"Website", "Website and shop", true},  // whole words inside the longer name
      {"Web", "Website and shop", false},     // too short to count as inside
      {"Shop", "Webshop", false},             // not a whole word
      {"Payroll", "Payrol", true},            // one edit
      {"Payroll", "Paypal", false},
      {"Recruitment", "Recruitmnet", true},   // two edits allowed from nine characters
      {"Marketing", "Marketers", false},      // three edits
      {"IT", "It", true},
      {"!!", "!!", false},                    // empty normal forms are never similar
  };
  for (const Row& row : rows) EXPECT_EQ(similarSubjectNames(row.a, row.b, host()), row.similar) << row.a << " / " << row.b;
  // Worked words: "invoices" and "stores" lose "es", and "companies" loses "ies". "tax" and "bus"
  // stay whole.
  EXPECT_EQ(naiveSingular("invoices companies stores"), "invoic compan stor");
  EXPECT_EQ(naiveSingular("tax bus"), "tax bus");
}

// Name and parent arrive as JSON values, so a name or parent that is not a string is refused, not
// converted.
TEST(Suggestions, ValidSuggestion) {
  auto areas = company();
  auto valid = [&](json::Value name, json::Value parent) {
    return validSuggestion(name, parent, areas, SuggestionSource::ai, host());
  };
  EXPECT_EQ(valid("Misc stuff", nullptr), std::nullopt);        // all words generic
  EXPECT_EQ(valid("Everything else", nullptr), std::nullopt);   // the catch-all's name
  EXPECT_EQ(valid("Sonstiges", nullptr), std::nullopt);
  EXPECT_EQ(valid("N/A", nullptr), std::nullopt);
  // The accepted name comes back cleaned, with its first letter upper-cased.
  ASSERT_TRUE(valid("stuff for hiring", nullptr));
  EXPECT_EQ(valid("stuff for hiring", nullptr)->name, "Stuff for hiring");
  EXPECT_EQ(valid("Sales team", nullptr), std::nullopt);        // similar to Sales
  EXPECT_TRUE(valid("Sale", nullptr));                           // four letters: too short to compare
  EXPECT_EQ(valid(7, nullptr), std::nullopt);

  // Sales, which already has a child, is accepted as parent, and the suggestion keeps its AI
  // source. An empty string means top level. A non-string parent is refused.
  auto nested = valid("Partners", "a_sales");
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->parentId, "a_sales");
  EXPECT_EQ(nested->source, SuggestionSource::ai);
  EXPECT_EQ(valid("Partners", "")->parentId, std::nullopt);
  EXPECT_EQ(valid("Partners", "a_it"), std::nullopt);    // a leaf never becomes a parent
  EXPECT_EQ(valid("Partners", "a_else"), std::nullopt);  // nor the catch-all
  EXPECT_EQ(valid("Partners", "a_nope"), std::nullopt);
  EXPECT_EQ(valid("Partners", 3), std::nullopt);

  // An archived subject no longer blocks its name.
  areas[2].archivedAt = "2025-01-01T00:00:00.000Z";
  // areas[2] is IT. Once it is archived, "It", which the Similarity rows count as similar to IT,
  // is accepted.
  EXPECT_TRUE(valid("It", nullptr));
}

// The body's whole words, split on any white space, are matched against the table for the given
// language, with English as the fallback. The table's name in that language is returned, unless an
// existing subject has a similar name.
TEST(Suggestions, KeywordTable) {
  auto areas = company();
  auto name = [&](std::string_view body, std::string_view lang, const std::vector<Area>& in) {
    auto s = basicSuggestion(body, lang, in, host());
    return s ? s->name : std::string("-");
  };
  EXPECT_EQ(name("The website shows the old invoices", "en", areas), "Website");
  EXPECT_EQ(name("Unpaid INVOICE from March", "sv", areas), "Fakturor");
  EXPECT_EQ(name("Unpaid invoice", "tr", areas), "Invoices");          // unknown language: English
  EXPECT_EQ(name("Our landing\n  page is slow", "de", areas), "Website");  // any run of white space
  EXPECT_EQ(name("Two websites", "en", areas), "-");                  // not a whole word
  EXPECT_EQ(name("Fix wi-fi", "fr", areas), "Informatique");
  EXPECT_EQ(name("Nothing to see", "en", areas), "-");
  EXPECT_EQ(basicSuggestion("a bug", "en", areas, host())->source, SuggestionSource::basic);
  // The first matching row decides; a similar existing subject means no suggestion.
  auto withWebSite = areas;
  // A "Web site" subject blocks the Website suggestion, and the later invoice words in the same
  // body do not yield Invoices instead.
  withWebSite.push_back(subject("a_web", "Web site"));
  EXPECT_EQ(name("The website shows the old invoices", "en", withWebSite), "-");
  // IT already exists.
  EXPECT_EQ(name("My laptop is broken", "en", areas), "-");
}

TEST(Suggestions, LiveSuggestionAndOffer) {
  auto areas = company();
  auto all = people();
  Item held = heldItem("Partners", "a_sales");
  auto live = liveSuggestion(held, areas, host());
  ASSERT_TRUE(live);
  // The live suggestion keeps the owners stored on the item.
  EXPECT_EQ(live->owners, held.suggestedSubject->owners);

  // The sender gets the held item's offer. parentPath names the parent subject, and catchAllName
  // stays empty because the item is not in the catch-all.
  auto offer = suggestionOffer(held, areas, all, "p_s", host());
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->role, SuggestionRole::sender);
  EXPECT_EQ(offer->parentPath, "Sales");
  EXPECT_EQ(offer->catchAllName, std::nullopt);
  EXPECT_EQ(suggestionOffer(held, areas, all, "p_m", host()), std::nullopt);  // neither sender nor holder
  EXPECT_EQ(suggestionOffer(held, areas, all, "p_col", host()), std::nullopt);

  // Sitting in the catch-all: its holders sort it.
  Item inCatchAll = heldItem("Partners");
  inCatchAll.state = ItemState::open;
  inCatchAll.areaId = "a_else";
  inCatchAll.eligibleOwnerIds = std::vector<std::string>{"p_sort", "p_b"};
  auto sorter = suggestionOffer(inCatchAll, areas, all, "p_sort", host());
  ASSERT_TRUE(sorter);
  EXPECT_EQ(sorter->role, SuggestionRole::sorter);
  EXPECT_EQ(sorter->catchAllName, "Everything else");
  EXPECT_EQ(sorter->parentPath, std::nullopt);
  EXPECT_EQ(suggestionOffer(inCatchAll, areas, all, "p_s", host()), std::nullopt);  // the sender is no holder now
  // Giving the item an owner other than p_sort ends p_sort's offer.
  inCatchAll.ownerId = "p_b";
  EXPECT_EQ(suggestionOffer(inCatchAll, areas, all, "p_sort", host()), std::nullopt);

  // Work in an ordinary subject, or closed work, shows no suggestion.
  Item routed = heldItem("Partners");
  routed.state = ItemState::open;
  routed.areaId = "a_it";
  EXPECT_EQ(liveSuggestion(routed, areas, host()), std::nullopt);
  inCatchAll.state = ItemState::done;
  EXPECT_EQ(liveSuggestion(inCatchAll, areas, host()), std::nullopt);
  // Somebody made the subject meanwhile.
  areas.push_back(subject("a_partners", "Partner", "a_sales"));
  EXPECT_EQ(liveSuggestion(held, areas, host()), std::nullopt);
}

// Without an item the plan is to wait. A held item's suggestion rests on its parent subject.
// Sorted catch-all work rests on "root" and lands on the catch-all. Work with a subject and no
// suggestion lands on that subject, and work with neither waits.
TEST(Suggestions, JourneyPlan) {
  auto areas = company();
  auto all = people();
  EXPECT_EQ(journeyPlan(nullptr, areas, std::nullopt).kind, JourneyPlan::Kind::wait);
  Item held = heldItem("Partners", "a_sales");
  auto plan = journeyPlan(&held, areas, suggestionOffer(held, areas, all, "p_s", host()));
  EXPECT_EQ(plan.kind, JourneyPlan::Kind::suggest);
  EXPECT_EQ(plan.restOn, "a_sales");
  EXPECT_EQ(plan.landOn, std::nullopt);
  EXPECT_EQ(plan.name, "Partners");

  Item sorted = heldItem("Partners");
  sorted.state = ItemState::open;
  sorted.areaId = "a_else";
  sorted.ownerId = "p_sort";
  plan = journeyPlan(&sorted, areas, suggestionOffer(sorted, areas, all, "p_sort", host()));
  EXPECT_EQ(plan.restOn, "root");
  EXPECT_EQ(plan.landOn, "a_else");

  Item routed = heldItem("x");
  routed.suggestedSubject = Field<SubjectSuggestion>();
  routed.areaId = "a_it";
  plan = journeyPlan(&routed, areas, std::nullopt);
  EXPECT_EQ(plan.kind, JourneyPlan::Kind::land);
  EXPECT_EQ(plan.target, "a_it");
  routed.areaId.reset();
  EXPECT_EQ(journeyPlan(&routed, areas, std::nullopt).kind, JourneyPlan::Kind::wait);
}

// At top level, owners of every top-level subject score, with the catch-all counting twice, and
// the asking person is left out. For p_m, p_d ties with p_c yet is dropped, so these calls return
// at most three names. Under Sales only Leads is scored.
TEST(Suggestions, LikelyOwners) {
  auto areas = company();
  auto all = people();
  SuggestionOffer top;
  top.suggestion.name = "Partners";
  // Top level: the catch-all counts twice, then Sales, then IT; me excluded.
  EXPECT_EQ(likelyOwners(top, areas, all, "p_sort"), (std::vector<std::string>{"p_b", "p_c", "p_d"}));
  // p_b scores 3 (catch-all and Sales); p_sort 2; then p_c.
  EXPECT_EQ(likelyOwners(top, areas, all, "p_m"), (std::vector<std::string>{"p_b", "p_sort", "p_c"}));
  SuggestionOffer inSales = top;
  inSales.suggestion.parentId = "a_sales";
  // Only Leads is nearby; the admin fills up, collaborators and former colleagues never.
  areas[1].ownerIds = std::vector<std::string>{"p_c", "p_col", "p_gone"};
  EXPECT_EQ(likelyOwners(inSales, areas, all, "p_m"), (std::vector<std::string>{"p_c", "p_admin"}));
  // me yields the asking person, person yields the named id, and nobody yields no owners.
  EXPECT_EQ(ownerIdsFor({OwnerChoice::Kind::me, ""}, "p_m"), std::vector<std::string>{"p_m"});
  EXPECT_EQ(ownerIdsFor({OwnerChoice::Kind::person, "p_c"}, "p_m"), std::vector<std::string>{"p_c"});
  EXPECT_TRUE(ownerIdsFor({OwnerChoice::Kind::nobody, ""}, "p_m").empty());
}

TEST(Suggestions, HistoryOwners) {
  constexpr std::int64_t now = 1741608000000;
  const std::string recent = formatInstant(now - 86'400'000);
  auto makeItem = [&](std::string id, std::string body, std::string created, ItemState state = ItemState::done) {
    Item i;
    i.id = std::move(id);
    i.companyId = "c_1";
    i.senderId = "p_s";
    i.body = std::move(body);
    i.state = state;
    i.createdAt = std::move(created);
    return i;
  };
  auto makeEvent = [&](std::string itemId, std::string actor, EventKind kind) {
    ItemEvent e;
    e.itemId = std::move(itemId);
    e.actorId = std::move(actor);
    e.kind = kind;
    e.createdAt = recent;
    return e;
  };
  Item privateOne = makeItem("i_p", "printer jam", recent);
  privateOne.visibility = Visibility::private_;
  Item fyi = makeItem("i_f", "printer note", recent);
  fyi.type = ItemType::fyi;
  // i_old was created 91 days before now, privateOne is private and fyi has type fyi. p_m's only
  // events are on these, on unfinished i_3 and on unrelated i_x, and the expected list leaves p_m
  // out.
  std::vector<Item> items = {makeItem("i_1", "printer jam", recent), makeItem("i_2", "printer toner", recent),
                             makeItem("i_3", "printer again", recent, ItemState::open),
                             makeItem("i_old", "printer", formatInstant(now - 91LL * 86'400'000)), privateOne, fyi,
                             makeItem("i_x", "coffee", recent)};
  std::vector<ItemEvent> events = {
      makeEvent("i_1", "p_d", EventKind::closed), makeEvent("i_2", "p_d", EventKind::closed),
      makeEvent("i_3", "p_d", EventKind::claimed),                          // p_d: finished 2, claimed 1
      makeEvent("i_1", "p_c", EventKind::claimed), makeEvent("i_2", "p_c", EventKind::reply),  // p_c: 2 items
      makeEvent("i_1", "p_b", EventKind::reply), makeEvent("i_3", "p_b", EventKind::claimed),  // p_b: 2 items
      makeEvent("i_3", "p_m", EventKind::closed),                           // not done: counts nothing
      makeEvent("i_1", "p_s", EventKind::reply), makeEvent("i_2", "p_s", EventKind::reply),  // the sender
      makeEvent("i_1", "p_col", EventKind::claimed), makeEvent("i_2", "p_col", EventKind::claimed),
      makeEvent("i_p", "p_m", EventKind::claimed), makeEvent("i_f", "p_m", EventKind::claimed),
      makeEvent("i_old", "p_m", EventKind::claimed), makeEvent("i_x", "p_m", EventKind::claimed)};
  // Any body containing "printer" counts as similar, so i_x never does.
  auto similar = [](std::string_view, std::string_view body) { return body.find("printer") != std::string_view::npos; };

  // p_d's two closings of done items give basis finished with count 2. The sender p_s and the
  // collaborator p_col, despite events on two items each, are absent.
  auto owners = historyOwnersFrom("printer", items, events, people(), now, "", similar, host());
  ASSERT_EQ(owners.size(), 3u);
  EXPECT_EQ(owners[0].personId, "p_d");
  EXPECT_EQ(owners[0].basis, OwnerBasis::finished);
  EXPECT_EQ(owners[0].count, 2);
  // Same totals and counts: by person id. A tie between kinds goes to claimed before answered.
  EXPECT_EQ(owners[1].personId, "p_b");
  EXPECT_EQ(owners[1].basis, OwnerBasis::claimed);
  EXPECT_EQ(owners[2].personId, "p_c");
  EXPECT_EQ(owners[2].count, 1);

  // Excluding one of three similar items leaves too little evidence for most.
  auto fewer = historyOwnersFrom("printer", items, events, people(), now, "i_3", similar, host());
  ASSERT_EQ(fewer.size(), 2u);
  EXPECT_EQ(fewer[0].personId, "p_d");
  EXPECT_EQ(fewer[1].personId, "p_c");
  // One similar item is no basis at all.
  std::vector<Item> one = {items[0]};
  EXPECT_TRUE(historyOwnersFrom("printer", one, events, people(), now, "", similar, host()).empty());
}
