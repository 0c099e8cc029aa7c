// Small bundles for tests, compressed the way the build compresses page files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lib/bundle.hpp"

namespace shell::testing {

// Owns the stored streams that an AssetBundle points into.
class FixtureBundle {
 public:
  // Each file is compressed as one Brotli stream (quality 9, 22-bit window).
  explicit FixtureBundle(const std::vector<std::pair<std::string, std::string>>& files);

  // Adds an entry whose stored bytes are given as they are (e.g. a broken stream).
  void add_raw(const std::string& key, std::string stored);

  AssetBundle bundle() const;

 private:
  std::vector<std::pair<std::string, std::string>> stored_;  // key, stored bytes
};

std::string brotli_compress(const std::string& data);

}  // namespace shell::testing
