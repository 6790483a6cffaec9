/*
 * Carries out the page's fs operations within the folders of the file scope. Each call first
 * passes its path argument, and for rename or copy also the target, through `scopedPath`. That
 * check tests the path lexically against the current scope, then again with symbolic links
 * resolved in both path and scope. Only then does the call stat, list, create, read, write,
 * remove, truncate, move or copy. Reads return text or base64. Writes go through `writeBytes`,
 * which writes all bytes and calls `fsync` before reporting success. Failures come back as
 * messages built from `errno` or `std::error_code`.
 */
#include "file_access.hpp"

#include "file_scope.hpp"

#include <glib.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrin::shell {
namespace {

namespace fs = std::filesystem;
using Answer = std::expected<json::Value, std::string>;

// Same rule as the download path in facilities.cpp, so both agree on where Downloads is.
std::string downloadsFolder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads) return downloads;
  gchar* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string path(fallback);
  g_free(fallback);
  return path;
}

// The scope is rebuilt on every call, so it follows the current XDG settings.
FileScope currentScope() {
  return fileScope(g_get_user_data_dir(), g_get_user_config_dir(), g_get_user_cache_dir(), downloadsFolder());
}

// The path with every symbolic link in its existing part resolved, so a link
// inside a granted folder cannot lead outside it.
std::string resolveLinks(const std::string& path) {
  // Walks up to the deepest part that exists and keeps the missing tail. For example,
  // "/d/id/new/f" with only "/d/id" present gives existing "/d/id" and rest "/new/f"; the existing
  // part is resolved and the rest appended.
  std::string existing = path;
  std::string rest;
  while (existing.size() > 1 && access(existing.c_str(), F_OK) != 0) {
    const std::size_t slash = existing.rfind('/');
    rest = existing.substr(slash) + rest;
    existing = slash == 0 ? "/" : existing.substr(0, slash);
  }
  char resolved[PATH_MAX];
  // If `realpath` fails, the path is returned unresolved.
  if (!realpath(existing.c_str(), resolved)) return path;
  std::string result(resolved);
  // Avoids a doubled slash when the existing part resolves to the root.
  if (result == "/" && !rest.empty()) return rest;
  return result + rest;
}

// Resolves the scope's own folders too, so a data home that is itself a symbolic link still
// contains the paths resolved beneath it.
FileScope resolvedScope(const FileScope& scope) {
  FileScope resolved;
  for (const std::string& tree : scope.trees) resolved.trees.push_back(resolveLinks(tree));
  for (const std::string& folder : scope.folders) resolved.folders.push_back(resolveLinks(folder));
  return resolved;
}

std::expected<std::string, std::string> scopedPath(const json::Object& args, std::string_view name) {
  const json::Value* value = args.find(name);
  if (!value || !value->asString()) return std::unexpected("The argument " + std::string(name) + " must be a path.");
  const std::string& path = *value->asString();
  const FileScope scope = currentScope();
  // The lexical check rejects unclean or outside paths before any link is followed. The second
  // check compares the resolved path against the resolved scope.
  if (!isInFileScope(scope, path) || !isInFileScope(resolvedScope(scope), resolveLinks(path)))
    return std::unexpected("The path " + path + " is outside the folders Veltrin may use.");
  // Returns the path as the page gave it; the resolved form is used only for the check.
  return path;
}

bool flag(const json::Object& args, std::string_view name) {
  const json::Value* value = args.find(name);
  // A missing argument or a non-boolean value counts as false.
  return value && value->asBool().value_or(false);
}

std::string failure(std::string_view what, const std::string& path, int error) {
  return "Could not " + std::string(what) + " " + path + ": " + std::strerror(error) + ".";
}

// Writes the whole of `bytes`, flushed to disk before it counts.
Answer writeBytes(const std::string& path, std::string_view bytes, const json::Object& args) {
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  // Without "append" the file is truncated, so a write replaces any previous contents.
  flags |= flag(args, "append") ? O_APPEND : O_TRUNC;
  // With "createNew", `open` fails if the file already exists.
  if (flag(args, "createNew")) flags |= O_EXCL;
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) return std::unexpected(failure("write", path, errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried; a short write loops to send the remainder.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      return std::unexpected(failure("write", path, error));
    }
    done += static_cast<std::size_t>(n);
  }
  // `errno` is captured straight after `fsync` so a successful `close` cannot overwrite it.
  const bool synced = fsync(fd) == 0;
  const int error = errno;
  if (close(fd) != 0 || !synced) return std::unexpected(failure("write", path, synced ? errno : error));
  return json::Value();
}

