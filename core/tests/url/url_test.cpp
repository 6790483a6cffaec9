#include <gtest/gtest.h>

#include "veltrin/url.hpp"

using namespace veltrin;

namespace {

struct HrefCase {
  const char* input;
  const char* href;  // nullptr: the parse fails
};

}  // namespace

// Expected answers are what a conforming browser parser gives for each input.
TEST(UrlParse, SerialisesLikeABrowser) {
  const HrefCase cases[] = {
      {"https://Example.COM/a/../b/./c?x=1#frag", "https://example.com/b/c?x=1#frag"},
      {"http://example.com:80/", "http://example.com/"},
      {"https://example.com:443", "https://example.com/"},
      {"https://example.com:8443/x", "https://example.com:8443/x"},
      {"http://user:pa ss@host.com/", "http://user:pa%20ss@host.com/"},
      {"https://ex%41mple.com/", "https://example.com/"},
      {"https://bücher.de/straße", "https://xn--bcher-kva.de/stra%C3%9Fe"},
      {"https://xn--bcher-kva.de/", "https://xn--bcher-kva.de/"},
      {"https://xn--abc.com/", nullptr},
      {"http://[::1]:8080/", "http://[::1]:8080/"},
      {"http://[2001:db8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]/"},
      {"http://[1:0:2:3:4:5:6:7]/", "http://[1:0:2:3:4:5:6:7]/"},  // one zero piece stays as it is
      {"http://[1:0:0:2:0:0:3:4]/", "http://[1::2:0:0:3:4]/"},     // of two equal runs, the first
      {"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://192.168.0.257/", nullptr},
      {"http://1.2.3.4.5/", nullptr},
      {"http://foo.09/", nullptr},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"file:///C:/Windows/../x", "file:///C:/x"},
      {"file://localhost/etc/passwd", "file:///etc/passwd"},
      {"file:c|/x", "file:///c:/x"},
      {"foo://", "foo://"},
      {"foo://host/path?q#f", "foo://host/path?q#f"},
      {"foo:/.//x", "foo:/.//x"},
      {"web+demo:/.//not-a-host/", "web+demo:/.//not-a-host/"},
      {"https://", nullptr},
      {"https:///example.com", "https://example.com/"},
      {"http:\\\\example.com\\path", "http://example.com/path"},
      {"https://example.com/a b?c d#e f", "https://example.com/a%20b?c%20d#e%20f"},
      {"https://example.com/?q='x'", "https://example.com/?q=%27x%27"},
      {"http://a.b/%2e%2E/c", "http://a.b/c"},
      {"https://ÄÖÜ.com", "https://xn--4ca0bs.com/"},
      {"https://example.com./", "https://example.com./"},
      {"https://ex ample.com", nullptr},
      {"https://exa%20mple.com", nullptr},
      {"http://example.com:99999", nullptr},
      {"http://example.com:8a", nullptr},
      {"https://日本語.jp", "https://xn--wgv71a119e.jp/"},
      {"https://faß.de", "https://xn--fa-hia.de/"},
      {"https://x.com/^{}`|", "https://x.com/%5E%7B%7D%60|"},
      {"https://a^b:c^d@x.com/", "https://a%5Eb:c%5Ed@x.com/"},
      {"foo://x/^", "foo://x/%5E"},
      {"foo:^", "foo:^"},  // an opaque path keeps it
      {"relative/path", nullptr},
      {"  https://trim.example/  ", "https://trim.example/"},
      {"https://a@b@c.com/", "https://a%40b@c.com/"},
      {"sc: x ?y", "sc: x ?y"},
      {"https://www.example.com/path(with)parens", "https://www.example.com/path(with)parens"},
      {"https://[::1", nullptr},
      {"http://1.2.3.0x10", "http://1.2.3.16/"},
      {"http://%F0%9F%98%80.com", "http://xn--e28h.com/"},
      {"https://example.com/ü?ü#ü", "https://example.com/%C3%BC?%C3%BC#%C3%BC"},
      {"https://ＥＸＡＭＰＬＥ．com", "https://example.com/"},
      {"http://a..b/", "http://a..b/"},
      {"http://./", "http://./"},
      {"http://0/", "http://0.0.0.0/"},
      {"http://4294967296/", nullptr},
      {"http://999999999999/", nullptr},
  };
  for (const auto& c : cases) {
    auto got = url::parse(c.input);
    if (c.href == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.input << " parsed as " << got->href;
    } else {
      ASSERT_TRUE(got.has_value()) << c.input << ": " << got.error();
      EXPECT_EQ(got->href, c.href) << c.input;
    }
  }
}

