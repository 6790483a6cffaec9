// Reads one request per line, {"method": "...", "arg": ...}, and writes the
// boundary's answer for each on its own line.
#include <iostream>
#include <string>

#include "veltrin/boundary.hpp"

int main() {
  veltrin::Core core(veltrin::defaultHost());
  std::string line;
  std::ios::sync_with_stdio(false);
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    auto request = veltrin::json::parse(line);
    const veltrin::json::Value* method = request ? request->get("method") : nullptr;
    if (!method || !method->isString()) {
      std::cout << R"({"error":{"message":"The request line is not {\"method\", \"arg\"}."}})" << '\n';
      continue;
    }
    const veltrin::json::Value* arg = request->get("arg");
    std::string argText = arg ? veltrin::json::dump(*arg) : "null";
    std::cout << veltrin::call(core, *method->asString(), argText) << '\n';
  }
  return 0;
}
