// Reading domain records and lists out of a boundary call's argument, with
// the member named in every error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/domain/records.hpp"

namespace veltrin::domain::methods {

template <class R>
args::Got<R> record(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v) return std::unexpected("Argument `" + std::string(key) + "` is missing.");
  auto r = fromJson<R>(*v);
  if (!r) return std::unexpected("Argument `" + std::string(key) + "`: " + r.error());
  return std::move(*r);
}

// A record that may be null or left out.
template <class R>
args::Got<std::optional<R>> optionalRecord(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || v->isNull()) return std::optional<R>();
  auto r = record<R>(arg, key);
  if (!r) return std::unexpected(r.error());
  return std::optional<R>(std::move(*r));
}

template <class R>
args::Got<std::vector<R>> records(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || !v->isArray()) return std::unexpected("Argument `" + std::string(key) + "` must be an array.");
  auto list = listFromJson<R>(*v);
  if (!list) return std::unexpected("Argument `" + std::string(key) + "`: " + list.error());
  return std::move(*list);
}

args::Got<std::vector<std::string>> strings(const json::Value& arg, std::string_view key);

std::span<const Method> stateMachineMethods();
std::span<const Method> treeMethods();
// An optional locale argument (empty: the host's default).
std::string locale(const json::Value& arg);

// Turns a reader's error into the method's failure.
#define VELTRIN_TRY(var, expr)                       \
  auto var = (expr);                                 \
  if (!var) return std::unexpected(var.error())

}  // namespace veltrin::domain::methods
