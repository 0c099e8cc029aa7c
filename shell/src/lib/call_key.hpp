// The per-run key that every page call through the command bridge carries.
#pragma once

#include <string>

#include "result.hpp"

namespace shell {

// 16 bytes from the operating system's random source, Z85-encoded to 20
// characters; fails when the random source does.
Result<std::string> draw_call_key();

// Compares two keys without an early exit, so timing tells nothing of the key.
bool call_key_matches(const std::string& expected, const std::string& given);

}  // namespace shell
