/*
 * Performs blocking HTTPS downloads with libcurl for the updater, collecting the body either into
 * a string (fetchText) or into a file (fetchToFile). Both fill a Sink and call transfer, which
 * configures one easy handle; receive then takes each chunk of the body and enforces the byte cap.
 * initialiseFetching's curl_global_init must run before any transfer.
 */
#include "fetch.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace veltrin::shell::updates {
namespace {

// The callers set exactly one of text and file; received counts every byte accepted so far.
struct Sink {
  std::uint64_t maxBytes;
  std::uint64_t received = 0;
  std::string* text = nullptr;
  std::FILE* file = nullptr;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t length = size * count;
  // Returning fewer bytes than were offered makes curl abort with a write error. The test is
  // written as maxBytes - received so that no sum can overflow. With a 1 MiB cap and 1 MiB already
  // received, any further chunk fails.
  if (length > sink->maxBytes - sink->received) return 0;  // over the cap: the transfer fails
  sink->received += length;
  if (sink->text) sink->text->append(data, length);
  if (sink->file && std::fwrite(data, 1, length, sink->file) != length) return 0;
  return length;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::expected<void, std::string> transfer(const std::string& url, const FetchSettings& settings, Sink& sink) {
  // Checked before the handle exists; the protocol options below also keep every redirect on
  // https.
  if (!url.starts_with("https://")) return std::unexpected(std::string("Updates are fetched over HTTPS only."));
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::unexpected(std::string("The update transfer cannot start."));
  // Each test pin is copied into a curl list; if an append fails, the list built so far is freed.
  curl_slist* list = nullptr;
  for (const auto& entry : settings.resolve) {
    curl_slist* grown = curl_slist_append(list, entry.c_str());
    if (!grown) {
      curl_slist_free_all(list);
      return std::unexpected(std::string("The update transfer cannot start."));
    }
    list = grown;
  }
  std::unique_ptr<curl_slist, ListDeleter> resolve(list);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // An HTTP status of 400 or above becomes a transfer error, so an error page is never taken as
  // the body.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // Stops libcurl from using signals for its timeouts, which it needs when it runs on the worker
  // thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled transfer (under 1 byte/s for a minute) is given up.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");  // no proxy, as the updater's defaults say
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Veltrin updater");
  if (!settings.caFile.empty()) {
    curl_easy_setopt(c, CURLOPT_CAINFO, settings.caFile.c_str());
    // Clearing the CA path makes the given file the only source of trust.
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }
  if (resolve) curl_easy_setopt(c, CURLOPT_RESOLVE, resolve.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receive);
  // The sink is passed by address, so it must stay alive for the whole curl_easy_perform call; it
  // does, as a local of the caller.
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) return std::unexpected("The update transfer failed: " + std::string(curl_easy_strerror(code)));
  return {};
}

}  // namespace

void initialiseFetching() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

std::expected<std::string, std::string> fetchText(const std::string& url, const FetchSettings& settings,
                                                  std::uint64_t maxBytes) {
  std::string text;
  Sink sink{.maxBytes = maxBytes, .text = &text};
  if (auto done = transfer(url, settings, sink); !done) return std::unexpected(done.error());
  return text;
}

std::expected<void, std::string> fetchToFile(const std::string& url, const std::filesystem::path& file,
                                             const FetchSettings& settings, std::uint64_t maxBytes) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return std::unexpected(std::string("The update package cannot be saved."));
  Sink sink{.maxBytes = maxBytes, .file = out};
  auto done = transfer(url, settings, sink);
  // The file is closed in every case. A failed close counts as a failed save, and either failure
  // deletes the partial file.
  const bool closed = std::fclose(out) == 0;
  if (!done || !closed) {
    std::remove(file.c_str());
    if (!done) return done;
    return std::unexpected(std::string("The update package cannot be saved."));
  }
  return {};
}

}  // namespace veltrin::shell::updates
