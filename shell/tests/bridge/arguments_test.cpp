// The command groups' typed reader converts a value exactly as the JSON
// library's own get<T>() does, and fails where that throws, with the text it
// throws: page script is told what it has always been told.
#include "lib/commands/arguments.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace shell {
namespace {

// What the JSON library makes of `value` as a T: the value, or the text it throws.
template <class T>
Result<T> library_reading(const Json& value) {
  try {
    return value.get<T>();
  } catch (const Json::exception& e) {
    return invalid_argument(e.what());
  }
}

template <class T>
void expect_read_as_the_library_reads(const Json& value) {
  SCOPED_TRACE(value.dump());
  const Result<T> expected = library_reading<T>(value);
  const Result<T> read = read_as<T>(value);
  ASSERT_EQ(read.ok(), expected.ok()) << (read ? expected.failure().text : read.failure().text);
  if (expected) {
    EXPECT_EQ(*read, *expected);
  } else {
    EXPECT_EQ(read.failure().kind, FailureKind::kInvalidArgument);
    EXPECT_EQ(read.failure().text, expected.failure().text);
  }
}

// One value of every JSON type, and the numbers at the edges of a cast.
std::vector<Json> every_kind_of_value() {
  return {nullptr,
          true,
          false,
          0,
          7u,
          -1,
          std::numeric_limits<std::int64_t>::min(),
          std::numeric_limits<std::uint64_t>::max(),
          2.9,
          255.0,
          "",
          "text",
          "12",
          Json::array(),
          Json::array({1, 2}),
          Json::array({true, false, 2.5, -1, 256, 300u}),
          Json::array({1, "2"}),
          Json::array({1, nullptr}),
          Json::array({Json::array({1})}),
          Json::object(),
          Json{{"a", 1}},
          Json::binary({1, 2})};
}

TEST(ArgumentReader, ReadsEveryValueAsTheJsonLibraryDoes) {
  for (const Json& value : every_kind_of_value()) {
    expect_read_as_the_library_reads<std::string>(value);
    expect_read_as_the_library_reads<bool>(value);
    expect_read_as_the_library_reads<std::uint64_t>(value);
    expect_read_as_the_library_reads<Bytes>(value);
  }
}

// The texts as page script sees them, and the values as a command gets them.
TEST(ArgumentReader, TextsAndConversions) {
  EXPECT_EQ(read_as<std::string>(Json(5)).failure().text,
            "[json.exception.type_error.302] type must be string, but is number");
  EXPECT_EQ(read_as<bool>(Json("yes")).failure().text,
            "[json.exception.type_error.302] type must be boolean, but is string");
  EXPECT_EQ(read_as<std::uint64_t>(Json(true)).failure().text,
            "[json.exception.type_error.302] type must be number, but is boolean");
  EXPECT_EQ(read_as<Bytes>(Json::object()).failure().text,
            "[json.exception.type_error.302] type must be array, but is object");
  EXPECT_EQ(read_as<Bytes>(Json::array({1, nullptr})).failure().text,
            "[json.exception.type_error.302] type must be number, but is null");
  EXPECT_EQ(*read_as<std::uint64_t>(Json(3.99)), 3u);
  EXPECT_EQ(*read_as<Bytes>(Json::array({true, 256, -2})), (Bytes{1, 0, 254}));
}

TEST(ArgumentReader, MemberOrFallsBackOnlyWhenTheMemberIsMissing) {
  const Json args = {{"text", "File"}, {"enabled", nullptr}};
  EXPECT_EQ(*member_or<std::string>(args, "text", "none"), "File");
  EXPECT_EQ(*member_or<std::string>(args, "id", "none"), "none");
  EXPECT_EQ(*member_or(args, "checked", true), true);
  const Result<bool> enabled = member_or(args, "enabled", true);
  ASSERT_FALSE(enabled);
  EXPECT_EQ(enabled.failure().text, "[json.exception.type_error.302] type must be boolean, but is null");
}

}  // namespace
}  // namespace shell
