#include <gtest/gtest.h>

#include <limits>

#include "lib/bundle.hpp"
#include "lib/window_icon.hpp"
#include "test_bundle.hpp"

namespace shell {
namespace {

TEST(AssetBundle, DecodesEachLookupAfresh) {
  const std::string big(3 * 1024 * 1024, 'q');  // several output buffers' worth
  testing::FixtureBundle fixture({{"/a.txt", "alpha"}, {"/big.bin", big}, {"/empty", ""}});
  const AssetBundle bundle = fixture.bundle();
  EXPECT_EQ(bundle.lookup("/a.txt"), "alpha");
  EXPECT_EQ(bundle.lookup("/a.txt"), "alpha");
  EXPECT_EQ(bundle.lookup("/big.bin"), big);
  EXPECT_EQ(bundle.lookup("/empty"), "");
  EXPECT_FALSE(bundle.lookup("/A.txt"));  // exact keys only
  EXPECT_FALSE(bundle.lookup("a.txt"));
}

TEST(AssetBundle, ABrokenStreamIsAbsent) {
  testing::FixtureBundle fixture(std::vector<std::pair<std::string, std::string>>{});
  std::string good = testing::brotli_compress("payload");
  fixture.add_raw("/truncated", good.substr(0, good.size() - 2));
  fixture.add_raw("/trailing", good + "junk");
  fixture.add_raw("/garbage", "\xff\xff\xff\xff");
  fixture.add_raw("/nothing", "");
  const AssetBundle bundle = fixture.bundle();
  for (const char* key : {"/truncated", "/trailing", "/garbage", "/nothing"}) EXPECT_FALSE(bundle.lookup(key)) << key;
}

TEST(AssetBundle, TheExpectedSizeIsOnlyAHint) {
  const std::string content(300000, 'x');
  const std::string stored = testing::brotli_compress(content + "end");
  const auto* data = reinterpret_cast<const std::uint8_t*>(stored.data());
  for (std::size_t hint : {std::size_t{0}, content.size() + 3, std::size_t{1}, content.size(), content.size() * 5,
                           std::numeric_limits<std::size_t>::max()})
    EXPECT_EQ(brotli_decode(data, stored.size(), hint), content + "end") << "hint " << hint;
  EXPECT_FALSE(brotli_decode(data, stored.size() - 1, content.size() + 3));  // truncated, whatever the hint
}

TEST(EmbeddedBundle, HoldsTheDocumentAndDecodesEveryEntry) {
  const AssetBundle bundle = embedded_bundle();
  EXPECT_TRUE(bundle.lookup("/index.html"));
  for (const BundleEntry& entry : bundle.entries()) {
    const std::optional<std::string> content = bundle.lookup(entry.key);
    ASSERT_TRUE(content) << entry.key;
    EXPECT_EQ(content->size(), entry.decoded_size) << entry.key;
  }
}

TEST(EmbeddedWindowIcon, Is32By32Rgba) {
  const RgbaImage icon = embedded_window_icon();
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Centre pixel: the red cross, opaque.
  const std::size_t centre = (16 * 32 + 16) * 4;
  EXPECT_GT(icon.rgba[centre], 150);
  EXPECT_LT(icon.rgba[centre + 1], 80);
  EXPECT_EQ(icon.rgba[centre + 3], 255);
  EXPECT_EQ(icon.rgba[3], 0);  // a transparent corner
}

}  // namespace
}  // namespace shell
