// The session vault against the real keyring.
#include "session_vault.hpp"
#include "storage_namespace.hpp"
#include "store_test_support.hpp"

namespace veltrin::shell::store::testing {
namespace {

// Counts what reaches the vault, to prove a refusal came before it.
class CountingVault : public CredentialVault {
public:
  // The wrapper holds the inner vault by reference, so it must not outlive it; here it wraps the
  // fixture's vault, which lives for the whole test.
  explicit CountingVault(CredentialVault& inner) : inner_(inner) {}
  // Every read, write and remove adds one, whether or not the inner vault succeeds. A count still
  // at 0 after a refused write proves the refusal came before any vault call.
  int calls = 0;
  std::expected<std::optional<SecretBytes>, VaultFailure> read(std::string_view s, std::string_view a) override {
    ++calls;
    return inner_.read(s, a);
  }
  std::expected<void, VaultFailure> write(std::string_view s, std::string_view a, std::string_view v,
                                          SecretKind k) override {
    ++calls;
    return inner_.write(s, a, v, k);
  }
  std::expected<void, VaultFailure> remove(std::string_view s, std::string_view a) override {
    ++calls;
    return inner_.remove(s, a);
  }

private:
  CredentialVault& inner_;
};

class SessionVaultTest : public ::testing::Test {
protected:
  // Deletes every namespace recorded in used, ignoring failures, so items left by a failing
  // assertion do not linger in the real keyring. Namespaces pushed by hand, like the suffixed one,
  // are removed too.
  ~SessionVaultTest() override {
    for (const std::string& each : used) (void)deleteSession(vault, each);
  }
  std::string fresh() {
    // Each call gives a new namespace under the test URL and records it for the destructor's
    // cleanup.
    used.push_back("https://api.example.test/" + uniqueNamespace());
    return used.back();
  }
  SecretServiceVault vault;
  std::vector<std::string> used;
};

TEST_F(SessionVaultTest, NamespaceNeverWrittenReadsAsSignedOutAndDeletesWithoutComplaint) {
  const std::string ns = fresh();
  auto read = readSession(vault, ns);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_FALSE(read->has_value());
  EXPECT_TRUE(deleteSession(vault, ns).has_value());
}

TEST_F(SessionVaultTest, WrittenValueIsStoredUnderTheSessionAccountAndReplacedAndDeleted) {
  const std::string ns = fresh();
  const std::string session = R"({"token":"tok-1","companyId":"c1","personId":"p1"})";
  ASSERT_TRUE(writeSession(vault, ns, session).has_value());
  // Reads the raw item, bypassing readSession, to pin the layout: service kVaultService, account
  // "session:" followed by the SHA-256 hex of the namespace.
  auto item = vault.read(kVaultService, "session:" + sha256Hex(ns));
  ASSERT_TRUE(item.has_value() && item->has_value());
  EXPECT_EQ((*item)->text(), session);
  EXPECT_EQ(readSession(vault, ns).value(), session);

  ASSERT_TRUE(writeSession(vault, ns, "second").has_value());
  EXPECT_EQ(readSession(vault, ns).value(), "second");
  // An empty value is stored as a present empty string, distinct from nullopt, which means signed
  // out.
  ASSERT_TRUE(writeSession(vault, ns, "").has_value());
  EXPECT_EQ(readSession(vault, ns).value(), std::optional<std::string>(""));

  ASSERT_TRUE(deleteSession(vault, ns).has_value());
  EXPECT_EQ(readSession(vault, ns).value(), std::nullopt);
}

TEST_F(SessionVaultTest, ValueOf2048BytesIsStoredAnd2049AreRefusedBeforeTheVault) {
  const std::string ns = fresh();
  const std::string largest(2048, 's');
  ASSERT_TRUE(writeSession(vault, ns, largest).has_value());
  EXPECT_EQ(readSession(vault, ns).value(), largest);

  CountingVault counting(vault);
  // 2,048 bytes plus one "s" is 2,049 bytes, one over the limit.
  auto refused = writeSession(counting, ns, largest + "s");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "The session is too large for the OS credential vault.");
  EXPECT_EQ(counting.calls, 0);
  // The refused write left the earlier 2,048-byte value untouched.
  EXPECT_EQ(readSession(vault, ns).value(), largest);

  // Multi-byte text counts in bytes.
  std::string accents;
  while (accents.size() < 2048) accents += "é";  // 2 bytes each: exactly 2,048
  ASSERT_TRUE(writeSession(vault, ns, accents).has_value());
  // Adding the one-byte "e" gives 2,049 bytes, so the check counts bytes, not characters.
  EXPECT_EQ(writeSession(counting, ns, accents + "e").error(), "The session is too large for the OS credential vault.");
}

TEST_F(SessionVaultTest, NamespacesThatDifferOnlyInASuffixAreSeparateItems) {
  const std::string current = fresh();
  // The suffixed name hashes to a different account, so it is a separate item and needs its own
  // cleanup entry.
  used.push_back(current + "#sign-ins-v1");
  const std::string signIns = used.back();
  ASSERT_TRUE(writeSession(vault, current, "session").has_value());
  ASSERT_TRUE(writeSession(vault, signIns, "[]").has_value());
  EXPECT_EQ(readSession(vault, current).value(), "session");
  EXPECT_EQ(readSession(vault, signIns).value(), "[]");
  ASSERT_TRUE(deleteSession(vault, signIns).has_value());
  EXPECT_EQ(readSession(vault, current).value(), "session");
}

TEST_F(SessionVaultTest, NamespacesOutsideOneTo2048BytesAreRefused) {
  // Both the empty namespace and one of 2,049 bytes fall outside the allowed range, and all three
  // calls reject them the same way.
  for (const std::string& bad : {std::string(), std::string(2049, 'n')}) {
    EXPECT_EQ(readSession(vault, bad).error(), "Invalid storage namespace.");
    EXPECT_EQ(writeSession(vault, bad, "v").error(), "Invalid storage namespace.");
    EXPECT_EQ(deleteSession(vault, bad).error(), "Invalid storage namespace.");
  }
}

}  // namespace
}  // namespace veltrin::shell::store::testing
