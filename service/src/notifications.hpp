// The notification feed: who hears about a change of an item. Replies reach
// the item's sender and its owners, mentions the people named, hand-overs the
// new owner; never the person who acted, and never someone who cannot read
// the item.
#pragma once

#include <cstdint>
#include <vector>

#include <veltrin/domain/records.hpp>
#include <veltrin/host.hpp>

#include "company_view.hpp"
#include "storage.hpp"

namespace veltrin::service {

Stored<void> notifyAbout(Storage& storage, const CompanyView& view, const domain::Item& item,
                         const std::vector<domain::ItemEvent>& events, std::int64_t nowMs, const Host& host);

}  // namespace veltrin::service
