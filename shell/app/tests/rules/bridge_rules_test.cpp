// The bridge's rules: message format, argument checks, capability list,
// deep-link arguments and the link opener's allowed list.
#include "bridge_protocol.hpp"
#include "capabilities.hpp"
#include "deep_links.hpp"
#include "link_opener.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace veltrin::shell;
namespace json = veltrin::json;

namespace {

// A parsed invoke keeps its id, command and args object; an emit keeps its event name.
TEST(BridgeProtocol, ReadsInvokeAndEmitMessages) {
  auto invoke = parseBridgeMessage(R"({"kind":"invoke","id":7,"command":"open_website","args":{"url":"https://a.example/"}})");
  ASSERT_TRUE(invoke.has_value());
  const auto& call = std::get<InvokeMessage>(*invoke);
  EXPECT_EQ(call.id, 7);
  EXPECT_EQ(call.command, "open_website");
  EXPECT_EQ(*call.args.find("url")->asString(), "https://a.example/");

  auto emit = parseBridgeMessage(R"({"kind":"emit","event":"ready","payload":null})");
  ASSERT_TRUE(emit.has_value());
  EXPECT_EQ(std::get<EmitMessage>(*emit).event, "ready");

  // Refused in turn: empty text, a non-object, an invoke without id, an invoke without command,
  // args that are not an object, and an unknown kind.
  for (const char* bad : {"", "[]", R"({"kind":"invoke","command":"x"})", R"({"kind":"invoke","id":1})",
                          R"({"kind":"invoke","id":1,"command":"x","args":"no"})", R"({"kind":"shout"})"})
    EXPECT_FALSE(parseBridgeMessage(bad).has_value()) << bad;
}

TEST(BridgeProtocol, RefusesMissingOrNonTextArgumentsBeforeTheCommandRuns) {
  json::Object text{{"namespace", "veltrin-workspace-v1:a"}, {"value", "{}"}};
  // With both text arguments present there is no error message.
  EXPECT_FALSE(argumentError("secure_store_write", text).has_value());
  EXPECT_FALSE(argumentError("secure_store_read", text).has_value());

  json::Object missingValue{{"namespace", "n"}};
  // The message names the command and the missing argument.
  EXPECT_EQ(*argumentError("secure_session_write", missingValue),
            "The command secure_session_write is missing its argument value.");
  json::Object number{{"url", 5}};
  EXPECT_EQ(*argumentError("open_website", number), "The argument url of open_website must be text.");
  json::Object null{{"namespace", nullptr}};
  // A null value counts as not text.
  EXPECT_TRUE(argumentError("secure_store_clear", null).has_value());
  // Neither an unlisted store command nor a capability name counts as a shell command.
  EXPECT_FALSE(isShellCommand("secure_store_list"));
  EXPECT_FALSE(isShellCommand("window:show"));
}

TEST(BridgeProtocol, AnswersAreScriptsWithQuotedValues) {
  // Each answer is guarded by the page's shell object, so the script does nothing when that object
  // is absent.
  EXPECT_EQ(resolveScript(3, json::Value(nullptr)), "window.__veltrinShell && window.__veltrinShell.resolve(3, null);");
  // Quotes and the newline are escaped, the apostrophe is not, and "</script>" passes through
  // unchanged.
  EXPECT_EQ(rejectScript(4, "It's \"refused\".\n</script>"),
            "window.__veltrinShell && window.__veltrinShell.reject(4, \"It's \\\"refused\\\".\\n</script>\");");
  EXPECT_EQ(eventScript("deep-link", json::Array{"veltrin:x"}),
            "window.__veltrinShell && window.__veltrinShell.event(\"deep-link\", [\"veltrin:x\"]);");
}

TEST(Capabilities, GrantOnlyTheListedOperationsAndOnlyToTheMainWindow) {
  // Each listed operation is granted to "main" and refused to another label, here "probe".
  for (const char* granted : {"window:show", "window:hide", "window:set_focus", "window:set_theme", "window:is_visible",
                              "notification:notify", "notification:is_permission_granted", "deep-link:get_current",
                              "opener:open_url", "process:restart", "event:emit"}) {
    EXPECT_TRUE(isGranted("main", granted)) << granted;
    EXPECT_FALSE(isGranted("probe", granted)) << granted;
  }
  // Names match whole: a bare prefix such as "window" and the empty name are refused.
  for (const char* refused : {"global-shortcut:register", "shell:execute", "window:close", "window:set_position",
                              "window:set_always_on_top", "process:exit", "opener:open_path", "window", ""})
    EXPECT_FALSE(isGranted("main", refused)) << refused;
  // The refusal sentence quotes the operation.
  EXPECT_EQ(notGrantedSentence("shell:execute"), "The operation shell:execute is not allowed for this window.");
}

TEST(DeepLinks, OnlyVeltrinAddressesTravel) {
  // Only arguments whose scheme is veltrin, in any letter case, are kept, and in their order; a
  // bare "veltrin" and "veltrinx:" are dropped.
  const std::vector<std::string> arguments = {"--reload", "veltrin://auth?code=1", "https://example.com/",
                                              "Veltrin:open", "veltrin", "/tmp/file", "veltrinx:no"};
  EXPECT_EQ(deepLinkAddresses(arguments), (std::vector<std::string>{"veltrin://auth?code=1", "Veltrin:open"}));
}

TEST(LinkOpener, OpensOnlyTheAllowedAddresses) {
  // Each allowed address has a fixed host and path, with or without a query; one sign-in path
  // takes a tenant segment such as "common" or "3f2a-tenant".
  const char* allowed[] = {
      "https://accounts.google.com/o/oauth2/v2/auth?client_id=x",
      "https://login.microsoftonline.com/common/oauth2/v2.0/authorize?x=1",
      "https://login.microsoftonline.com/3f2a-tenant/oauth2/v2.0/authorize",
      "https://acme.myshopify.com/admin/oauth/authorize?shop=acme",
      "https://api.veltrin.app/auth/google?next=1",
      "https://api.veltrin.app/auth/microsoft",
      "https://checkout.stripe.com/c/pay/cs_test_1",
      "https://billing.stripe.com/p/session/1",
      "https://veltrin.com/pricing",
      "https://app.veltrin.app/legal/terms.html",
      "https://app.veltrin.app/legal/dpa.html",
      "https://slack.com/oauth/v2/authorize?scope=x",
  };
  for (const char* address : allowed) EXPECT_TRUE(allowedLinkAddress(address).has_value()) << address;

  // Each refused case differs from an allowed form: plain http, another path, a longer host, a
  // missing tenant segment, an allowed host after "@" or a backslash, the bare parent domain, an
  // extra segment, an unlisted page, credentials, a port, an unlisted host, another scheme, and
  // text that is no URL.
  const char* refused[] = {
      "http://accounts.google.com/o/oauth2/v2/auth",        // HTTPS only
      "https://accounts.google.com/signin",                 // another path
      "https://accounts.google.com.evil.example/o/oauth2/v2/auth",
      "https://login.microsoftonline.com/oauth2/v2.0/authorize",  // no tenant segment
      "https://evil.example/@acme.myshopify.com/admin/oauth/authorize",
      "https://evil.example\\@acme.myshopify.com/admin/oauth/authorize",
      "https://myshopify.com/admin/oauth/authorize",
      "https://api.veltrin.app/auth/google/extra",
      "https://app.veltrin.app/legal/other.html",
      "https://user@checkout.stripe.com/",
      "https://checkout.stripe.com:8443/",
      "https://example.com/",
      "mailto:someone@example.com",
      "not a url",
  };
  for (const char* address : refused) EXPECT_FALSE(allowedLinkAddress(address).has_value()) << address;
}

}  // namespace
