// Writes standard input as one document of the encrypted store, through the
// same storage command the desktop shell runs, into the namespace named on
// the command line. Used to start the desktop app on a saved workspace.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "veltrin/shell/storage_commands.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_store NAMESPACE < document.json\n");
    return 2;
  }
  std::string document((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  auto written = veltrin::shell::runStorageCommand(
      "secure_store_write", veltrin::json::Object{{"namespace", argv[1]}, {"value", document}});
  if (!written) {
    std::fprintf(stderr, "seed_store: %s\n", written.error().c_str());
    return 1;
  }
  return 0;
}
