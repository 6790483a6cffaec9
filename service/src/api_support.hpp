// Small helpers every API handler uses: reading a JSON body and the query,
// and checking the types of members with one readable sentence per fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <veltrin/json.hpp>

#include "http_types.hpp"

namespace veltrin::service {

// A JSON object body, or the sentence that says why it is not one. A bodiless
// POST reads as the empty object.
std::expected<json::Object, std::string> objectBody(const Request& request);

// The decoded value of `key` in the request's query, if present.
std::optional<std::string> queryValue(std::string_view target, std::string_view key);

// Percent-decoding of one query component ('+' is a space); nullopt for a
// malformed escape.
std::optional<std::string> percentDecode(std::string_view text);

// Member readers: nullopt when absent; an error sentence when of another type.
struct MemberError {
  std::string sentence;
};
std::expected<std::optional<std::string>, MemberError> optionalText(const json::Object& body, std::string_view key);
std::expected<std::string, MemberError> requiredText(const json::Object& body, std::string_view key);
std::expected<std::optional<bool>, MemberError> optionalBool(const json::Object& body, std::string_view key);
std::expected<std::optional<std::int64_t>, MemberError> optionalInteger(const json::Object& body,
                                                                       std::string_view key);
std::expected<std::optional<std::vector<std::string>>, MemberError> optionalTextList(const json::Object& body,
                                                                                    std::string_view key);

// A client-made id: 1 to 120 characters of letters, digits, '_' and '-'.
bool isClientId(std::string_view id);

}  // namespace veltrin::service
