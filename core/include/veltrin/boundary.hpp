// The one entry of the core: a method name and a JSON argument in, a JSON
// answer out: {"ok": …} or {"error": {"message": …}}. Nothing crosses it by
// exception or abort; bad JSON and wrong argument types are error values.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "veltrin/core.hpp"
#include "veltrin/json.hpp"

namespace veltrin {

using MethodResult = std::expected<json::Value, std::string>;
using MethodFn = MethodResult (*)(Core&, const json::Value& arg);

struct Method {
  std::string_view name;
  MethodFn fn;
};

// Each area lists its methods; the boundary joins the lists.
std::span<const Method> idMethods();
std::span<const Method> timeProbeMethods();
std::span<const Method> timeMethods();
std::span<const Method> domainMethods();
std::span<const Method> routingMethods();
std::span<const Method> linksMethods();
std::span<const Method> queueMethods();
std::span<const Method> storeMethods();
std::span<const Method> syncMethods();
std::span<const Method> frameMethods();
std::span<const Method> queueScreenMethods();
std::span<const Method> queueSheetMethods();
std::span<const Method> onboardingMethods();
std::span<const Method> boxMethods();
std::span<const Method> itemMethods();
std::span<const Method> itemSubjectsMethods();
std::span<const Method> sessionMethods();

// Runs `method` with `argJson` and answers with the JSON text of the result.
std::string call(Core& core, std::string_view method, std::string_view argJson);

}  // namespace veltrin
