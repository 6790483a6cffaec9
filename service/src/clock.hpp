// The service's own clock. The shipped service reads the system time; tests
// hand the service a clock they move themselves, so no control over time
// exists in the shipped program.
#pragma once

#include <chrono>
#include <cstdint>

namespace veltrin::service {

class Clock {
public:
  virtual ~Clock() = default;
  // Milliseconds since the Unix epoch.
  virtual std::int64_t nowMs() const = 0;
};

class SystemClock final : public Clock {
public:
  std::int64_t nowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace veltrin::service
