#include <gtest/gtest.h>

#include "veltrin/links/links.hpp"

using namespace veltrin;
using namespace veltrin::links;

namespace {

struct Expected {
  std::size_t start;
  std::string text;
  std::optional<std::string> href;
};

void expectLinks(std::string_view body, const std::vector<Expected>& expected) {
  auto found = findWebsiteLinks(body, defaultHost());
  ASSERT_EQ(found.size(), expected.size()) << body;
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].start, expected[i].start) << body;
    EXPECT_EQ(found[i].text, expected[i].text) << body;
    EXPECT_EQ(found[i].href, expected[i].href) << body;
  }
}

}  // namespace

TEST(TrimWebsite, PunctuationThenUnbalancedBrackets) {
  EXPECT_EQ(trimWebsite("example.com."), "example.com");
  EXPECT_EQ(trimWebsite("example.com?!"), "example.com");
  EXPECT_EQ(trimWebsite("example.com)"), "example.com");
  EXPECT_EQ(trimWebsite("en.site.org/Foo_(bar)"), "en.site.org/Foo_(bar)");
  EXPECT_EQ(trimWebsite("a.com/x]]"), "a.com/x");
  EXPECT_EQ(trimWebsite("a.com/{x}}"), "a.com/{x}");
  // Punctuation is not trimmed again after a bracket goes.
  EXPECT_EQ(trimWebsite("example.com.)"), "example.com.");
  EXPECT_EQ(trimWebsite("(example.com)."), "(example.com)");
}

TEST(WebsiteHref, OnlyHttpAddressesWithoutCredentials) {
  const Host& host = defaultHost();
  EXPECT_EQ(websiteHref("HTTPS://Example.COM", host), "https://example.com/");
  EXPECT_EQ(websiteHref("http://bücher.de/a b", host), "http://xn--bcher-kva.de/a%20b");
  EXPECT_EQ(websiteHref("ftp://example.com", host), std::nullopt);
  EXPECT_EQ(websiteHref("javascript:alert(1)", host), std::nullopt);
  EXPECT_EQ(websiteHref("https://user@example.com", host), std::nullopt);
  EXPECT_EQ(websiteHref("https://:pw@example.com", host), std::nullopt);
  EXPECT_EQ(websiteHref("example.com", host), std::nullopt);
  EXPECT_EQ(websiteHref("https://exa mple.com", host), std::nullopt);
}

TEST(FindWebsiteLinks, CommonTextLinks) {
  expectLinks("See example.com.", {{4, "example.com", "https://example.com/"}});
  expectLinks("(example.com)", {{1, "example.com", "https://example.com/"}});
  expectLinks("Go to https://Shop.example.se/cart?id=4#top, then www.test.org",
              {{6, "https://Shop.example.se/cart?id=4#top", "https://shop.example.se/cart?id=4#top"},
               {50, "www.test.org", "https://www.test.org/"}});
  expectLinks("ports: example.com:8080/x and a.example.org:443",
              {{7, "example.com:8080/x", "https://example.com:8080/x"},
               {30, "a.example.org:443", "https://a.example.org/"}});
  expectLinks("\"quoted.com\" <angle.net> [square.io] {curly.dev} “curly.se”",
              {{1, "quoted.com", "https://quoted.com/"},
               {14, "angle.net", "https://angle.net/"},
               {26, "square.io", "https://square.io/"},
               {38, "curly.dev", "https://curly.dev/"},
               {50, "curly.se", "https://curly.se/"}});
  expectLinks("Shop at example.co.za or www.gov.bd", {{8, "example.co.za", "https://example.co.za/"},
                                                      {25, "www.gov.bd", "https://www.gov.bd/"}});
  expectLinks("Internationalised: bücher.de", {{19, "bücher.de", "https://xn--bcher-kva.de/"}});
  expectLinks("Upper case: WWW.EXAMPLE.COM/Path", {{12, "WWW.EXAMPLE.COM/Path", "https://www.example.com/Path"}});
}

TEST(FindWebsiteLinks, NotEmailsPathsFilesOrVersions) {
  expectLinks("mail anna@example.com or anna.berg@example.com", {});
  expectLinks("open c:\\temp\\x or share.example.com\\docs", {});
  expectLinks("edit README.md and build.sh, run main.py", {});
  expectLinks("but www.readme.md is a site", {{4, "www.readme.md", "https://www.readme.md/"}});
  expectLinks("https://notes.md is explicit", {{0, "https://notes.md", "https://notes.md/"}});
  expectLinks("version 1.2.3 and 10.0.0.1 and foo.notatld and a.b", {});
  expectLinks("ftp://example.com mailto:x@example.com file:///etc/passwd", {});
  // A candidate starts only after a boundary, never inside a word.
  expectLinks("snake_case.com and x(b.com", {{21, "b.com", "https://b.com/"}});
}

TEST(FindWebsiteLinks, CredentialsGiveNoHref) {
  expectLinks("https://user:secret@example.com/x", {{0, "https://user:secret@example.com/x", std::nullopt}});
  EXPECT_EQ(firstWebsiteHref("https://user:secret@example.com then example.org", defaultHost()), std::nullopt);
}

TEST(FindWebsiteLinks, StartCountsUtf16CodeUnits) {
  // "😀" is two UTF-16 code units (four UTF-8 bytes); "é" is one (two bytes).
  expectLinks("😀é example.com", {{4, "example.com", "https://example.com/"}});
}

TEST(FirstWebsiteHref, FirstLinkWithoutFragment) {
  const Host& host = defaultHost();
  EXPECT_EQ(firstWebsiteHref("read https://a.example.com/doc#part-2 and b.org", host),
            "https://a.example.com/doc");
  EXPECT_EQ(firstWebsiteHref("nothing here", host), std::nullopt);
}

TEST(FindWebsiteLinks, LongTextWithoutSpacesIsReadOnce) {
  // Quadratic rescanning of these would take hours; one pass takes milliseconds.
  std::string word(4'000'000, 'a');
  EXPECT_TRUE(findWebsiteLinks(word, defaultHost()).empty());
  std::string dotted;
  for (int i = 0; i < 500'000; ++i) dotted += "ab.";
  EXPECT_TRUE(findWebsiteLinks(dotted, defaultHost()).empty());
  std::string brackets;
  for (int i = 0; i < 500'000; ++i) brackets += "(a-b";
  EXPECT_TRUE(findWebsiteLinks(brackets + " example.com", defaultHost()).size() == 1);
}

TEST(WebsiteTlds, GeneratedSetInAsciiForm) {
  EXPECT_TRUE(isWebsiteTld("com"));
  EXPECT_TRUE(isWebsiteTld("se"));
  EXPECT_TRUE(isWebsiteTld("xn--p1ai"));  // .рф
  // Countries whose list entries all have two labels or more (co.za, *.ck).
  for (const char* country : {"za", "ck", "bd", "er", "fk", "jm", "kh", "mm", "np", "pg"})
    EXPECT_TRUE(isWebsiteTld(country)) << country;
  EXPECT_FALSE(isWebsiteTld("notatld"));
  EXPECT_FALSE(isWebsiteTld("COM"));  // callers lower-case first
  EXPECT_TRUE(isFileLikeTld("md"));
  EXPECT_FALSE(isFileLikeTld("com"));
  EXPECT_TRUE(websiteTldsVersion().starts_with("publicsuffix "));
}
