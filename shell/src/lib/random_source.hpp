// The operating system's random source (one file per OS under os/).
#pragma once

#include <cstddef>
#include <cstdint>

#include "result.hpp"

namespace shell {

// Fills `out` with `size` random bytes; fails when the system cannot provide
// them ("random source failed: ...").
Status fill_random(std::uint8_t* out, std::size_t size);

}  // namespace shell
