/*
 * Turns a document into the encrypted file layout described in store_format.hpp and back again.
 * Both directions feed the namespace bytes to AES-256-GCM as additional authenticated data before
 * any document bytes, so a file opens only with the same key and namespace. encryptDocument draws
 * a fresh nonce from randomSecret on every call and builds magic, nonce, ciphertext and tag into
 * one string. decryptDocument checks the size and magic first, then verifies the tag, then checks
 * the text as UTF-8 and as a document before returning it. Long inputs go to OpenSSL in slices of
 * at most kSlice bytes.
 */
#include "store_format.hpp"

#include <cstring>
#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "storage_namespace.hpp"

namespace veltrin::shell::store {
namespace {

// Owns one EVP context for the length of a single encrypt or decrypt. The constructor can leave
// ctx null, and each user checks for that before the first OpenSSL call. Because the destructor
// frees the context, every early return releases it.
struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }  // also wipes the expanded key
};

// Gives a string's bytes as the unsigned char pointers OpenSSL takes, without copying them.
const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// OpenSSL takes lengths as int; the documents are far below that, but a
// namespace or document is fed in slices so no length is ever narrowed.
constexpr std::size_t kSlice = 1u << 30;

}  // namespace

// Fills `size` bytes from OpenSSL's RAND_bytes. Any result other than 1 becomes the one error
// sentence. In the shown code the callers ask for kNonceBytes or kKeyBytes.
std::expected<SecretBytes, std::string> randomSecret(std::size_t size) {
  SecretBytes bytes(size);
  if (RAND_bytes(bytes.data(), static_cast<int>(size)) != 1) {
    return std::unexpected(std::string("Secure randomness is unavailable."));
  }
  return bytes;
}

std::expected<std::string, std::string> encryptDocument(const SecretBytes& key, std::string_view ns,
                                                        std::string_view document) {
  // A new nonce per call means writing the same document twice under one key gives two different
  // files. The tests check that bytes 8 to 19 differ between writes.
  auto nonce = randomSecret(kNonceBytes);
  if (!nonce) return std::unexpected(nonce.error());
  const std::string failed = "The local store could not be encrypted.";
  if (key.size() != kKeyBytes) return std::unexpected(failed);

  std::string file;
  // GCM output is as long as its input, so the size is known up front. A 100-byte document gives
  // 136 bytes: magic at 0–7, nonce at 8–19, ciphertext at 20–119 and tag at 120–135.
  file.resize(kFileOverhead + document.size());
  std::memcpy(file.data(), kMagic.data(), kMagic.size());
  std::memcpy(file.data() + kMagic.size(), nonce->data(), kNonceBytes);

  CipherContext cipher;
  // Init happens in two steps: the cipher is chosen first, then the nonce length is set, and only
  // then are the key and nonce given.
  if (cipher.ctx == nullptr ||
      EVP_EncryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1) {
    return std::unexpected(failed);
  }
  if (EVP_EncryptInit_ex(cipher.ctx, nullptr, nullptr, key.data(), nonce->data()) != 1) {
    return std::unexpected(failed);
  }
  int produced = 0;
  // A null output pointer makes these updates additional authenticated data. They must come before
  // the document bytes, because GCM accepts such data only before the ciphertext.
  for (std::size_t at = 0; at < ns.size(); at += kSlice) {
    const std::size_t n = std::min(kSlice, ns.size() - at);
    if (EVP_EncryptUpdate(cipher.ctx, nullptr, &produced, bytesOf(ns) + at, static_cast<int>(n)) != 1) {
      return std::unexpected(failed);
    }
  }
  unsigned char* out = bytesOf(file) + kMagic.size() + kNonceBytes;
  std::size_t written = 0;
  for (std::size_t at = 0; at < document.size(); at += kSlice) {
    const std::size_t n = std::min(kSlice, document.size() - at);
    if (EVP_EncryptUpdate(cipher.ctx, out + written, &produced, bytesOf(document) + at, static_cast<int>(n)) != 1) {
      return std::unexpected(failed);
    }
    written += static_cast<std::size_t>(produced);
  }
  if (EVP_EncryptFinal_ex(cipher.ctx, out + written, &produced) != 1) return std::unexpected(failed);
  written += static_cast<std::size_t>(produced);
  // Checking `written` confirms the ciphertext filled exactly its space. This puts the tag at out
  // + document.size(), which is the last 16 bytes of `file`.
  if (written != document.size() ||
      EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), out + written) != 1) {
    return std::unexpected(failed);
  }
  return file;
}

