// A small JSON value type for the core boundary and the wire records.
//
// Objects keep their members in document order, so unknown members survive a
// read-and-write round trip. Integers and other numbers are kept apart so that
// counters such as `version` are written back exactly as they were read.
// Parsing never throws and never aborts: bad input gives an error value.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace veltrin::json {

class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;

// Members in document order; lookups are linear, which is fastest for the
// small records the core deals with.
class Object {
public:
  Object() = default;
  Object(std::initializer_list<Member> members);

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Replaces the member's value in place, or appends it.
  void set(std::string key, Value value);
  bool erase(std::string_view key);

  std::size_t size() const;
  bool empty() const;
  std::vector<Member>::const_iterator begin() const;
  std::vector<Member>::const_iterator end() const;
  std::vector<Member>::iterator begin();
  std::vector<Member>::iterator end();
  void reserve(std::size_t n);
  // Appends without checking for an existing key (the parser's fast path).
  void append(std::string key, Value value);

  friend bool operator==(const Object&, const Object&);

private:
  std::vector<Member> members_;
};

enum class Kind : std::uint8_t { null, boolean, integer, number, string, array, object };

class Value {
public:
  Value() : data_(nullptr) {}
  Value(std::nullptr_t) : data_(nullptr) {}
  Value(bool b) : data_(b) {}
  Value(int i) : data_(static_cast<std::int64_t>(i)) {}
  Value(long i) : data_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
  Value(unsigned u) : data_(static_cast<std::int64_t>(u)) {}
  Value(double d) : data_(d) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool isNull() const { return kind() == Kind::null; }
  bool isBool() const { return kind() == Kind::boolean; }
  bool isInteger() const { return kind() == Kind::integer; }
  // True for integers and other numbers alike.
  bool isNumber() const { return kind() == Kind::integer || kind() == Kind::number; }
  bool isString() const { return kind() == Kind::string; }
  bool isArray() const { return kind() == Kind::array; }
  bool isObject() const { return kind() == Kind::object; }

  // Accessors return nullptr / nullopt when the kind differs.
  std::optional<bool> asBool() const;
  std::optional<std::int64_t> asInteger() const;  // also a number with no fraction
  std::optional<double> asNumber() const;
  const std::string* asString() const { return std::get_if<std::string>(&data_); }
  const Array* asArray() const { return std::get_if<Array>(&data_); }
  Array* asArray() { return std::get_if<Array>(&data_); }
  const Object* asObject() const { return std::get_if<Object>(&data_); }
  Object* asObject() { return std::get_if<Object>(&data_); }

  // Member lookup on an object; nullptr for other kinds or a missing key.
  const Value* get(std::string_view key) const;

  friend bool operator==(const Value&, const Value&);

private:
  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> data_;
};

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::empty() const { return members_.empty(); }
inline std::vector<Member>::const_iterator Object::begin() const { return members_.begin(); }
inline std::vector<Member>::const_iterator Object::end() const { return members_.end(); }
inline std::vector<Member>::iterator Object::begin() { return members_.begin(); }
inline std::vector<Member>::iterator Object::end() { return members_.end(); }
inline void Object::reserve(std::size_t n) { members_.reserve(n); }

struct ParseError {
  std::string message;
  std::size_t offset = 0;
};

// Parses one JSON document (RFC 8259). Nesting deeper than 512 is refused.
std::expected<Value, ParseError> parse(std::string_view text);

// Compact serialisation; members in their stored order.
std::string dump(const Value& value);
void dumpTo(std::string& out, const Value& value);
// Appends `text` as a quoted JSON string.
void appendQuoted(std::string& out, std::string_view text);

}  // namespace veltrin::json
