// Search over the readable workspace and the excerpts of its posts.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/frame/avatar.hpp"
#include "veltrin/frame/search.hpp"

using namespace veltrin;
using namespace veltrin::frame;
using namespace veltrin::store::testing;

namespace {

// Keeps the posts in result order, so each comparison also checks how the search ranked them.
std::vector<std::string> postIds(const SearchResults& r) {
  std::vector<std::string> out;
  for (const auto& p : r.posts) out.push_back(p.id);
  return out;
}

// Starts from company() and edits copies: the first item mentions Boxes and the warehouse, and the
// second moves to one unit after a day ago. i_3 shares no words with them but is owned by p_bo and
// lies in a_1. The second person becomes Bodil Öberg beside a deactivated Bodil Gone. a_1 becomes
// Warehouse, with a live child Returns and an archived Old warehouse.
store::State workspace() {
  store::State s = company();
  std::vector<domain::Item> items = *s.items;
  items[0].body = "Order new Boxes for the warehouse";
  items[1].body = "Quarterly numbers";
  items[1].createdAt = at(-kDay + 1);
  auto third = item("i_3", "a_1", "p_me");
  third.body = "Nothing in common";
  third.ownerId = "p_bo";
  items.push_back(third);
  s.items = store::share(items);
  std::vector<domain::Person> people = *s.people;
  people[1].name = "Bodil Öberg";
  auto gone = person("p_gone");
  gone.name = "Bodil Gone";
  gone.deactivatedAt = at(-kDay);
  people.push_back(gone);
  s.people = store::share(people);
  std::vector<domain::Area> areas = *s.areas;
  areas[0].name = "Warehouse";
  auto child = area("a_3", "p_me");
  child.name = "Returns";
  child.parentId = "a_1";
  areas.push_back(child);
  auto archived = area("a_4", "p_me");
  archived.name = "Old warehouse";
  archived.archivedAt = at(-kDay);
  areas.push_back(archived);
  s.areas = store::share(areas);
  return s;
}

TEST(Search, MatchesPostsSubjectsAndPeopleCaseInsensitively) {
  const Host& host = defaultHost();
  store::State s = workspace();
  // Leading and trailing spaces are dropped and case is ignored, so "  boxes " finds Boxes in i_1
  // only.
  SearchResults boxes = search(host, s, "  boxes ", {});
  EXPECT_EQ(postIds(boxes), std::vector<std::string>{"i_1"});

  // Subject path, owner name and reply text all find their posts; newest first.
  SearchResults ware = search(host, s, "WAREHOUSE", {"i_3"});
  // i_1 matches by body and by subject; i_3 matches only through a_1, now named Warehouse. i_3 is
  // still listed even though the second argument names it.
  EXPECT_EQ(postIds(ware), (std::vector<std::string>{"i_1", "i_3"}));
  // Posts named in the second argument come back flagged hidden rather than being dropped.
  EXPECT_TRUE(ware.posts[1].hidden);
  ASSERT_EQ(ware.subjects.size(), 2u);  // the archived one is left out
  EXPECT_EQ(ware.subjects[0].path, "Warehouse");
  // A child's path joins the parent and child names with a right-pointing angle quotation mark
  // between spaces.
  EXPECT_EQ(ware.subjects[1].path, "Warehouse \u203A Returns");

  // p_bo sent i_1 and i_2 and owns i_3.
  EXPECT_EQ(postIds(search(host, s, "öberg", {})), (std::vector<std::string>{"i_2", "i_1", "i_3"}));
  // No body edited above holds "hello", so i_2 is found through data that company() already gives
  // it.
  EXPECT_EQ(postIds(search(host, s, "hello", {})), std::vector<std::string>{"i_2"});

  // Both Bodil Öberg and the deactivated Bodil Gone contain the word, but only the active p_bo is
  // offered.
  SearchResults bodil = search(host, s, "bodil", {});
  ASSERT_EQ(bodil.people.size(), 1u);
  EXPECT_EQ(bodil.people[0].id, "p_bo");
  // A query of spaces trims to empty and yields nothing of any kind.
  EXPECT_EQ(search(host, s, "   ", {}).total(), 0u);
}

TEST(Search, ExcerptsCutAroundALateMatch) {
  std::string early(70, 'a');
  // The 75-character text fits whole, so neither end is marked cut.
  Excerpt whole = excerptAround(early + "match", 70);
  EXPECT_FALSE(whole.cutStart);
  EXPECT_FALSE(whole.cutEnd);

  std::string body = std::string(100, 'x') + "match" + std::string(200, 'y');
  // With the match at 100, the window of EXCERPT_LENGTH characters starts at 65, which puts the
  // match at offset 35 with text left on both sides.
  Excerpt cut = excerptAround(body, 100);
  EXPECT_TRUE(cut.cutStart);
  EXPECT_TRUE(cut.cutEnd);
  EXPECT_EQ(cut.text.size(), EXCERPT_LENGTH);
  EXPECT_EQ(cut.text.substr(35, 5), "match");

  // npos means no match, so the excerpt starts at the beginning and only the end is cut.
  Excerpt elsewhere = excerptAround(std::string(200, 'z'), std::string::npos);
  EXPECT_FALSE(elsewhere.cutStart);
  EXPECT_TRUE(elsewhere.cutEnd);

  // Characters, not bytes.
  std::string wide = std::string(90, 'a') + "ééééé" + "match";
  // Each é takes two bytes in UTF-8, so "match" starts at byte 100 but is reported at character
  // 95.
  EXPECT_EQ(findFolded(defaultHost(), wide, "match"), 95u);
  // Counting in characters, 95 − 35 puts the start at 60, inside the run of a's, so the first 30
  // characters are all a's.
  EXPECT_EQ(excerptAround(wide, 95).text.substr(0, 30), std::string(30, 'a'));
  // Lower-casing that changes the length still finds the right place.
  EXPECT_EQ(findFolded(defaultHost(), "\u0130stanbul office", "office"), 9u);
  // A needle absent from the text gives npos.
  EXPECT_EQ(findFolded(defaultHost(), "abc", "zzz"), std::string::npos);
}

TEST(Avatar, InitialsAndHue) {
  // Only the first two words count, each giving its upper-cased first letter.
  EXPECT_EQ(avatarInitials("ada lovelace byron"), "AL");
  // Surrounding spaces are ignored, and a two-byte letter is upper-cased as one character.
  EXPECT_EQ(avatarInitials("  émile  "), "É");
  // Empty or blank names fall back to a question mark.
  EXPECT_EQ(avatarInitials(""), "?");
  EXPECT_EQ(avatarInitials("   "), "?");
  // h = h*31 + code: "p_1" = ((112*31)+95)*31+49 = 110626 → 2.
  EXPECT_EQ(avatarHue("p_1"), 2u);
  // The hash of an empty id stays 0.
  EXPECT_EQ(avatarHue(""), 0u);
  std::uint32_t h = 0;
  // Recomputes the hash in 32-bit unsigned arithmetic, so the long id wraps, and expects the hue
  // to be that wrapped value modulo 8.
  for (char c : std::string("a-rather-long-person-identifier-that-overflows")) h = h * 31 + static_cast<unsigned char>(c);
  EXPECT_EQ(avatarHue("a-rather-long-person-identifier-that-overflows"), h % 8);
}

}  // namespace
