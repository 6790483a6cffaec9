#include "storage_lock.hpp"

#include <exception>

namespace veltrin::shell::store {

StorageLock::Guard::Guard(StorageLock& lock) : lock_(&lock), exceptionsAtEntry_(std::uncaught_exceptions()) {}

StorageLock::Guard::Guard(Guard&& other) noexcept
    : lock_(other.lock_), exceptionsAtEntry_(other.exceptionsAtEntry_) {
  other.lock_ = nullptr;
}

StorageLock::Guard::~Guard() {
  if (lock_ == nullptr) return;
  // More exceptions in flight than when the lock was taken: the holder is
  // being unwound, not finishing.
  if (std::uncaught_exceptions() > exceptionsAtEntry_) lock_->poisoned_.store(true);
  lock_->mutex_.unlock();
}

std::optional<StorageLock::Guard> StorageLock::acquire() {
  mutex_.lock();
  if (poisoned_.load()) {
    mutex_.unlock();
    return std::nullopt;
  }
  return Guard(*this);
}

StorageLock& processStorageLock() {
  static StorageLock lock;
  return lock;
}

}  // namespace veltrin::shell::store
