#include "os/posix/xdg_profile_folder.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(ProfileFolder, Table) {
  struct Case {
    const char* data_home;
    const char* home;
    std::optional<std::string> folder;
  } cases[] = {
      {"/d", "/h", "/d/org.solmerand.history"},
      {"/d/", "/h", "/d/org.solmerand.history"},
      {"", "/h", "/h/.local/share/org.solmerand.history"},
      {"relative/data", "/h", "/h/.local/share/org.solmerand.history"},
      {"", "", std::nullopt},
      {"", "relative", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(profile_folder(c.data_home, c.home, "org.solmerand.history"), c.folder)
        << "XDG_DATA_HOME=" << c.data_home << " HOME=" << c.home;
}

}  // namespace
}  // namespace shell
