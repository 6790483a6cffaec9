// The desktop shell's entry. The start instant is read before anything else
// so that the cold-start figure covers the whole start-up.
#include "process_entry.hpp"

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  return veltrin::shell::runShellProcess(argc, argv, start);
}
