/*
 * Dispatches a named call to one of the core's methods and wraps the outcome as JSON: {"ok":
 * result} on success, {"error":{"message": text}} for an unknown method, an unparsable argument or
 * a refused call. The method table is gathered once from every area's list and kept sorted by
 * name, so each call finds its method by binary search.
 */
#include "veltrin/boundary.hpp"

#include <algorithm>
#include <vector>

namespace veltrin {

namespace {

// Every area's methods, sorted by name once.
const std::vector<Method>& methodTable() {
  static const std::vector<Method> table = [] {
    std::vector<Method> all;
    for (auto list : {idMethods(), timeProbeMethods(), timeMethods(), domainMethods(), queueMethods(), storeMethods(), syncMethods(), routingMethods(), linksMethods(), frameMethods(), queueScreenMethods(), queueSheetMethods(), onboardingMethods(), boxMethods(), itemSubjectsMethods(), itemMethods(), sessionMethods()})
      all.insert(all.end(), list.begin(), list.end());
    // lower_bound in call relies on this order; of two methods sharing a name, only one is
    // reachable.
    std::ranges::sort(all, {}, &Method::name);
    return all;
  }();
  return table;
}

std::string errorAnswer(std::string_view message) {
  std::string out = R"({"error":{"message":)";
  json::appendQuoted(out, message);
  out.append("}}");
  return out;
}

}  // namespace

std::string call(Core& core, std::string_view method, std::string_view argJson) {
  const auto& table = methodTable();
  auto it = std::ranges::lower_bound(table, method, {}, &Method::name);
  if (it == table.end() || it->name != method)
    return errorAnswer("Unknown method: " + std::string(method));
  // An empty argument is read as JSON null, so a method without arguments can be called with no
  // text.
  auto arg = json::parse(argJson.empty() ? std::string_view("null") : argJson);
  if (!arg) return errorAnswer("The argument is not valid JSON: " + arg.error().message);
  MethodResult result = it->fn(core, *arg);
  if (!result) return errorAnswer(result.error());
  std::string out = R"({"ok":)";
  json::dumpTo(out, *result);
  out.push_back('}');
  return out;
}

}  // namespace veltrin
