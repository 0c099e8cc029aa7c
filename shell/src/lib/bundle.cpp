#include "bundle.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace shell {

AssetBundle::AssetBundle(std::vector<BundleEntry> entries) : entries_(std::move(entries)) {}

std::optional<std::string> AssetBundle::lookup(std::string_view key) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const BundleEntry& e) { return e.key == key; });
  if (it == entries_.end()) return std::nullopt;
  return brotli_decode(it->stored, it->stored_size);
}

std::optional<std::string> brotli_decode(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  // The window is at most 4 MiB; large-window streams are not ours.
  std::string out;
  std::size_t available_in = size;
  const std::uint8_t* next_in = data;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    std::size_t available_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(
        state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after the stream's end make it no clean stream either.
        if (available_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

}  // namespace shell
