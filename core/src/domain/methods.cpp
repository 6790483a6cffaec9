// Every method of the domain rules, for the boundary's table.
#include <vector>

#include "domain/method_args.hpp"

namespace veltrin {

std::span<const Method> domainMethods() {
  static const std::vector<Method> all = [] {
    std::vector<Method> out;
    for (auto list : {domain::methods::stateMachineMethods(), domain::methods::treeMethods()})
      out.insert(out.end(), list.begin(), list.end());
    return out;
  }();
  return all;
}

}  // namespace veltrin
