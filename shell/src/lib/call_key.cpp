#include "call_key.hpp"

#include <cstdint>
#include <vector>

#include "random_source.hpp"
#include "z85.hpp"

namespace shell {

Result<std::string> draw_call_key() {
  std::vector<std::uint8_t> bytes(16);
  if (Status drawn = fill_random(bytes.data(), bytes.size()); !drawn) return drawn.failure();
  return *z85_encode(bytes);
}

bool call_key_matches(const std::string& expected, const std::string& given) {
  unsigned diff = expected.size() == given.size() ? 0u : 1u;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    diff |= static_cast<unsigned char>(expected[i]) ^ g;
  }
  return diff == 0;
}

}  // namespace shell
