/*
 * Checks and shifts the mention ranges of reply drafts. Every body and mention text is first
 * turned into UTF-16 code units, so positions are counted the way the page counts them. `intact`
 * decides whether one mention's text still sits exactly at its range. `intactMentions` keeps the
 * intact ones against a single body. `carriedMentions` first shifts ranges across an edit, found
 * as the common start and end of the old and new text, and then applies the same check.
 */
#include "mentions.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace veltrin::store {

namespace {

// UTF-8 to UTF-16 code units; invalid bytes count as U+FFFD like the page's
// decoder does.
std::u16string utf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Any byte that does not start a complete sequence becomes U+FFFD and advances one byte.
    // Example: "é" (two bytes) gives one unit, while a four-byte emoji gives two.
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 6 && i + 1 < s.size()) cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), len = 2;
    else if ((c >> 4) == 14 && i + 2 < s.size())
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), len = 3;
    else if ((c >> 3) == 30 && i + 3 < s.size())
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F), len = 4;
    i += len;
    // Code points above the BMP become a surrogate pair. Example: U+1F600 minus 0x10000 is 0xF600,
    // which gives 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// A missing key, a non-number, or a number `asInteger` does not yield all give nullopt.
std::optional<std::int64_t> position(const json::Value& m, std::string_view key) {
  const json::Value* v = m.get(key);
  return v && v->isNumber() ? v->asInteger() : std::nullopt;
}

// Matching with compare means the range length must equal the text's length. Example: in body "hi
// @Ana", start 3, end 7 and text "@Ana" pass; end 6 fails.
bool intact(const json::Value& m, const std::u16string& body) {
  auto start = position(m, "start"), end = position(m, "end");
  const json::Value* text = m.get("text");
  if (!start || !end || !text || !text->isString()) return false;
  std::u16string t = utf16(*text->asString());
  if (t.empty() || t[0] != u'@') return false;
  if (*start < 0 || *end < *start || static_cast<std::size_t>(*end) > body.size()) return false;
  return body.compare(static_cast<std::size_t>(*start), static_cast<std::size_t>(*end - *start), t) == 0;
}

}  // namespace

// A non-array input yields an empty array. The body is converted once and every mention is checked
// against it.
json::Value intactMentions(const json::Value& mentions, std::string_view body) {
  const json::Array* list = mentions.asArray();
  if (!list) return json::Array{};
  std::u16string b = utf16(body);
  json::Array out;
  for (const auto& m : *list)
    if (intact(m, b)) out.push_back(m);
  return out;
}

json::Value carriedMentions(const json::Value& mentions, std::string_view before, std::string_view after) {
  const json::Array* list = mentions.asArray();
  if (!list) return json::Array{};
  std::u16string a = utf16(before), b = utf16(after);
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix is capped at the length left after the prefix in both texts, so the two never
  // overlap. Example: "x @Ana" → "yx @Ana" gives prefix 0, suffix 6, delta +1 and tailStart 0, so
  // a mention at 2..6 moves to 3..7.
  while (suffix < a.size() - prefix && suffix < b.size() - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  const auto delta = static_cast<std::int64_t>(b.size()) - static_cast<std::int64_t>(a.size());
  const auto tailStart = static_cast<std::int64_t>(a.size() - suffix);
  json::Array out;
  for (const auto& m : *list) {
    auto start = position(m, "start"), end = position(m, "end");
    if (!start || !end || !m.isObject()) continue;
    json::Value moved = m;
    if (*end <= static_cast<std::int64_t>(prefix)) {
      // stays in place
    } else if (*start >= tailStart) {
      moved.asObject()->set("start", static_cast<long long>(*start + delta));
      moved.asObject()->set("end", static_cast<long long>(*end + delta));
    } else {
      // A mention that overlaps the edited middle is dropped rather than guessed at.
      continue;
    }
    // The final check still drops a shifted or unmoved mention whose text no longer matches at its
    // range.
    if (intact(moved, b)) out.push_back(std::move(moved));
  }
  return out;
}

}  // namespace veltrin::store
