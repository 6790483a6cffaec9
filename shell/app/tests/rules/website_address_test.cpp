// open_website's checks, before anything reaches the browser.
#include "website_address.hpp"

#include <gtest/gtest.h>

#include <string>

using veltrin::shell::checkWebsiteAddress;
using veltrin::shell::websiteAddressSentence;

namespace {

struct Accepted {
  const char* address;
  // The normalised text that checkWebsiteAddress is expected to return.
  const char* opened;  // the parser's normalised form
};

// The returned form has the scheme and host lowercased and the default port dropped. An empty path
// becomes "/", a single trailing dot is kept, and a Unicode host becomes its xn-- form.
TEST(OpenWebsite, AcceptsPublicAddressesInTheirNormalisedForm) {
  const Accepted cases[] = {
      {"https://example.com/path/page?q=1&r=two#part", "https://example.com/path/page?q=1&r=two#part"},
      {"https://example.com:443/", "https://example.com/"},  // the default port is dropped, so none is explicit
      {"http://example.com:80/a", "http://example.com/a"},
      {"HTTPS://Example.COM", "https://example.com/"},
      {"https://example.com./", "https://example.com./"},
      {"https://8.8.8.8/", "https://8.8.8.8/"},
      {"https://100.128.0.1/", "https://100.128.0.1/"},      // just above 100.64.0.0/10
      {"https://172.32.0.1/", "https://172.32.0.1/"},        // just above 172.16.0.0/12
      {"https://198.20.0.1/", "https://198.20.0.1/"},        // just above 198.18.0.0/15
      {"https://223.255.255.255/", "https://223.255.255.255/"},
      {"https://[2a00:1450:4001::1]/", "https://[2a00:1450:4001::1]/"},
      {"https://[2400::1]/", "https://[2400::1]/"},
      {"https://xn--bcher-kva.example/", "https://xn--bcher-kva.example/"},
      {"https://bücher.example/", "https://xn--bcher-kva.example/"},
  };
  for (const Accepted& c : cases) {
    auto result = checkWebsiteAddress(c.address);
    // ASSERT stops at the first wrong refusal and prints the checker's sentence.
    ASSERT_TRUE(result.has_value()) << c.address << ": " << result.error();
    EXPECT_EQ(*result, c.opened) << c.address;
  }
}

// IPv6 is accepted only inside 2000::/3, and even there addresses under 2001, 2002 and 3fff are
// refused.
TEST(OpenWebsite, RefusesEveryAddressOutsideThePublicWeb) {
  const std::string tooLong = "https://example.com/" + std::string(2049 - 20, 'a');
  const std::string longest = "https://example.com/" + std::string(2048 - 20, 'a');
  ASSERT_EQ(longest.size(), 2048u);
  EXPECT_TRUE(checkWebsiteAddress(longest).has_value());

  // An explicit port is refused even when it is the other scheme's default, as with http on 443.
  // Local and single-label names stay refused with any number of trailing dots. Other IPv4
  // spellings are judged like dotted ones.
  const std::string refused[] = {
      // text: empty, too long, control characters and Unicode white space anywhere
      "", tooLong, "https://exa mple.com/", "https://example.com/a b", "https://example.com/\t",
      "https://example.com/\x7f", "https://example.com/\u0085", "https://example.com/\u00a0",
      "\u00a0https://example.com/", "https://example.com/\u1680", "https://example.com/\u2003",
      "https://example.com/\u200a", "https://example.com/\u2028", "https://example.com/\u2029",
      "https://example.com/\u202f", "https://example.com/\u205f", "https://example.com/\u3000",
      // not an absolute http(s) URL, or with credentials or an explicit port
      "example.com", "/relative/path", "ftp://example.com/", "javascript:alert(1)", "file:///etc/passwd",
      "mailto:someone@example.com", "https://user@example.com/", "https://:secret@example.com/",
      "https://example.com:8443/", "http://example.com:443/", "https://",
      // names
      "https://localhost/", "https://LOCALHOST./", "https://app.localhost/", "https://printer.local/",
      "https://printer.local./", "https://printer.local../", "https://printer.local.../", "https://db.internal/",
      "https://intranet/", "https://intranet./", "https://a..b/", "https://.com/", "https://example..com/",
      // IPv4 ranges
      "https://0.1.2.3/", "https://10.0.0.1/", "https://10.255.255.255/", "https://127.0.0.1/",
      "https://169.254.169.254/", "https://224.0.0.1/", "https://255.255.255.255/", "https://100.64.0.1/",
      "https://100.127.255.255/", "https://172.16.0.1/", "https://172.31.255.255/", "https://192.0.2.1/",
      "https://192.2.1.1/", "https://192.88.99.1/", "https://192.168.1.1/", "https://198.18.0.1/",
      "https://198.19.255.255/", "https://198.51.100.7/", "https://203.0.113.9/",
      // IPv4 spelled the other ways the URL rules accept, and with trailing dots
      "https://0x7f000001/", "https://2130706433/", "https://10.0.0.1./", "https://10.0.0.1../",
      // IPv6 outside 2000::/3, and 2001, 2002, 3fff
      "https://[::1]/", "https://[::]/", "https://[fe80::1]/", "https://[fc00::1]/", "https://[ff02::1]/",
      "https://[::ffff:8.8.8.8]/", "https://[2001:db8::1]/", "https://[2001:4860::8888]/", "https://[2002::1]/",
      "https://[3fff::1]/", "https://[4000::1]/", "https://[1fff::1]/",
  };
  for (const std::string& address : refused) {
    auto result = checkWebsiteAddress(address);
    // *result is read only when the check wrongly succeeded, so there is a value to print.
    ASSERT_FALSE(result.has_value()) << address << " was accepted as " << *result;
    // Every refusal carries one sentence, so the message never shows which rule matched.
    EXPECT_EQ(result.error(), websiteAddressSentence) << address;
  }
}

}  // namespace
