// The Archive: finished work the person can still read, and the
// conversations hidden on this device (the one place they show).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/queue_screen/rows.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin {

inline constexpr std::int64_t ARCHIVE_WINDOW_MS = 30LL * 24 * 60 * 60 * 1000;

struct ArchiveRequest {
  bool hidden = false;  // the hidden conversations instead of finished work
  std::string query;
  std::int64_t now = 0;
};

struct ArchiveScreen {
  std::vector<QueueRow> rows;  // after the search, newest update first
  std::int64_t total = 0;      // before it
  std::string timezone;
};

// Finished work: readable items closed within ARCHIVE_WINDOW_MS and not
// hidden. Hidden: every readable hidden item of the company. Rows point into
// `visible`, which must outlive them.
Timed<ArchiveScreen> archiveScreen(const store::State& visible, const ArchiveRequest& request, const Host& host);

}  // namespace veltrin
