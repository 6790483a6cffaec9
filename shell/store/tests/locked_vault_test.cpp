// With the keyring's collection locked, nothing may be read as "missing":
// the store refuses with the unlock sentence (and makes no key over existing
// files), the session vault refuses rather than answering "signed out".
// This binary runs in a private session of its own (see store_test_main.cpp),
// because locking the keyring would disturb tests running beside it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <libsecret/secret.h>

#include "session_vault.hpp"
#include "storage_namespace.hpp"
#include "store_test_support.hpp"

namespace veltrin::shell::store::testing {
namespace {

// Unlocking normally asks the person through a prompt; the test session has
// nobody to ask, so this hands the keyring its password directly, over the
// daemon's own interface for that, in a plain (unencrypted) session on the
// private bus.
bool unlockWithPassword() {
  const char* password = std::getenv("VELTRIN_TEST_KEYRING_PASSWORD");
  if (password == nullptr) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) return false;
  bool done = false;
  GVariant* opened = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
      g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, &error);
  if (opened != nullptr) {
    GVariant* output = nullptr;
    const gchar* session = nullptr;
    g_variant_get(opened, "(v&o)", &output, &session);
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::strlen(password), 1), "text/plain");
    GVariant* unlocked = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
        g_variant_new("(o@(oayays))", "/org/freedesktop/secrets/collection/login", secret), nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    done = unlocked != nullptr;
    if (unlocked != nullptr) g_variant_unref(unlocked);
    g_variant_unref(output);
    g_variant_unref(opened);
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return done;
}

bool setDefaultCollectionLocked(bool locked) {
  if (!locked) return unlockWithPassword();
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (service == nullptr) return false;
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  bool done = false;
  if (collection != nullptr) {
    GList* objects = g_list_append(nullptr, collection);
    done = secret_service_lock_sync(service, objects, nullptr, nullptr, &error) == 1;
    g_list_free(objects);
    g_object_unref(collection);
  }
  g_clear_error(&error);
  g_object_unref(service);
  return done;
}

class LockedVaultTest : public StoreTest {
protected:
  ~LockedVaultTest() override { setDefaultCollectionLocked(false); }
};

TEST_F(LockedVaultTest, LockedCollectionIsNeverTakenForAMissingItem) {
  const std::string session = "https://api.example.test/" + ns;
  const std::string unused = newNamespace();
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  ASSERT_TRUE(writeStore(env(), ns, document(2)).has_value());
  ASSERT_TRUE(writeSession(vault, session, "token").has_value());
  const auto before = snapshot(ns);

  ASSERT_TRUE(setDefaultCollectionLocked(true));
  const std::string unlock = "Unlock the OS credential vault to access Veltrin. Existing files were preserved.";
  EXPECT_EQ(readStore(env(), ns).error(), unlock);
  EXPECT_EQ(writeStore(env(), ns, document(3)).error(), unlock);
  EXPECT_EQ(snapshot(ns), before);
  // A namespace without files: the read needs no key; a first write cannot
  // tell whether a key exists, so it makes none.
  auto empty = readStore(env(), unused);
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->value.has_value());
  EXPECT_EQ(writeStore(env(), unused, document(1)).error(), unlock);
  EXPECT_FALSE(exists(folderOf(unused)));

  EXPECT_EQ(readSession(vault, session).error(), "Unlock the OS credential vault to sign in.");
  EXPECT_EQ(readSession(vault, session + "#sign-ins-v1").error(), "Unlock the OS credential vault to sign in.")
      << "a missing item in a locked collection read as signed out";
  EXPECT_EQ(writeSession(vault, session, "other").error(), "The session could not be saved in the OS credential vault.");
  EXPECT_EQ(deleteSession(vault, session).error(), "The session could not be removed from the OS credential vault.");

  ASSERT_TRUE(setDefaultCollectionLocked(false));
  EXPECT_EQ(readStore(env(), ns)->value, document(2));
  EXPECT_EQ(readSession(vault, session).value(), "token");
  EXPECT_TRUE(deleteSession(vault, session).has_value());
}

}  // namespace
}  // namespace veltrin::shell::store::testing
