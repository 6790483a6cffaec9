/*
 * Looks a path up in a table of embedded files. It returns the stored bytes as they are, or
 * decompresses them with Brotli when the caller says the table is compressed.
 */
#include "embedded_files.hpp"

#include <brotli/decode.h>

namespace veltrin::shell {

std::expected<Asset, std::string> loadAsset(std::span<const EmbeddedFile> files, std::string_view path,
                                            bool compressed) {
  while (path.starts_with('/')) path.remove_prefix(1);
  // Stripping every leading slash first means "/", "//" and "" all resolve to index.html.
  if (path.empty()) path = "index.html";
  for (const EmbeddedFile& file : files) {
    if (file.path != path) continue;
    Asset asset{file.mime, {}};
    if (!compressed) {
      asset.bytes.assign(file.stored);
      return asset;
    }
    // The buffer is sized to the recorded original size. `decodedSize` goes in as its capacity and
    // comes back as the number of bytes actually written.
    asset.bytes.resize(file.size);
    std::size_t decodedSize = file.size;
    auto result = BrotliDecoderDecompress(file.stored.size(), reinterpret_cast<const uint8_t*>(file.stored.data()),
                                          &decodedSize, reinterpret_cast<uint8_t*>(asset.bytes.data()));
    // A decoded length different from the recorded size is treated as damage just like a decoder
    // failure.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != file.size)
      return std::unexpected("The embedded file " + std::string(path) + " is damaged.");
    return asset;
  }
  return std::unexpected("There is no embedded file " + std::string(path) + ".");
}

}  // namespace veltrin::shell