std::expected<std::string, std::string> readBytes(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    std::string message = "Could not read " + path + ": " + error->message + ".";
    g_error_free(error);
    return std::unexpected(message);
  }
  std::string bytes(contents, length);
  g_free(contents);
  return bytes;
}

// Built from `lstat` data, so a link is described as the link itself. The modification time is in
// milliseconds, for example 12 s and 500000000 ns give 12500.
json::Value describe(const fs::path& path, const struct stat& info) {
  return json::Object{{"name", path.filename().string()},
                      {"isFile", S_ISREG(info.st_mode) != 0},
                      {"isDirectory", S_ISDIR(info.st_mode) != 0},
                      {"isSymlink", S_ISLNK(info.st_mode) != 0},
                      {"size", static_cast<long long>(info.st_size)},
                      {"mtime", static_cast<long long>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000}};
}

}  // namespace

Answer runFileOperation(std::string_view op, const json::Object& args) {
  // Rename and copy take their source as "from" and their target as "to"; every other operation
  // takes "path".
  const bool twoPaths = op == "rename" || op == "copy_file";
  auto path = scopedPath(args, twoPaths ? "from" : "path");
  if (!path) return std::unexpected(path.error());

  if (op == "exists") return json::Value(access(path->c_str(), F_OK) == 0);
  if (op == "stat") {
    struct stat info {};
    if (lstat(path->c_str(), &info) != 0) return std::unexpected(failure("read", *path, errno));
    return describe(*path, info);
  }
  if (op == "read_dir") {
    std::error_code error;
    json::Array entries;
    // Stops at the first iteration error and reports it. An entry whose `lstat` fails is left out
    // of the list silently.
    for (fs::directory_iterator it(*path, error), end; !error && it != end; it.increment(error)) {
      struct stat info {};
      if (lstat(it->path().c_str(), &info) == 0) entries.push_back(describe(it->path(), info));
    }
    if (error) return std::unexpected(failure("list", *path, error.value()));
    return json::Value(std::move(entries));
  }
  if (op == "mkdir") {
    std::error_code error;
    if (flag(args, "recursive")) fs::create_directories(*path, error);
    else fs::create_directory(*path, error);
    if (error) return std::unexpected(failure("create", *path, error.value()));
    return json::Value();
  }
  if (op == "read_text_file" || op == "read_file") {
    auto bytes = readBytes(*path);
    if (!bytes) return std::unexpected(bytes.error());
    if (op == "read_file") {
      // Binary reads are returned as base64 text.
      gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes->data()), bytes->size());
      std::string text(encoded);
      g_free(encoded);
      return json::Value(std::move(text));
    }
    // A text read is refused when the bytes are not valid UTF-8.
    if (!g_utf8_validate(bytes->data(), static_cast<gssize>(bytes->size()), nullptr))
      return std::unexpected("The file " + *path + " is not text.");
    return json::Value(std::move(*bytes));
  }
  if (op == "write_text_file") {
    const json::Value* contents = args.find("contents");
    if (!contents || !contents->asString()) return std::unexpected(std::string("The argument contents must be text."));
    return writeBytes(*path, *contents->asString(), args);
  }
  if (op == "write_file") {
    const json::Value* data = args.find("data");
    if (!data || !data->asString()) return std::unexpected(std::string("The argument data must be base64 text."));
    gsize length = 0;
    guchar* decoded = g_base64_decode(data->asString()->c_str(), &length);
    std::string bytes(reinterpret_cast<const char*>(decoded), length);
    g_free(decoded);
    return writeBytes(*path, bytes, args);
  }
  if (op == "remove") {
    std::error_code error;
    if (flag(args, "recursive")) fs::remove_all(*path, error);
    else if (!fs::remove(*path, error) && !error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error) return std::unexpected(failure("remove", *path, error.value()));
    return json::Value();
  }
  if (op == "truncate") {
    const json::Value* length = args.find("length");
    // A missing or non-integer length means 0, which empties the file.
    const std::int64_t size = length && length->asInteger() ? *length->asInteger() : 0;
    if (size < 0 || truncate(path->c_str(), size) != 0) return std::unexpected(failure("truncate", *path, errno));
    return json::Value();
  }
  if (twoPaths) {
    // The target goes through the same scope check as the source.
    auto target = scopedPath(args, "to");
    if (!target) return std::unexpected(target.error());
    std::error_code error;
    if (op == "rename") fs::rename(*path, *target, error);
    else fs::copy_file(*path, *target, fs::copy_options::overwrite_existing, error);
    if (error) return std::unexpected(failure(op == "rename" ? "move" : "copy", *path, error.value()));
    return json::Value();
  }
  return std::unexpected("There is no file operation " + std::string(op) + ".");
}

}  // namespace veltrin::shell
