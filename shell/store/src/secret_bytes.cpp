/*
 * Owns a zero-initialised heap buffer of key bytes. The buffer is cleansed with OPENSSL_cleanse
 * before release, both on destruction and before a move assignment replaces it. A moved-from
 * object is left with a null buffer and size 0, so its later wipe cleanses nothing.
 */
#include "secret_bytes.hpp"

#include <cstring>
#include <utility>

#include <openssl/crypto.h>

namespace veltrin::shell::store {

void wipeBytes(void* data, std::size_t size) {
  if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

SecretBytes::SecretBytes(std::size_t size) : data_(new std::uint8_t[size]()), size_(size) {}

SecretBytes::SecretBytes(std::span<const std::uint8_t> bytes) : SecretBytes(bytes.size()) {
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
}

SecretBytes::~SecretBytes() { wipe(); }

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    // The old buffer is wiped first because assigning to the unique_ptr would free it without
    // cleansing.
    wipe();
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void SecretBytes::wipe() {
  wipeBytes(data_.get(), size_);
  data_.reset();
  size_ = 0;
}

}  // namespace veltrin::shell::store
