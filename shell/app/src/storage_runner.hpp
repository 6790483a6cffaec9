#pragma once
// Runs the six storage commands off the main thread, one at a time in the
// order they arrived, and hands each answer back on the main thread.
#include <veltrin/json.hpp>

#include <glib.h>

#include <expected>
#include <functional>
#include <string>

namespace veltrin::shell {

class StorageRunner {
public:
  using Done = std::function<void(std::expected<json::Value, std::string>)>;

  StorageRunner();
  ~StorageRunner();
  void run(std::string command, json::Object args, Done done);

  StorageRunner(const StorageRunner&) = delete;
  StorageRunner& operator=(const StorageRunner&) = delete;

private:
  GThreadPool* pool_ = nullptr;
};

}  // namespace veltrin::shell
