// The operating system's random source (one file per OS under os/).
#pragma once

#include <cstddef>
#include <cstdint>

namespace shell {

// Fills `out` with `size` random bytes. Throws std::runtime_error when the
// system cannot provide them.
void fill_random(std::uint8_t* out, std::size_t size);

}  // namespace shell
