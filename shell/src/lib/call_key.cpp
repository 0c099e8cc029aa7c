#include "call_key.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "z85.hpp"

#if defined(__linux__)
#include <sys/random.h>
#endif

namespace shell {
namespace {

void fill_random(std::uint8_t* out, std::size_t size) {
#if defined(__linux__)
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = getrandom(out + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("random source failed: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(got);
  }
#else
#error "no random source for this platform"
#endif
}

}  // namespace

std::string draw_call_key() {
  std::vector<std::uint8_t> bytes(16);
  fill_random(bytes.data(), bytes.size());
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
