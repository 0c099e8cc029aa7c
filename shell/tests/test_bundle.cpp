#include "test_bundle.hpp"

#include <brotli/encode.h>

#include <stdexcept>

namespace shell::testing {

std::string brotli_compress(const std::string& data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  size_t size = out.size();
  if (!BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, data.size(), reinterpret_cast<const uint8_t*>(data.data()),
                             &size, reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("compression failed");
  out.resize(size);
  return out;
}

FixtureBundle::FixtureBundle(const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [key, content] : files) stored_.emplace_back(key, brotli_compress(content));
}

void FixtureBundle::add_raw(const std::string& key, std::string stored) {
  stored_.emplace_back(key, std::move(stored));
}

AssetBundle FixtureBundle::bundle() const {
  std::vector<BundleEntry> entries;
  for (const auto& [key, stored] : stored_)
    entries.push_back({key, reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()});
  return AssetBundle(std::move(entries));
}

}  // namespace shell::testing
