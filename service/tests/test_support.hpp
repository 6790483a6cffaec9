// Shared helpers for the service tests: a temporary folder, a built-page
// fixture on disk, and a small HTTP client that speaks over real sockets.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrin::service::testing {

namespace asio = boost::asio;
namespace http = boost::beast::http;

class TempDir {
public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrin-service-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& file, std::string_view content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
}

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const std::string indexHtml = "<!doctype html><title>Veltrin</title><div id=\"app\"></div>";
inline const std::string appJs = "console.log('app');";
inline const std::string wasmBytes = std::string("\0asm\1\0\0\0", 8);
inline const std::string secretText = "outside the assets root";

// <dir>/web holds a small built page and dotfiles that must stay unserved;
// <dir>/secret.txt sits beside it, and symlinks inside web/ point both out of
// the root and within it.
inline std::filesystem::path makeAssets(const std::filesystem::path& dir) {
  auto web = dir / "web";
  writeFile(web / "index.html", indexHtml);
  writeFile(web / "assets" / "app.js", appJs);
  writeFile(web / "assets" / "app.css", "body{}");
  writeFile(web / "core.wasm", wasmBytes);
  writeFile(web / ".env", secretText);
  writeFile(web / ".git" / "config", secretText);
  writeFile(web / "assets" / ".app.js.swp", secretText);
  writeFile(dir / "secret.txt", secretText);
  writeFile(dir / "outside" / "secret.txt", secretText);
  std::filesystem::create_symlink(dir / "secret.txt", web / "leak.txt");
  std::filesystem::create_directory_symlink(dir / "outside", web / "escape");
  std::filesystem::create_symlink(web / "assets" / "app.js", web / "alias.js");
  return web;
}

struct Reply {
  unsigned status = 0;
  http::fields headers;
  std::string body;
};

// Sends `raw` bytes as they are and reads up to `count` responses on the
// same connection; fewer come back when the server closes first or leaves
// the client waiting longer than `patience` for the next one.
inline std::vector<Reply> exchangeMany(std::uint16_t port, std::string_view raw, std::size_t count,
                                       std::chrono::seconds patience = std::chrono::seconds(10)) {
  asio::io_context io;
  boost::beast::tcp_stream stream(io);
  boost::system::error_code ec;
  stream.socket().connect({asio::ip::make_address("127.0.0.1"), port}, ec);
  if (ec) return {};
  asio::write(stream.socket(), asio::buffer(raw.data(), raw.size()), ec);
  boost::beast::flat_buffer buffer;
  std::vector<Reply> replies;
  while (replies.size() < count) {
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    // A HEAD answer has a Content-Length but no body.
    if (raw.starts_with("HEAD ")) parser.skip(true);
    stream.expires_after(patience);
    http::async_read(stream, buffer, parser, [&ec](boost::system::error_code read, std::size_t) { ec = read; });
    io.restart();
    io.run();
    if (ec) break;
    auto response = parser.release();
    Reply reply;
    reply.status = response.result_int();
    reply.headers = response.base();
    reply.body = std::move(response.body());
    replies.push_back(std::move(reply));
  }
  return replies;
}

// Connects, sends `raw` and hangs up without waiting for an answer.
inline void sendAndLeave(std::uint16_t port, std::string_view raw) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
  if (!ec) asio::write(socket, asio::buffer(raw.data(), raw.size()), ec);
}

// One response (status 0 when the server closed without answering).
inline Reply exchangeRaw(std::uint16_t port, std::string_view raw) {
  auto replies = exchangeMany(port, raw, 1);
  return replies.empty() ? Reply{} : std::move(replies.front());
}

// A well-formed request; `extraHeaders` are complete "Name: value\r\n" lines.
inline Reply request(std::uint16_t port, std::string_view method, std::string_view target,
                     std::string_view extraHeaders = "") {
  std::string raw = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                    std::string(extraHeaders) + "Connection: close\r\n\r\n";
  return exchangeRaw(port, raw);
}

inline std::string header(const Reply& reply, std::string_view name) {
  auto it = reply.headers.find(name);
  return it == reply.headers.end() ? std::string() : std::string(it->value());
}

}  // namespace veltrin::service::testing