std::expected<std::string, std::string> decryptDocument(const SecretBytes& key, std::string_view ns,
                                                        std::string_view fileBytes) {
  // A file under 36 bytes, over kMaxFileBytes, or with other leading bytes is rejected before any
  // cryptography runs. The 35-byte file in the tests fails here.
  if (fileBytes.size() < kFileOverhead || fileBytes.size() > kMaxFileBytes ||
      fileBytes.substr(0, kMagic.size()) != kMagic) {
    return std::unexpected(std::string("The encrypted local store is damaged."));
  }
  const std::string_view nonce = fileBytes.substr(kMagic.size(), kNonceBytes);
  // For a 136-byte file this takes 100 bytes from offset 20, and the tag is bytes 120–135.
  const std::string_view ciphertext =
      fileBytes.substr(kMagic.size() + kNonceBytes, fileBytes.size() - kFileOverhead);
  const std::string_view tag = fileBytes.substr(fileBytes.size() - kTagBytes);

  const std::string invalidKey = "Invalid encryption key.";
  // A key of the wrong length and each init failure all report the same invalidKey sentence.
  if (key.size() != kKeyBytes) return std::unexpected(invalidKey);
  CipherContext cipher;
  if (cipher.ctx == nullptr ||
      EVP_DecryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1 ||
      EVP_DecryptInit_ex(cipher.ctx, nullptr, nullptr, key.data(), bytesOf(nonce)) != 1) {
    return std::unexpected(invalidKey);
  }

  // The plaintext is only handed on after the tag has been checked (OpenSSL
  // compares it in constant time in the final step); until then it is wiped
  // on every failure.
  const std::string notVerified = "The encrypted local store did not pass verification.";
  std::string plain;
  // GCM decryption yields exactly one byte per ciphertext byte, so this buffer is the final size.
  plain.resize(ciphertext.size());
  auto fail = [&](const std::string& sentence) {
    wipeBytes(plain.data(), plain.size());
    return std::unexpected(sentence);
  };
  int produced = 0;
  for (std::size_t at = 0; at < ns.size(); at += kSlice) {
    const std::size_t n = std::min(kSlice, ns.size() - at);
    if (EVP_DecryptUpdate(cipher.ctx, nullptr, &produced, bytesOf(ns) + at, static_cast<int>(n)) != 1) {
      return fail(notVerified);
    }
  }
  std::size_t written = 0;
  for (std::size_t at = 0; at < ciphertext.size(); at += kSlice) {
    const std::size_t n = std::min(kSlice, ciphertext.size() - at);
    if (EVP_DecryptUpdate(cipher.ctx, bytesOf(plain) + written, &produced, bytesOf(ciphertext) + at,
                          static_cast<int>(n)) != 1) {
      return fail(notVerified);
    }
    written += static_cast<std::size_t>(produced);
  }
  // The tag is copied because EVP_CTRL_GCM_SET_TAG takes a non-const pointer, while `tag` views
  // const input.
  std::string tagCopy(tag);
  if (EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tagCopy.data()) != 1 ||
      EVP_DecryptFinal_ex(cipher.ctx, bytesOf(plain) + written, &produced) != 1) {
    return fail(notVerified);
  }

  // A verified file can still be refused here. The sentence from checkDocument is returned
  // unchanged.
  if (!isValidUtf8(plain)) return std::unexpected(std::string("The local store has invalid text."));
  if (auto checked = checkDocument(plain); !checked) return std::unexpected(checked.error());
  return plain;
}

}  // namespace veltrin::shell::store
