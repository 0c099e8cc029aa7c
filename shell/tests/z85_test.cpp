#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "lib/call_key.hpp"
#include "lib/z85.hpp"

namespace shell {
namespace {

// The test vector of ZeroMQ RFC 32.
const std::vector<std::uint8_t> kRfcBytes = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};

TEST(Z85, EncodesTheRfcTestVector) { EXPECT_EQ(z85_encode(kRfcBytes), "HelloWorld"); }

TEST(Z85, DecodesTheRfcTestVector) { EXPECT_EQ(z85_decode("HelloWorld"), kRfcBytes); }

TEST(Z85, RoundTripsEdgeValues) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {0, 0, 0, 0},
      {0xFF, 0xFF, 0xFF, 0xFF},
      {0x00, 0x01, 0x02, 0x03, 0xFC, 0xFD, 0xFE, 0xFF},
      std::vector<std::uint8_t>(16, 0x80),
  };
  for (const auto& bytes : cases) {
    const auto text = z85_encode(bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), bytes.size() / 4 * 5);
    EXPECT_EQ(z85_decode(*text), bytes);
  }
  EXPECT_EQ(z85_encode({0xFF, 0xFF, 0xFF, 0xFF}), "%nSc0");
}

TEST(Z85, RejectsMalformedInput) {
  EXPECT_FALSE(z85_encode({1, 2, 3}));  // not a multiple of 4
  EXPECT_FALSE(z85_decode("Hell"));     // not a multiple of 5
  EXPECT_FALSE(z85_decode("Hell~"));    // '~' is outside the alphabet
  EXPECT_FALSE(z85_decode("%nSc1"));    // above 2^32 - 1
}

TEST(CallKey, IsTwentyZ85CharactersOfSixteenFreshBytes) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string key = draw_call_key().value();
    ASSERT_EQ(key.size(), 20u);
    const auto bytes = z85_decode(key);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 16u);
    seen.insert(key);
  }
  EXPECT_EQ(seen.size(), 50u);  // 128 random bits never repeat in practice
}

TEST(CallKey, MatchesOnlyTheSameKey) {
  const std::string key = "HelloWorldHelloWorld";
  EXPECT_TRUE(call_key_matches(key, key));
  EXPECT_FALSE(call_key_matches(key, ""));
  EXPECT_FALSE(call_key_matches(key, "HelloWorldHelloWorlD"));
  EXPECT_FALSE(call_key_matches(key, key + "x"));
  EXPECT_FALSE(call_key_matches(key, key.substr(0, 19)));
}

}  // namespace
}  // namespace shell
