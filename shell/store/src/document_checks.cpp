// A document can be 128 MiB and is checked up to three times per write, but
// the checks only need a yes or no and the kinds of a few top-level members.
// Building the whole JSON tree for that costs about 30 ms per MiB, so the
// document is walked once without building anything, by the same grammar
// and limits as veltrin::json::parse (nesting, UTF-8, number range). The
// rare document whose top-level names use escapes is handed to the full
// parser, which decodes names exactly as everything else reads them.
#include "document_checks.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "veltrin/json.hpp"

namespace veltrin::shell::store {
namespace {

const std::string kTooLarge = "The local store exceeds its size limit.";
const std::string kNotJson = "The local store is not valid JSON.";
const std::string kIncomplete = "The local store is incomplete. Previous data was preserved.";

enum class Kind { none, integer, otherNumber, string, array, object, trueValue, falseValue, null };

// The top-level members the checks look at, in this order.
constexpr std::array<std::string_view, 7> kTracked = {"version", "items",   "events", "people",
                                                      "areas",   "pending", "privacyCleanupPending"};

struct Walk {
  bool valid = false;
  bool topLevelObject = false;
  bool escapedTopLevelName = false;
  std::array<Kind, kTracked.size()> members{};  // the last occurrence wins, as in the parser
};

class Walker {
public:
  explicit Walker(std::string_view text) : s_(text) {}

  Walk run() {
    Walk walk;
    skipSpace();
    walk.topLevelObject = pos_ < s_.size() && s_[pos_] == '{';
    Kind kind;
    walk.valid = value(0, kind, walk.topLevelObject ? &walk : nullptr);
    skipSpace();
    walk.valid = walk.valid && pos_ == s_.size();
    return walk;
  }

private:
  static constexpr int kMaxDepth = 512;
  std::string_view s_;
  std::size_t pos_ = 0;

  void skipSpace() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // `top` is set only for the document's own object: its members are noted.
  bool value(int depth, Kind& kind, Walk* top) {
    if (depth > kMaxDepth || pos_ >= s_.size()) return false;
    switch (s_[pos_]) {
      case '{': kind = Kind::object; return object(depth, top);
      case '[': kind = Kind::array; return array(depth);
      case '"': {
        kind = Kind::string;
        bool escaped;
        return string(escaped);
      }
      case 't': kind = Kind::trueValue; return literal("true");
      case 'f': kind = Kind::falseValue; return literal("false");
      case 'n': kind = Kind::null; return literal("null");
      default: return number(kind);
    }
  }

  bool object(int depth, Walk* top) {
    ++pos_;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '"') return false;
      const std::size_t nameStart = pos_ + 1;
      bool escaped;
      if (!string(escaped)) return false;
      const std::string_view name = s_.substr(nameStart, pos_ - 1 - nameStart);
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') return false;
      ++pos_;
      skipSpace();
      Kind kind;
      if (!value(depth + 1, kind, nullptr)) return false;
      if (top != nullptr) {
        top->escapedTopLevelName = top->escapedTopLevelName || escaped;
        for (std::size_t i = 0; i < kTracked.size(); ++i) {
          if (name == kTracked[i]) top->members[i] = kind;
        }
      }
      skipSpace();
      if (pos_ >= s_.size()) return false;
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return false;
    }
  }

