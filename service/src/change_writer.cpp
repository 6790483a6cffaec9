/*
 * Stamps every item and event of one company change with a single cursor value, taken from storage
 * on the first write. `stamp` holds that value in `seq_`, and `item` and `event` both go through
 * it.
 */
#include "change_writer.hpp"

namespace veltrin::service {

Stored<std::int64_t> ChangeWriter::stamp() {
  // Zero means no cursor taken yet. A failed advance leaves it at zero, so the next call asks
  // storage again.
  if (seq_ == 0) {
    auto next = storage_.advanceCursor(companyId_);
    if (!next) return next;
    seq_ = *next;
  }
  return seq_;
}

Stored<void> ChangeWriter::item(domain::Item& item) {
  auto seq = stamp();
  if (!seq) return std::unexpected(seq.error());
  item.version = *seq;
  return storage_.putItem(item);
}

Stored<void> ChangeWriter::event(const domain::ItemEvent& event) {
  auto seq = stamp();
  if (!seq) return std::unexpected(seq.error());
  return storage_.putEvent(companyId_, event, *seq);
}

}  // namespace veltrin::service
