#include <gtest/gtest.h>

#include "gtk/bridge_channel.hpp"
#include "lib/page_scripts.hpp"
#include "lib/profile_folder.hpp"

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

TEST(UriOrigin, Table) {
  struct Case {
    const char* uri;
    const char* origin;
  } cases[] = {
      {"solmerand://localhost/", "solmerand://localhost"},
      {"solmerand://localhost", "solmerand://localhost"},
      {"SOLMERAND://localhost/x?y#z", "solmerand://localhost"},
      {"solmerand://localhost.evil.example/", "solmerand://localhost.evil.example"},
      {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080"},
      {"file:///etc/passwd", "file://"},
      {"about:blank", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(origin_of_uri(c.uri), c.origin) << c.uri;
}

TEST(DocumentScripts, KeyOnlyInTheBridgeScriptAndLinkHandlerSwitchable) {
  const std::string key = "0123456789abcdefghij";
  const std::vector<std::string> with = make_document_scripts(key, true);
  const std::vector<std::string> without = make_document_scripts(key, false);
  EXPECT_EQ(with.size(), without.size() + 1);
  ASSERT_FALSE(with.empty());
  EXPECT_NE(with.front().find("\"" + key + "\""), std::string::npos);
  for (std::size_t i = 1; i < with.size(); ++i) EXPECT_EQ(with[i].find(key), std::string::npos) << i;
}

}  // namespace
}  // namespace shell
