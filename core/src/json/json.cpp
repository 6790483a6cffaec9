/*
 * A JSON value model with a parser and a compact serializer. Object keeps members in insertion
 * order in a vector and looks them up linearly. set replaces a value in place, while append adds
 * without checking for repeats. The parser works by recursive descent over a string_view with one
 * position, nests at most 512 levels deep, rejects malformed syntax and invalid UTF-8, and reports
 * a message with the byte offset. Whole numbers that fit int64 parse as integers and all other
 * numbers as doubles. dump writes members in stored order and replaces invalid UTF-8 with U+FFFD.
 * Equality compares numbers by value and objects regardless of member order.
 */
#include "veltrin/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace veltrin::json {

// ---------------------------------------------------------------- Object

Object::Object(std::initializer_list<Member> members) : members_(members) {}

const Value* Object::find(std::string_view key) const {
  for (const auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

Value* Object::find(std::string_view key) {
  for (auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

// An existing key keeps its position with the new value. A new key goes to the end.
void Object::set(std::string key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  members_.emplace_back(std::move(key), std::move(value));
}

// Removes only the first member with the key and reports whether one was found.
bool Object::erase(std::string_view key) {
  for (auto it = members_.begin(); it != members_.end(); ++it) {
    if (it->first == key) {
      members_.erase(it);
      return true;
    }
  }
  return false;
}

// Adds without looking for the key, so the caller must know it is absent or a repeated member
// results.
void Object::append(std::string key, Value value) {
  members_.emplace_back(std::move(key), std::move(value));
}

// Objects compare as sets of members: member order is presentation only.
bool operator==(const Object& a, const Object& b) {
  // Equal sizes plus every member of a found in b with an equal value make the objects equal.
  if (a.size() != b.size()) return false;
  for (const auto& [k, v] : a) {
    const Value* other = b.find(k);
    if (!other || !(*other == v)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- Value

std::optional<bool> Value::asBool() const {
  if (auto* b = std::get_if<bool>(&data_)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> Value::asInteger() const {
  if (auto* i = std::get_if<std::int64_t>(&data_)) return *i;
  if (auto* d = std::get_if<double>(&data_)) {
    if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.007199254740992e15)
      return static_cast<std::int64_t>(*d);
  }
  return std::nullopt;
}

std::optional<double> Value::asNumber() const {
  if (auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&data_)) return *d;
  return std::nullopt;
}

const Value* Value::get(std::string_view key) const {
  if (const Object* o = asObject()) return o->find(key);
  return nullptr;
}

bool operator==(const Value& a, const Value& b) {
  // Any two numbers compare as doubles, so integer 1 equals 1.0. int64 values are converted to
  // double first.
  if (a.isNumber() && b.isNumber()) return *a.asNumber() == *b.asNumber();
  return a.data_ == b.data_;
}

// ---------------------------------------------------------------- parse

namespace {

// value() refuses depth above this. The top-level value is depth 0.
constexpr int kMaxDepth = 512;
// Objects with at least this many members find repeated names through an index.
constexpr std::size_t kIndexFrom = 16;

// Length of the valid UTF-8 sequence at `p`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t p) {
  // Rejects truncated sequences, bad continuation bytes, overlong forms, values above 0x10FFFF and
  // surrogates. For example, C0 80 decodes to 0, below the two-byte minimum 0x80, so it is
  // refused. Lead bytes F5 to F7 pass the mask but decode above 0x10FFFF.
  auto b = static_cast<unsigned char>(s[p]);
  std::size_t n;
  std::uint32_t min;
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) { n = 2; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { n = 3; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { n = 4; min = 0x10000; }
  else return 0;
  if (p + n > s.size()) return 0;
  // The shift leaves only the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  std::uint32_t cp = b & (0xFF >> (n + 1));
  for (std::size_t i = 1; i < n; ++i) {
    auto c = static_cast<unsigned char>(s[p + i]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

class Parser {
public:
  explicit Parser(std::string_view text) : s_(text) {}

  // Whitespace is allowed around the one value. Any other text after it fails, with the offset
  // where that text starts.
  std::expected<Value, ParseError> document() {
    skipSpace();
    auto v = value(0);
    if (!v) return v;
    skipSpace();
    if (pos_ != s_.size()) return fail("unexpected text after the JSON value");
    return v;
  }

private:
  std::string_view s_;
  std::size_t pos_ = 0;

  std::unexpected<ParseError> fail(const char* what) const {
    return std::unexpected(ParseError{std::string(what), pos_});
  }

  void skipSpace() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  // substr clamps at the end of the text, so a word cut short by the end of input simply fails to
  // match.
  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  std::expected<Value, ParseError> value(int depth) {
    if (depth > kMaxDepth) return fail("JSON nested too deeply");
    if (pos_ >= s_.size()) return fail("unexpected end of JSON");
    switch (s_[pos_]) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': {
        std::string str;
        if (auto e = string(str); !e) return std::unexpected(e.error());
        return Value(std::move(str));
      }
      case 't': if (literal("true")) return Value(true); break;
      case 'f': if (literal("false")) return Value(false); break;
      case 'n': if (literal("null")) return Value(nullptr); break;
      // Anything else goes to number, which reports "invalid JSON value" for a character that
      // cannot start a number.
      default: return number();
    }
    return fail("invalid JSON literal");
  }

  std::expected<Value, ParseError> object(int depth) {
    ++pos_;  // {
    Object obj;
    // Maps each member name to its position. It is filled only once the object reaches kIndexFrom
    // members.
    std::unordered_map<std::string, std::size_t> index;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return Value(std::move(obj));
    }
    while (true) {
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a member name");
      std::string key;
      if (auto e = string(key); !e) return std::unexpected(e.error());
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':'");
      ++pos_;
      skipSpace();
      auto v = value(depth + 1);
      if (!v) return v;
      // A repeated member keeps its last value, as JSON.parse does. Small
      // objects look for the name directly; past a handful of members an index
      // of names keeps a large object linear to read.
      if (index.empty() && obj.size() < kIndexFrom) {
        if (Value* existing = obj.find(key)) *existing = std::move(*v);
        else obj.append(std::move(key), std::move(*v));
      } else {
        // The index is filled from the existing members the first time the threshold is reached.
        // Positions stay valid because members are only appended here. With 16 members present,
        // all 16 are indexed before the 17th name is checked.
        if (index.empty())
          for (std::size_t i = 0; i < obj.size(); ++i) index.emplace((obj.begin() + i)->first, i);
        auto [at, added] = index.emplace(key, obj.size());
        if (added) obj.append(std::move(key), std::move(*v));
        else (obj.begin() + at->second)->second = std::move(*v);
      }
      skipSpace();
      if (pos_ >= s_.size()) return fail("unexpected end of JSON");
      if (s_[pos_] == ',') { ++pos_; continue; }
      if (s_[pos_] == '}') { ++pos_; return Value(std::move(obj)); }
      return fail("expected ',' or '}'");
    }
  }

  std::expected<Value, ParseError> array(int depth) {
    ++pos_;  // [
    Array arr;
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return Value(std::move(arr));
    }
    while (true) {
      skipSpace();
      auto v = value(depth + 1);
      if (!v) return v;
      arr.push_back(std::move(*v));
      skipSpace();
      if (pos_ >= s_.size()) return fail("unexpected end of JSON");
      if (s_[pos_] == ',') { ++pos_; continue; }
      if (s_[pos_] == ']') { ++pos_; return Value(std::move(arr)); }
      return fail("expected ',' or ']'");
    }
  }

  static void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // Consumes characters as it reads, so on a bad digit the error offset points just past it. Hex
  // digits of either case are accepted.
  bool hex4(std::uint32_t& out) {
    if (pos_ + 4 > s_.size()) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      out <<= 4;
      if (c >= '0' && c <= '9') out |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }


  // Copies runs of plain ASCII in one append, stopping at a quote, a backslash, a control
  // character or a non-ASCII byte. Non-ASCII bytes are checked as whole UTF-8 sequences and copied
  // unchanged. Escapes are decoded into UTF-8.
  std::expected<void, ParseError> string(std::string& out) {
    ++pos_;  // opening quote
    while (true) {
      std::size_t start = pos_;
      while (pos_ < s_.size()) {
        auto c = static_cast<unsigned char>(s_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++pos_;
      }
      out.append(s_.substr(start, pos_ - start));
      if (pos_ >= s_.size()) return fail("unterminated string");
      auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') { ++pos_; return {}; }
      if (c < 0x20) return fail("control character in string");
      if (c >= 0x80) {
        std::size_t n = utf8Length(s_, pos_);
        if (n == 0) return fail("invalid UTF-8 in string");
        out.append(s_.substr(pos_, n));
        pos_ += n;
        continue;
      }
      ++pos_;  // backslash
      if (pos_ >= s_.size()) return fail("unterminated string");
      char e = s_[pos_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          std::uint32_t cp;
          if (!hex4(cp)) return fail("invalid \\u escape");
          // A high surrogate followed by a low one forms one code point. A surrogate without its
          // partner becomes U+FFFD.
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low;
            if (pos_ + 1 < s_.size() && s_[pos_] == '\\' && s_[pos_ + 1] == 'u') {
              pos_ += 2;
              if (!hex4(low)) return fail("invalid \\u escape");
              if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
              } else {
                // A lone high surrogate; the escape after it is read on its
                // own (it may start a pair of its own, or be lone too).
                cp = 0xFFFD;
                // Steps back to the backslash of the second escape so the loop decodes it again.
                pos_ -= 6;
              }
            } else {
              cp = 0xFFFD;
            }
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // lone low surrogate
          }
          appendUtf8(out, cp);
          break;
        }
        default: return fail("invalid escape in string");
      }
    }
  }

  // Follows the JSON number grammar: an optional minus, a single 0 or digits without a leading
  // zero, and a fraction and exponent that each need at least one digit. In "01" the number ends
  // after the 0 and the 1 fails as trailing text. Text without a fraction or exponent is tried as
  // int64 first. A value too large, such as 9223372036854775808, becomes a double instead. "-0"
  // parses as integer 0. "1e400" overflows to infinity and is refused.
  std::expected<Value, ParseError> number() {
    std::size_t start = pos_;
    bool integral = true;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    if (pos_ >= s_.size()) return fail("invalid number");
    if (s_[pos_] == '0') {
      ++pos_;
    } else if (s_[pos_] >= '1' && s_[pos_] <= '9') {
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    } else {
      return fail("invalid JSON value");
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      integral = false;
      ++pos_;
      std::size_t digits = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      if (pos_ == digits) return fail("invalid number");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      integral = false;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      std::size_t digits = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      if (pos_ == digits) return fail("invalid number");
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    if (integral) {
      std::int64_t i;
      auto [p, ec] = std::from_chars(first, last, i);
      if (ec == std::errc() && p == last) return Value(i);
    }
    // Floating from_chars is missing from the wasm C++ library; strtod in the
    // "C" locale rounds correctly in both builds.
    std::string copy(first, last);
    char* end = nullptr;
    double d = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return fail("invalid number");
    if (!std::isfinite(d)) return fail("number out of range");
    return Value(d);
  }
};

}  // namespace

std::expected<Value, ParseError> parse(std::string_view text) { return Parser(text).document(); }

// ---------------------------------------------------------------- dump

void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Text is written as valid UTF-8 whatever it holds: a broken sequence
      // becomes U+FFFD, so every answer decodes alike on both sides.
      if (std::size_t n = utf8Length(text, i); n > 0) {
        i += n - 1;
        continue;
      }
      out.append(text.substr(run, i - run));
      // These three bytes are the UTF-8 form of U+FFFD. Each bad byte gets its own replacement: in
      // C3 28 the C3 becomes U+FFFD and the following '(' is kept.
      out.append("\xEF\xBF\xBD");
      run = i + 1;
      continue;
    }
    const char* esc = nullptr;
    switch (c) {
      case '"': esc = "\\\""; break;
      case '\\': esc = "\\\\"; break;
      case '\n': esc = "\\n"; break;
      case '\r': esc = "\\r"; break;
      case '\t': esc = "\\t"; break;
      case '\b': esc = "\\b"; break;
      case '\f': esc = "\\f"; break;
      default: break;
    }
    if (!esc && c >= 0x20) continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    if (esc) {
      out.append(esc);
    } else {
      out.append("\\u00");
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text.substr(run));
  out.push_back('"');
}

// Non-finite values become null. Zero, including -0.0, is written as "0". Any other value gets the
// shortest text that reads back to the same double.
static void appendDouble(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out.append("null");  // as JSON.stringify does
    return;
  }
  if (d == 0) {
    out.push_back('0');
    return;
  }
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, p);
}

// Writes compact JSON with no whitespace, keeps object members in their stored order, and recurses
// into arrays and objects.
void dumpTo(std::string& out, const Value& value) {
  switch (value.kind()) {
    case Kind::null: out.append("null"); break;
    case Kind::boolean: out.append(*value.asBool() ? "true" : "false"); break;
    case Kind::integer: {
      char buf[24];
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *value.asInteger());
      out.append(buf, p);
      break;
    }
    case Kind::number: appendDouble(out, *value.asNumber()); break;
    case Kind::string: appendQuoted(out, *value.asString()); break;
    case Kind::array: {
      out.push_back('[');
      bool first = true;
      for (const Value& v : *value.asArray()) {
        if (!first) out.push_back(',');
        first = false;
        dumpTo(out, v);
      }
      out.push_back(']');
      break;
    }
    case Kind::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [k, v] : *value.asObject()) {
        if (!first) out.push_back(',');
        first = false;
        appendQuoted(out, k);
        out.push_back(':');
        dumpTo(out, v);
      }
      out.push_back('}');
      break;
    }
  }
}

std::string dump(const Value& value) {
  std::string out;
  dumpTo(out, value);
  return out;
}

}  // namespace veltrin::json