TEST(UrlParse, SplitsIntoComponents) {
  auto u = url::parse("https://User:Pw@Bücher.example:8443/a/b?q=1#top");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->scheme, "https");
  EXPECT_EQ(u->username, "User");
  EXPECT_EQ(u->password, "Pw");
  EXPECT_EQ(u->host, "xn--bcher-kva.example");
  EXPECT_EQ(u->hostKind, url::HostKind::domain);
  EXPECT_EQ(u->port, 8443);
  EXPECT_EQ(u->path, "/a/b");
  EXPECT_EQ(u->query, "q=1");
  EXPECT_EQ(u->fragment, "top");
  EXPECT_EQ(u->hrefWithoutFragment(), "https://User:Pw@xn--bcher-kva.example:8443/a/b?q=1");

  auto v6 = url::parse("http://[::1]:80/");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "[::1]");
  EXPECT_EQ(v6->hostKind, url::HostKind::ipv6);
  EXPECT_FALSE(v6->port.has_value());  // the scheme's default is dropped

  auto v4 = url::parse("http://0x7f.1/");
  ASSERT_TRUE(v4);
  EXPECT_EQ(v4->host, "127.0.0.1");
  EXPECT_EQ(v4->hostKind, url::HostKind::ipv4);

  auto mail = url::parse("mailto:a@b.c");
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->hostKind, url::HostKind::none);
  EXPECT_EQ(mail->path, "a@b.c");
  EXPECT_FALSE(mail->query.has_value());

  auto opaque = url::parse("foo://Host/x");
  ASSERT_TRUE(opaque);
  EXPECT_EQ(opaque->hostKind, url::HostKind::opaque);
  EXPECT_EQ(opaque->host, "Host");  // not lower-cased: only special schemes have domains

  auto file = url::parse("file:///tmp/x");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->hostKind, url::HostKind::empty);

  auto emptyQuery = url::parse("https://a.example/?#");
  ASSERT_TRUE(emptyQuery);
  EXPECT_EQ(emptyQuery->query, "");
  EXPECT_EQ(emptyQuery->fragment, "");
  EXPECT_EQ(emptyQuery->hrefWithoutFragment(), "https://a.example/?");
}

// Hosts where UTS #46 as addresses use it departs from plain normalisation
// and punycode. Natively ICU answers; the same table runs through the page's
// host in the differential fixture (core/tests/fixtures/links.jsonl).
TEST(UrlParse, InternationalDomainsByUts46) {
  const HrefCase cases[] = {
      {"https://\u0378.net/", nullptr},           // unassigned
      {"https://a\u2488com/", nullptr},           // DIGIT ONE FULL STOP is disallowed, not "1."
      {"https://look\u206Bout.net/", nullptr},    // a format control, disallowed
      {"https://\u0300a.com/", nullptr},          // a label may not start with a combining mark
      {"https://a\u200Db.com/", nullptr},         // joiners only in their contexts
      {"https://a\u200Cb.com/", nullptr},
      {"https://\u0915\u094D\u200C\u0937.com/", "https://xn--11b2ezcs70k.com/"},  // ZWNJ after a virama
      {"https://a\u05D0.com/", nullptr},          // the bidi rule
      {"https://1\u05D0.com/", nullptr},
      {"https://\u05D0\u05D1.com/", "https://xn--4dbc.com/"},
      {"https://\u05D0\u200C.com/", nullptr},
      {"https://\u03A3\u0391\u03A3.com/", "https://xn--mxa9ab.com/"},  // capital sigma is sigma
      {"https://\u03C2.gr/", "https://xn--3xa.gr/"},                    // final sigma stays
      {"https://fa\u00DF.de/", "https://xn--fa-hia.de/"},
      {"https://\u2168.com/", "https://ix.com/"},
      {"https://\u210C.com/", "https://h.com/"},
      {"https://\u0130.com/", "https://xn--i-9bb.com/"},
      {"https://a\u00ADb.com/", "https://ab.com/"},  // ignored
      {"https://\u200B.com/", "https://.com/"},
      {"https://\u0600.com/", nullptr},
      {"https://\uFFFC.com/", nullptr},
      {"https://a\uFF0Fb.com/", nullptr},  // maps to "/", which a domain may not hold
      {"https://\uFF11\uFF12\uFF17.0.0.1/", "https://127.0.0.1/"},
      {"https://xn--ls8h.la/", "https://xn--ls8h.la/"},
      {"https://XN--LS8H.la/", "https://xn--ls8h.la/"},
      {"https://xn--nxa.com/", "https://xn--nxa.com/"},
      {"https://xn--abc.com/", nullptr},
      {"https://xn--a.com/", nullptr},
      {"https://xn--.com/", nullptr},
      {"https://xn--abc-.com/", nullptr},        // decodes to ASCII only
      {"https://xn--xn--ls8h-.com/", nullptr},
      {"https://xn--a-ecp.ru/", nullptr},        // decodes to a label that is not valid
      {"https://ab--cd.com/", "https://ab--cd.com/"},
      {"https://-a-.com/", "https://-a-.com/"},
      {"https://\u00FC-.com/", "https://xn----dha.com/"},  // hyphens are not checked
  };
  for (const auto& c : cases) {
    auto got = url::parse(c.input);
    if (c.href == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.input << " parsed as " << got->href;
    } else {
      ASSERT_TRUE(got.has_value()) << c.input << ": " << got.error();
      EXPECT_EQ(got->href, c.href) << c.input;
    }
  }
}

TEST(UrlParse, DomainsRefusedOrMapped) {
  for (const char* bad : {"https://xn--a.com/", "https://xn--/", "http://exa<mple.com",
                          "http://%zz.com", "http://a%00b.com", "http://\xff.com", "https://[1:2:3]/"})
    EXPECT_FALSE(url::parse(bad)) << bad;
  // Characters the domain mapping ignores disappear.
  EXPECT_EQ(url::parse("http://a\u200Bb.com/")->href, "http://ab.com/");
  EXPECT_EQ(url::parse("http://\u00AD.com/")->href, "http://.com/");
}