  bool array(int depth) {
    ++pos_;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      skipSpace();
      Kind kind;
      if (!value(depth + 1, kind, nullptr)) return false;
      skipSpace();
      if (pos_ >= s_.size()) return false;
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return false;
    }
  }

  bool hex4() {
    if (pos_ + 4 > s_.size()) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
  }

  // Length of the valid UTF-8 sequence at pos_ (no overlong forms, no
  // surrogates, nothing above U+10FFFF), or 0.
  std::size_t utf8Length() const {
    const auto b = static_cast<unsigned char>(s_[pos_]);
    std::size_t n;
    std::uint32_t min;
    if ((b & 0xE0) == 0xC0) {
      n = 2;
      min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
      min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
      min = 0x10000;
    } else {
      return 0;
    }
    if (pos_ + n > s_.size()) return 0;
    std::uint32_t cp = b & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) {
      const auto c = static_cast<unsigned char>(s_[pos_ + i]);
      if ((c & 0xC0) != 0x80) return 0;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
  }

  // Whether any of the eight bytes ends a plain run inside a string: a
  // quote, a backslash, a control character or a non-ASCII byte.
  static bool blockNeedsLook(std::uint64_t x) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
    return (x & kHigh) != 0 || hasZero(x ^ (kOnes * '"')) || hasZero(x ^ (kOnes * '\\')) ||
           (((x - kOnes * 0x20) & ~x & kHigh) != 0);
  }

  bool string(bool& escaped) {
    escaped = false;
    ++pos_;
    for (;;) {
      // Text is most of a document: skip plain runs eight bytes at a time.
      while (pos_ + 8 <= s_.size()) {
        std::uint64_t block;
        std::memcpy(&block, s_.data() + pos_, 8);
        if (blockNeedsLook(block)) break;
        pos_ += 8;
      }
      while (pos_ < s_.size()) {
        const auto c = static_cast<unsigned char>(s_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++pos_;
      }
      if (pos_ >= s_.size()) return false;
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const std::size_t n = utf8Length();
        if (n == 0) return false;
        pos_ += n;
        continue;
      }
      escaped = true;
      if (++pos_ >= s_.size()) return false;
      switch (s_[pos_++]) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
        case 'u':
          if (!hex4()) return false;
          break;
        default: return false;
      }
    }
  }

  bool number(Kind& kind) {
    const std::size_t start = pos_;
    bool integral = true;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    if (pos_ >= s_.size()) return false;
    if (s_[pos_] == '0') {
      ++pos_;
    } else if (s_[pos_] >= '1' && s_[pos_] <= '9') {
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    } else {
      return false;
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      integral = false;
      const std::size_t digits = ++pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      if (pos_ == digits) return false;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      integral = false;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      const std::size_t digits = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      if (pos_ == digits) return false;
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    if (integral) {
      std::int64_t ignored;
      auto [end, error] = std::from_chars(first, last, ignored);
      if (error == std::errc() && end == last) {
        kind = Kind::integer;
        return true;
      }
    }
    // As the parser: anything else must be a finite double.
    kind = Kind::otherNumber;
    const std::string copy(first, last);
    return std::isfinite(std::strtod(copy.c_str(), nullptr));
  }
};

std::expected<DocumentShape, std::string> shapeFromTree(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::unexpected(kNotJson);
  const json::Object* object = parsed->asObject();
  bool complete = object != nullptr;
  if (complete) {
    const json::Value* version = object->find("version");
    complete = version != nullptr && version->isInteger();
    for (std::size_t i = 1; i <= 5; ++i) {
      const json::Value* member = object->find(kTracked[i]);
      complete = complete && member != nullptr && member->isArray();
    }
  }
  if (!complete) return std::unexpected(kIncomplete);
  const json::Value* flag = object->find("privacyCleanupPending");
  return DocumentShape{flag != nullptr && flag->isBool() && *flag->asBool()};
}

}  // namespace

std::expected<DocumentShape, std::string> checkDocument(std::string_view text) {
  if (text.size() > kMaxDocumentBytes) return std::unexpected(kTooLarge);
  const Walk walk = Walker(text).run();
  if (!walk.valid) return std::unexpected(kNotJson);
  if (walk.escapedTopLevelName) return shapeFromTree(text);
  bool complete = walk.topLevelObject && walk.members[0] == Kind::integer;
  for (std::size_t i = 1; i <= 5; ++i) complete = complete && walk.members[i] == Kind::array;
  if (!complete) return std::unexpected(kIncomplete);
  return DocumentShape{walk.members[6] == Kind::trueValue};
}

}  // namespace veltrin::shell::store
