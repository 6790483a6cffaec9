// Speed of the storage commands on whole documents of 1, 16 and 128 MiB,
// next to a baseline measured in the same run on the same bytes:
//   write: the command (key from the vault, load of the current files, backup,
//          atomic replace, read-back and compare) against AES-256-GCM
//          encryption plus write + fsync + rename, without read-back;
//   read:  the command (key from the vault, read, decrypt, document checks)
//          against a plain read of the file plus AES-256-GCM decryption.
// Prints medians and ratios, one line per figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include "document_checks.hpp"
#include "veltrin/shell/storage_commands.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Times the callable `runs` times and returns the middle of the sorted times. The counts used are
// odd (11, 7, 3), so with 3 runs it is the second fastest.
double medianMs(int runs, const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A workspace-shaped document of exactly `bytes` bytes: many small items,
// as the page saves them, rather than one long string.
std::string workspaceDocument(std::size_t bytes, int revision) {
  // A header with empty lists, then items each under 400 bytes, then one pad entry of x
  // characters. The revision number is the only other difference between the two documents of a
  // size.
  std::string doc = "{\"version\":" + std::to_string(revision) + ",\"events\":[],\"people\":[],\"areas\":[],\"pending\":[],\"items\":[";
  const std::string tail = "{\"pad\":\"\"}]}";
  // Items stop once fewer than 400 bytes plus tail would remain; since an item is shorter than
  // that, the pad length never goes negative.
  for (int i = 0; doc.size() + 400 + tail.size() < bytes; ++i) {
    doc += "{\"id\":\"itm_01HZX" + std::to_string(i) + "\",\"title\":\"Order the new chairs for the meeting room\"," +
           "\"body\":\"Could someone from facilities confirm the delivery date and the colour we chose last week?\"," +
           "\"state\":\"open\",\"version\":3,\"areaId\":\"area_17\",\"createdAt\":\"2026-12-14T09:30:00.000Z\"},";
  }
  // The pad entry's fixed text is as long as tail, so the total is exactly bytes.
  doc += "{\"pad\":\"" + std::string(bytes - doc.size() - tail.size(), 'x') + "\"}]}";
  return doc;
}

// Seals plain as an 8-byte magic, a 12-byte random nonce, ciphertext of equal length and a 16-byte
// tag: 36 bytes more, e.g. 1048612 for 1 MiB. The namespace is authenticated data, so opening
// under another namespace fails.
std::string sealBaseline(const unsigned char* key, const std::string& ns, const std::string& plain) {
  unsigned char nonce[12];
  RAND_bytes(nonce, sizeof nonce);
  std::string out(36 + plain.size(), '\0');
  std::copy_n("VELTRIN1", 8, out.begin());
  std::copy_n(reinterpret_cast<char*>(nonce), 12, out.begin() + 8);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce);
  EVP_EncryptUpdate(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(ns.data()), static_cast<int>(ns.size()));
  auto* body = reinterpret_cast<unsigned char*>(out.data() + 20);
  EVP_EncryptUpdate(ctx, body, &n, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  // GCM's final step adds no bytes, so the tag goes right after the plain.size() ciphertext bytes.
  EVP_EncryptFinal_ex(ctx, body + n, &n);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, body + plain.size());
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// Reverses sealBaseline: the nonce is at offset 8, the ciphertext at 20, and the tag is the last
// 16 bytes. A failed tag check aborts the run.
std::string openBaseline(const unsigned char* key, const std::string& ns, const std::string& file) {
  std::string plain(file.size() - 36, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, reinterpret_cast<const unsigned char*>(file.data() + 8));
  EVP_DecryptUpdate(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(ns.data()), static_cast<int>(ns.size()));
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                    reinterpret_cast<const unsigned char*>(file.data() + 20), static_cast<int>(plain.size()));
  std::string tag = file.substr(file.size() - 16);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
  if (EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &n) != 1) std::abort();
  EVP_CIPHER_CTX_free(ctx);
  return plain;
}

