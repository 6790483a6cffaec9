// Creating a company from a seed file, with one session per person, so that
// people can connect before e-mail sign-in exists. The format is described in
// service/README.md.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <veltrin/host.hpp>

#include "storage.hpp"

namespace veltrin::service {

struct SeededCompany {
  std::string companyId;
  std::map<std::string, std::string> tokens;  // person id → bearer token
};

// Reads the seed document and stores the company, its people and subjects,
// and a fresh session for every person. Nothing is stored when any part of
// it is refused.
std::expected<SeededCompany, std::string> seedCompany(Storage& storage, std::string_view seedJson,
                                                      std::int64_t nowMs, const Host& host);

// Writes {"<personId>": "<token>", …} to `file` with mode 0600, replacing it
// through a private temporary file so no other user can ever read it.
std::expected<void, std::string> writeTokenFile(const std::filesystem::path& file,
                                                const std::map<std::string, std::string>& tokens);

}  // namespace veltrin::service
