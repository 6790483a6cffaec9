// Small helpers for cutting lists down without copying what stays the same:
// each returns the very same shared value when nothing was dropped, so the
// store's "did this list change" stays a pointer comparison.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "veltrin/store/state.hpp"

namespace veltrin::store {

using IdSet = std::unordered_set<std::string>;

inline bool contains(const IdSet& set, std::string_view id) { return set.contains(std::string(id)); }

template <class T, class Keep>
Shared<std::vector<T>> keepWhere(const Shared<std::vector<T>>& list, Keep keep) {
  std::size_t kept = 0;
  for (const T& e : *list) kept += keep(e) ? 1 : 0;
  if (kept == list->size()) return list;
  std::vector<T> out;
  out.reserve(kept);
  for (const T& e : *list)
    if (keep(e)) out.push_back(e);
  return share(std::move(out));
}

// The string member `key` of a JSON object, or empty.
inline std::string_view stringAt(const json::Value& v, std::string_view key) {
  const json::Value* m = v.get(key);
  return m && m->isString() ? std::string_view(*m->asString()) : std::string_view();
}

// Keeps the elements of the array field `name` that pass `keep`.
template <class Keep>
void filterArrayField(State& s, std::string_view name, Keep keep) {
  const json::Value* v = s.fields.get(name);
  if (!v || !v->isArray()) return;
  json::Array out;
  for (const auto& e : *v->asArray())
    if (keep(e)) out.push_back(e);
  if (out.size() != v->asArray()->size()) s.fields.set(std::string(name), json::Value(std::move(out)));
}

// Keeps the members of the object field `name` whose value passes `keep`.
template <class Keep>
void filterObjectField(State& s, std::string_view name, Keep keep) {
  const json::Value* v = s.fields.get(name);
  if (!v || !v->isObject()) return;
  json::Object out;
  for (const auto& [k, e] : *v->asObject())
    if (keep(k, e)) out.append(k, e);
  if (out.size() != v->asObject()->size()) s.fields.set(std::string(name), json::Value(std::move(out)));
}

// In a map keyed by account, keeps the ids of `account`'s list that pass `keep`.
template <class Keep>
void filterAccountList(State& s, std::string_view name, std::string_view account, Keep keep) {
  const json::Value* v = s.fields.get(name);
  if (!v || !v->isObject()) return;
  const json::Value* list = v->get(account);
  if (!list || !list->isArray()) return;
  json::Array kept;
  for (const auto& e : *list->asArray())
    if (e.isString() && keep(*e.asString())) kept.push_back(e);
  if (kept.size() == list->asArray()->size()) return;
  json::Object next = *v->asObject();
  next.set(std::string(account), json::Value(std::move(kept)));
  s.fields.set(std::string(name), json::Value(std::move(next)));
}

}  // namespace veltrin::store
