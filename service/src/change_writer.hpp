// Writes one change of a company: every item and event it stores is stamped
// with the same new cursor value, taken the first time something is written,
// so a change that writes nothing leaves the cursor where it was.
#pragma once

#include <cstdint>
#include <string>

#include <veltrin/domain/records.hpp>

#include "storage.hpp"

namespace veltrin::service {

class ChangeWriter {
public:
  ChangeWriter(Storage& storage, std::string companyId) : storage_(storage), companyId_(std::move(companyId)) {}

  // The cursor value of this change.
  Stored<std::int64_t> stamp();
  // Stores `item` with its version set to the stamp.
  Stored<void> item(domain::Item& item);
  Stored<void> event(const domain::ItemEvent& event);

  bool wrote() const { return seq_ != 0; }
  std::int64_t previousCursor() const { return seq_ - 1; }
  std::int64_t cursor() const { return seq_; }
  Storage& storage() { return storage_; }
  const std::string& companyId() const { return companyId_; }

private:
  Storage& storage_;
  std::string companyId_;
  std::int64_t seq_ = 0;
};

}  // namespace veltrin::service
