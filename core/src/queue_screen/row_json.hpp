// The wire form of a queue row, shared by every list of the queue screen.
#pragma once

#include "veltrin/json.hpp"
#include "veltrin/queue_screen/rows.hpp"

namespace veltrin {

json::Value rowJson(const QueueRow& row);

}  // namespace veltrin
