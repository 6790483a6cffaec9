/*
 * Replaces the build's updater settings with those from the JSON file that VELTRIN_TEST_UPDATER
 * names, and returns them unchanged when the variable is unset or empty.
 */
#include "test_updater_settings.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace veltrin::shell {

namespace {

std::string text(const json::Object& object, std::string_view name) {
  const json::Value* value = object.find(name);
  return value && value->asString() ? *value->asString() : std::string();
}

}  // namespace

std::expected<UpdaterConfig, std::string> testUpdaterSettings(UpdaterConfig config) {
  const char* path = std::getenv("VELTRIN_TEST_UPDATER");
  if (!path || !*path) return config;
  std::ifstream in(path);
  std::stringstream body;
  body << in.rdbuf();
  auto parsed = json::parse(body.str());
  const json::Object* fields = parsed ? parsed->asObject() : nullptr;
  if (!in || !fields) return std::unexpected(std::string("VELTRIN_TEST_UPDATER must name a JSON file."));
  // A missing or non-text field becomes empty instead of keeping the build's value.
  config.endpoint = text(*fields, "endpoint");
  config.publicKey = text(*fields, "publicKey");
  config.fetch.caFile = text(*fields, "caFile");
  // Text entries are appended to the build's list; other entries are skipped.
  if (const json::Value* resolve = fields->find("resolve"); resolve && resolve->asArray())
    for (const auto& entry : *resolve->asArray())
      if (entry.asString()) config.fetch.resolve.push_back(*entry.asString());
  if (const json::Value* interrupt = fields->find("interruptInstall"))
    config.interruptInstall = interrupt->asBool().value_or(false);
  return config;
}

}  // namespace veltrin::shell
