// The one lock that serialises every storage command in the process.
//
// When a holder ends abnormally while holding it (an exception unwinding
// through the guard, such as a failed allocation in the middle of a write),
// the files may be half-way through a change that nobody finished
// verifying. The lock then stays unusable ("poisoned") and every later
// command is refused, rather than building on that state; restarting the
// application clears it.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

namespace veltrin::shell::store {

class StorageLock {
public:
  class Guard {
  public:
    Guard(Guard&& other) noexcept;
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    ~Guard();

  private:
    friend class StorageLock;
    explicit Guard(StorageLock& lock);
    StorageLock* lock_;
    int exceptionsAtEntry_;
  };

  // Waits for the lock; nullopt when it is poisoned.
  std::optional<Guard> acquire();
  bool poisoned() const { return poisoned_.load(); }

private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
};

// The process-wide instance all storage commands share.
StorageLock& processStorageLock();

}  // namespace veltrin::shell::store