// The write loop runs until every byte is out, and fsync comes before rename, so the timed cost
// includes the data reaching disk.
void writeFsyncRename(const std::string& folder, const std::string& bytes) {
  const std::string temporary = folder + "/.tmpbench", target = folder + "/baseline.enc";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  for (std::size_t done = 0; done < bytes.size();) done += static_cast<std::size_t>(::write(fd, bytes.data() + done, bytes.size() - done));
  ::fsync(fd);
  ::close(fd);
  ::rename(temporary.c_str(), target.c_str());
}

std::string readWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  // The size comes from seeking to the end; the read then starts again from the beginning.
  std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
  ::lseek(fd, 0, SEEK_SET);
  for (std::size_t done = 0; done < bytes.size();) done += static_cast<std::size_t>(::read(fd, bytes.data() + done, bytes.size() - done));
  ::close(fd);
  return bytes;
}

// A ratio above 1 means the command is slower: 30 ms against 20 ms prints 1.50x.
void line(const char* name, double value, double baseline) {
  std::printf("%s: %.1f ms (baseline: %.1f ms, ratio %.2fx)\n", name, value, baseline, value / baseline);
}

}  // namespace

int main() {
  char folderTemplate[] = "/var/tmp/veltrin-store-bench.XXXXXX";  // on disk, so fsync is real
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string home = folderTemplate;
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  unsigned char key[32];
  // The baseline uses its own random key, while the commands take theirs from the vault.
  RAND_bytes(key, sizeof key);

  struct Size {
    const char* label;
    std::size_t bytes;
    int runs;
  };
  for (const Size& size : {Size{"1MiB", 1u << 20, 11}, Size{"16MiB", 16u << 20, 7},
                           Size{"128MiB", veltrin::shell::store::kMaxDocumentBytes, 3}}) {
    const std::string ns = "veltrin-workspace-v1:bench-" + std::string(size.label);
    const veltrin::json::Object target{{"namespace", ns}};
    // Alternating two documents makes each write store bytes that differ from the current file.
    std::vector<std::string> docs = {workspaceDocument(size.bytes, 1), workspaceDocument(size.bytes, 2)};
    // Warm up: a current file and a backup exist, as in steady use.
    for (const std::string& doc : docs) {
      auto warm = veltrin::shell::runStorageCommand("secure_store_write", veltrin::json::Object{{"namespace", ns}, {"value", doc}});
      if (!warm) {
        std::fprintf(stderr, "store bench: %s\n", warm.error().c_str());
        return 1;
      }
    }
    // turn is shared by the write and baseline lambdas, so the alternation carries across them.
    // With 3 runs, the commands write documents 0,1,0 and the baseline writes 1,0,1.
    int turn = 0;
    const double write = medianMs(size.runs, [&] {
      const std::string& doc = docs[turn++ % 2];
      if (!veltrin::shell::runStorageCommand("secure_store_write", veltrin::json::Object{{"namespace", ns}, {"value", doc}})) std::abort();
    });
    const double writeBaseline = medianMs(size.runs, [&] { writeFsyncRename(home, sealBaseline(key, ns, docs[turn++ % 2])); });
    const double read = medianMs(size.runs, [&] {
      if (!veltrin::shell::runStorageCommand("secure_store_read", target)) std::abort();
    });
    // Opens the file that the last baseline write left.
    const double readBaseline = medianMs(size.runs, [&] {
      if (openBaseline(key, ns, readWhole(home + "/baseline.enc")).empty()) std::abort();
    });
    line((std::string("store write ") + size.label + " (with read-back)").c_str(), write, writeBaseline);
    line((std::string("store read ") + size.label).c_str(), read, readBaseline);
    (void)veltrin::shell::runStorageCommand("secure_store_clear", target);
  }
  std::system(("rm -rf '" + home + "'").c_str());
  return 0;
}
