// The page files, each stored as one Brotli stream under its request path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct BundleEntry {
  std::string_view key;        // request path with a leading '/', e.g. "/json/history.json"
  const std::uint8_t* stored;  // one complete Brotli stream
  std::size_t stored_size;
  std::size_t decoded_size = 0;  // what the stream decodes to, as the bundler saw it; 0 if not known
};

class AssetBundle {
 public:
  AssetBundle() = default;
  explicit AssetBundle(std::vector<BundleEntry> entries);

  // The decoded bytes of the file under `key` (exact, case-sensitive match).
  // Decodes the whole stream on every call; a stream that fails to decode
  // counts as absent.
  std::optional<std::string> lookup(std::string_view key) const;

  const std::vector<BundleEntry>& entries() const { return entries_; }

 private:
  std::vector<BundleEntry> entries_;
};

// Decodes one whole Brotli stream; nothing when the stream is corrupt or
// truncated. `expected_size`, when not 0, sizes the output at once (the
// stream still decides: a wrong size costs time, not correctness).
std::optional<std::string> brotli_decode(const std::uint8_t* data, std::size_t size, std::size_t expected_size = 0);

// The bundle built into this executable.
AssetBundle embedded_bundle();

}  // namespace shell
