/*
 * Reads request input for the API handlers: the body as a JSON object, one query value with
 * percent-decoding, and single typed members of a body. The member readers treat absent and null
 * alike as "not given" and turn a wrong type into a `MemberError` sentence naming the key.
 * `isClientId` checks ids made by clients.
 */
#include "api_support.hpp"

#include <algorithm>

namespace veltrin::service {

std::expected<json::Object, std::string> objectBody(const Request& request) {
  std::string_view body = request.body();
  // A body of only whitespace reads as the empty object, not as a parse error.
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return json::Object{};
  auto value = json::parse(body);
  // Invalid JSON and a valid non-object get different sentences.
  if (!value) return std::unexpected(std::string("The request body is not valid JSON."));
  if (!value->isObject()) return std::unexpected(std::string("The request body must be a JSON object."));
  return std::move(*value->asObject());
}

// Example: "a%20b+c" decodes to "a b c". Decoded bytes are not checked, so any byte, including
// NUL, can come out.
std::optional<std::string> percentDecode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A '%' needs two characters after it; "%4" at the end of the text gives nullopt.
      if (i + 2 >= text.size()) return std::nullopt;
      int high = hex(text[i + 1]);
      int low = hex(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Returns the first pair whose raw name equals `key`; names are not decoded, so an encoded name
// never matches. A bare "since" with no '=' yields the empty string. Example:
// "/sync?a=1&since=5#x" gives "5".
std::optional<std::string> queryValue(std::string_view target, std::string_view key) {
  std::size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    std::size_t eq = pair.find('=');
    std::string_view name = pair.substr(0, eq);
    if (name == key) return percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

namespace {

// Builds sentences such as "`areaId` must be a text."
MemberError wrongType(std::string_view key, std::string_view what) {
  return MemberError{"`" + std::string(key) + "` must be " + std::string(what) + "."};
}

}  // namespace

std::expected<std::optional<std::string>, MemberError> optionalText(const json::Object& body, std::string_view key) {
  const json::Value* v = body.find(key);
  // A null member reads the same as a missing one.
  if (!v || v->isNull()) return std::optional<std::string>{};
  if (!v->asString()) return std::unexpected(wrongType(key, "a text"));
  return std::optional<std::string>(*v->asString());
}

std::expected<std::string, MemberError> requiredText(const json::Object& body, std::string_view key) {
  const json::Value* v = body.find(key);
  // Missing, null and non-text values all get the same wrong-type sentence.
  if (!v || !v->asString()) return std::unexpected(wrongType(key, "a text"));
  return *v->asString();
}

std::expected<std::optional<bool>, MemberError> optionalBool(const json::Object& body, std::string_view key) {
  const json::Value* v = body.find(key);
  if (!v || v->isNull()) return std::optional<bool>{};
  if (!v->isBool()) return std::unexpected(wrongType(key, "true or false"));
  return v->asBool();
}

std::expected<std::optional<std::int64_t>, MemberError> optionalInteger(const json::Object& body,
                                                                       std::string_view key) {
  const json::Value* v = body.find(key);
  if (!v || v->isNull()) return std::optional<std::int64_t>{};
  auto n = v->asInteger();
  if (!n) return std::unexpected(wrongType(key, "a whole number"));
  return n;
}

// One non-text element rejects the whole list. An empty array gives an empty list, not an absent
// one; `setOwners` then falls back to its single `ownerId`.
std::expected<std::optional<std::vector<std::string>>, MemberError> optionalTextList(const json::Object& body,
                                                                                    std::string_view key) {
  const json::Value* v = body.find(key);
  if (!v || v->isNull()) return std::optional<std::vector<std::string>>{};
  const json::Array* array = v->asArray();
  if (!array) return std::unexpected(wrongType(key, "a list of texts"));
  std::vector<std::string> out;
  for (const json::Value& e : *array) {
    if (!e.asString()) return std::unexpected(wrongType(key, "a list of texts"));
    out.push_back(*e.asString());
  }
  return std::optional<std::vector<std::string>>(std::move(out));
}

bool isClientId(std::string_view id) {
  // Only ASCII letters, digits, '_' and '-' are accepted, matched by explicit ranges rather than
  // locale-aware character classes.
  return !id.empty() && id.size() <= 120 && std::ranges::all_of(id, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace veltrin::service
