#include "bundle.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace shell {

AssetBundle::AssetBundle(std::vector<BundleEntry> entries) : entries_(std::move(entries)) {}

std::optional<std::string> AssetBundle::lookup(std::string_view key) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const BundleEntry& e) { return e.key == key; });
  if (it == entries_.end()) return std::nullopt;
  return brotli_decode(it->stored, it->stored_size, it->decoded_size);
}

std::optional<std::string> brotli_decode(const std::uint8_t* data, std::size_t size, std::size_t expected_size) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  // The decoder writes straight into the result, which grows as needed:
  // no intermediate buffer. Sized right from the start, it is filled once,
  // with no copy of what is already decoded (for the 23 MB history table
  // about half of the lookup's time went to growing it).
  std::string out;
  out.resize(expected_size > 0 ? expected_size + 1 : std::max<std::size_t>(size * 4, 1 << 16));
  std::size_t produced = 0;
  std::size_t available_in = size;
  const std::uint8_t* next_in = data;
  for (;;) {
    std::size_t available_out = out.size() - produced;
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data()) + produced;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    produced = out.size() - available_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after the stream's end make it no clean stream either.
        if (available_in != 0) return std::nullopt;
        out.resize(produced);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(std::max<std::size_t>(out.size() * 2, 1 << 16));
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

}  // namespace shell
