// A record field that the wire may leave out.
//
// Records written by older versions lack fields that newer ones carry, and
// `null` on the wire means "known to be empty". Rules read the two alike, but
// a record read and written back must say again exactly what it said: absent
// stays absent and null stays null. `Field<T>` keeps the three cases apart.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace veltrin::domain {

template <class T>
class Field {
public:
  Field() = default;  // absent
  Field(std::nullptr_t) : state_(State::null) {}
  Field(T value) : state_(State::value), value_(std::move(value)) {}
  template <class U>
    requires std::is_constructible_v<T, U&&> && (!std::is_same_v<std::remove_cvref_t<U>, T>) &&
             (!std::is_same_v<std::remove_cvref_t<U>, std::nullptr_t>) &&
             (!std::is_same_v<std::remove_cvref_t<U>, Field>)
  Field(U&& value) : state_(State::value), value_(T(std::forward<U>(value))) {}

  static Field absent() { return Field(); }

  bool isAbsent() const { return state_ == State::absent; }
  bool isNull() const { return state_ == State::null; }
  bool hasValue() const { return state_ == State::value; }
  explicit operator bool() const { return hasValue(); }

  // Only when hasValue().
  const T& operator*() const { return *value_; }
  T& operator*() { return *value_; }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }

  // The value, or nullptr when absent or null.
  const T* get() const { return hasValue() ? &*value_ : nullptr; }
  // How a rule reads the field: absent and null both give `fallback`.
  T valueOr(T fallback) const { return hasValue() ? *value_ : std::move(fallback); }

  friend bool operator==(const Field&, const Field&) = default;

private:
  enum class State : std::uint8_t { absent, null, value };
  State state_ = State::absent;
  std::optional<T> value_;
};

}  // namespace veltrin::domain
