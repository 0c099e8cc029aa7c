// Z85 text encoding of binary data (ZeroMQ RFC 32).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Encodes data whose length is a multiple of 4; returns nothing otherwise.
std::optional<std::string> z85_encode(const std::vector<std::uint8_t>& data);

// Decodes text whose length is a multiple of 5 and whose characters are all
// in the Z85 alphabet; returns nothing otherwise.
std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text);

}  // namespace shell
