// Reads one request per line, {"method": "...", "arg": ...}, and writes the
// boundary's answer for each on its own line.
//
//   --timed    writes each answer after the processor time the call took (in
//              microseconds, so a busy machine does not inflate it) and a tab
//   --methods  lists every method of the boundary, one per line, and ends
#include <time.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "veltrin/boundary.hpp"

namespace {

void listMethods() {
  using namespace veltrin;
  for (auto list : {idMethods(), timeProbeMethods(), timeMethods(), domainMethods(), queueMethods(), storeMethods(),
                    routingMethods(), linksMethods(), frameMethods(), queueScreenMethods(), queueSheetMethods(),
                    onboardingMethods(), boxMethods(), itemSubjectsMethods(), itemMethods()})
    for (const Method& m : list) std::cout << m.name << '\n';
}

std::int64_t cpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  bool timed = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--methods") == 0) {
      listMethods();
      return 0;
    }
    if (std::strcmp(argv[i], "--timed") == 0) timed = true;
  }
  veltrin::Core core(veltrin::defaultHost());
  std::string line;
  std::ios::sync_with_stdio(false);
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    auto request = veltrin::json::parse(line);
    const veltrin::json::Value* method = request ? request->get("method") : nullptr;
    if (!method || !method->isString()) {
      if (timed) std::cout << "0\t";
      std::cout << R"({"error":{"message":"The request line is not {\"method\", \"arg\"}."}})" << '\n';
      continue;
    }
    const veltrin::json::Value* arg = request->get("arg");
    std::string argText = arg ? veltrin::json::dump(*arg) : "null";
    const std::int64_t start = cpuMicroseconds();
    std::string answer = veltrin::call(core, *method->asString(), argText);
    if (timed) std::cout << cpuMicroseconds() - start << '\t';
    std::cout << answer << '\n';
  }
  return 0;
}
