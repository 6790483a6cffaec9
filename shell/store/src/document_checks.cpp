#include "document_checks.hpp"

#include <array>

namespace veltrin::shell::store {

std::expected<json::Value, std::string> checkDocument(std::string_view text) {
  if (text.size() > kMaxDocumentBytes) return std::unexpected(std::string("The local store exceeds its size limit."));
  auto parsed = json::parse(text);
  if (!parsed) return std::unexpected(std::string("The local store is not valid JSON."));

  static constexpr std::array<std::string_view, 5> kArrays = {"items", "events", "people", "areas", "pending"};
  const json::Object* object = parsed->asObject();
  bool complete = object != nullptr;
  if (complete) {
    // Only a number written without fraction or exponent is an integer.
    const json::Value* version = object->find("version");
    complete = version != nullptr && version->isInteger();
    for (std::string_view name : kArrays) {
      const json::Value* member = object->find(name);
      complete = complete && member != nullptr && member->isArray();
    }
  }
  if (!complete) return std::unexpected(std::string("The local store is incomplete. Previous data was preserved."));
  return std::move(*parsed);
}

bool requestsPrivacyCleanup(const json::Value& document) {
  const json::Value* flag = document.get("privacyCleanupPending");
  return flag != nullptr && flag->isBool() && *flag->asBool();
}

}  // namespace veltrin::shell::store
