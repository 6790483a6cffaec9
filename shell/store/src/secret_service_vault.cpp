// libsecret's convenience calls (secret_password_lookup and friends) answer
// "nothing found" for an item in a locked collection, and would ask the
// person to unlock it through a prompt. Both are wrong for a store that must
// tell a missing key from a locked one, so this works with the search and
// item calls directly: it searches locked and unlocked items alike and
// refuses, without prompting, whenever anything it needs is locked.
#include <string>
#include <utility>

#include <libsecret/secret.h>

#include "credential_vault.hpp"

namespace veltrin::shell::store {
namespace {

const SecretSchema kSchema = {
    "com.veltrin.SecureStorage",
    // Match by service and account alone, so that an item made by another
    // Secret Service client with the same two attributes is the same item.
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() { g_clear_error(&error); }
};

struct Attributes {
  GHashTable* table;
  Attributes(std::string_view service, std::string_view account)
      : table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free)) {
    g_hash_table_insert(table, g_strdup("service"), g_strndup(service.data(), service.size()));
    g_hash_table_insert(table, g_strdup("account"), g_strndup(account.data(), account.size()));
  }
  ~Attributes() { g_hash_table_unref(table); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
};

struct ItemList {
  GList* items = nullptr;
  ItemList() = default;
  ItemList(ItemList&& other) noexcept : items(std::exchange(other.items, nullptr)) {}
  ItemList& operator=(ItemList&&) = delete;
  ItemList(const ItemList&) = delete;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

// A reference to the shared connection to the service, with a session for
// moving secrets.
struct ServiceRef {
  SecretService* service = nullptr;
  ~ServiceRef() {
    if (service != nullptr) g_object_unref(service);
  }
};

std::expected<void, VaultFailure> openService(ServiceRef& ref) {
  ErrorHolder e;
  ref.service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &e.error);
  if (ref.service == nullptr) return std::unexpected(VaultFailure::unavailable);
  return {};
}

// Whether the collection new items go to is locked (or cannot be asked).
// Some services hide the items of a locked collection from a search, so an
// empty search only means "missing" when this is false.
bool defaultCollectionLocked(SecretService* service) {
  ErrorHolder e;
  SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_NONE, nullptr, &e.error);
  if (e.error != nullptr) return true;
  if (collection == nullptr) return false;  // no default collection yet: nothing can be in it
  const bool locked = secret_collection_get_locked(collection);
  g_object_unref(collection);
  return locked;
}

// Every item with the two attributes, locked or not; an empty list only
// when the item is truly missing.
std::expected<ItemList, VaultFailure> findItems(SecretService* service, std::string_view serviceName,
                                                std::string_view account) {
  Attributes attributes(serviceName, account);
  ErrorHolder e;
  ItemList found;
  // Secrets of unlocked items come with the answer, saving a round trip.
  found.items = secret_service_search_sync(service, &kSchema, attributes.table,
                                           static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                           nullptr, &e.error);
  if (e.error != nullptr) return std::unexpected(VaultFailure::refused);
  if (found.items == nullptr && defaultCollectionLocked(service)) return std::unexpected(VaultFailure::refused);
  return found;
}

}  // namespace

std::expected<std::optional<SecretBytes>, VaultFailure> SecretServiceVault::read(std::string_view serviceName,
                                                                                 std::string_view account) {
  ServiceRef ref;
  if (auto opened = openService(ref); !opened) return std::unexpected(opened.error());
  auto found = findItems(ref.service, serviceName, account);
  if (!found) return std::unexpected(found.error());
  if (found->items == nullptr) return std::optional<SecretBytes>{};
  auto* item = static_cast<SecretItem*>(found->items->data);
  if (secret_item_get_locked(item)) return std::unexpected(VaultFailure::refused);
  SecretValue* value = secret_item_get_secret(item);
  if (value == nullptr) {
    ErrorHolder e;
    if (!secret_item_load_secret_sync(item, nullptr, &e.error)) return std::unexpected(VaultFailure::refused);
    value = secret_item_get_secret(item);
  }
  if (value == nullptr) return std::unexpected(VaultFailure::refused);
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  SecretBytes secret(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes), length));
  secret_value_unref(value);  // libsecret wipes its own copy
  return std::optional<SecretBytes>(std::move(secret));
}

std::expected<void, VaultFailure> SecretServiceVault::write(std::string_view serviceName, std::string_view account,
                                                            std::string_view secret, SecretKind kind) {
  ServiceRef ref;
  if (auto opened = openService(ref); !opened) return std::unexpected(opened.error());
  Attributes attributes(serviceName, account);
  SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()),
                                        kind == SecretKind::text ? "text/plain" : "application/octet-stream");
  const std::string label = kind == SecretKind::text ? "Veltrin session" : "Veltrin storage key";
  ErrorHolder e;
  // Storing replaces an item with the same attributes in the collection; it
  // fails (rather than prompts) when the collection is locked.
  const gboolean stored = secret_service_store_sync(ref.service, &kSchema, attributes.table,
                                                    SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr,
                                                    &e.error);
  secret_value_unref(value);
  if (!stored) return std::unexpected(VaultFailure::refused);
  return {};
}

std::expected<void, VaultFailure> SecretServiceVault::remove(std::string_view serviceName, std::string_view account) {
  ServiceRef ref;
  if (auto opened = openService(ref); !opened) return std::unexpected(opened.error());
  auto found = findItems(ref.service, serviceName, account);
  if (!found) return std::unexpected(found.error());
  for (GList* node = found->items; node != nullptr; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    if (secret_item_get_locked(item)) return std::unexpected(VaultFailure::refused);
    ErrorHolder e;
    if (!secret_item_delete_sync(item, nullptr, &e.error)) return std::unexpected(VaultFailure::refused);
  }
  return {};
}

}  // namespace veltrin::shell::store
