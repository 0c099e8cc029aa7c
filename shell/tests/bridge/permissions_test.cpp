#include "lib/permissions.hpp"

#include <gtest/gtest.h>

#include <map>

namespace shell {
namespace {

struct LookupCase {
  const char* group;
  const char* command;
  const char* window;
  bool local;
  bool allowed;
};

TEST(PermissionLookup, Table) {
  const PermissionSet set = make_permission_set();
  const LookupCase cases[] = {
      {"window", "title", "main", true, true},
      {"window", "inner_size", "main", true, true},
      {"window", "internal_toggle_maximize", "main", true, true},
      {"window", "set_title", "main", true, false},
      {"window", "set_size", "main", true, false},
      {"window", "set_position", "main", true, false},
      {"window", "hide", "main", true, false},
      {"window", "title", "other", true, false},
      {"window", "title", "main2", true, false},
      {"window", "title", "", true, false},
      {"window", "title", "main", false, false},
      {"opener", "open_url", "main", true, true},
      {"opener", "reveal_item_in_dir", "main", true, true},
      {"opener", "open_path", "main", true, false},
      {"opener", "open_url", "main", false, false},
      {"app", "version", "main", true, true},
      {"path", "join", "main", true, true},
      {"webview", "internal_toggle_devtools", "main", true, true},
      {"webview", "set_webview_size", "main", true, false},
      {"tray", "new", "main", true, true},
      {"nosuch", "title", "main", true, false},
      {"window", "Title", "main", true, false},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(permits(set, c.group, c.command, c.window, c.local), c.allowed)
        << c.group << "|" << c.command << " from " << c.window << (c.local ? " (local)" : " (other origin)");
  }
}

TEST(PermissionSet, AllowedCountsByGroup) {
  const PermissionSet set = make_permission_set();
  std::map<std::string, int> counts;
  for (const AllowedCommand& entry : set.allowed) {
    ++counts[entry.group];
    EXPECT_EQ(entry.window_pattern, "main");
    EXPECT_TRUE(entry.local_pages_only);
  }
  const std::map<std::string, int> expected = {{"app", 5},     {"event", 4},     {"image", 5}, {"menu", 22},
                                               {"path", 8},    {"resources", 1}, {"tray", 11}, {"webview", 4},
                                               {"window", 26}, {"opener", 2}};
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(set.allowed.size(), 88u);
  EXPECT_TRUE(set.denied.empty());
}

TEST(PermissionSet, EveryAllowedCommandIsInItsCatalogueOnce) {
  const PermissionSet set = make_permission_set();
  for (const AllowedCommand& entry : set.allowed) {
    int seen = 0;
    for (const CommandCatalogue& catalogue : set.catalogues) {
      if (catalogue.group != entry.group) continue;
      for (const std::string& command : catalogue.commands) seen += command == entry.command;
    }
    EXPECT_EQ(seen, 1) << entry.group << "|" << entry.command;
  }
}

TEST(GlobMatch, Table) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "mai", false},
      {"m*", "main", true},
      {"*n", "main", true},
      {"m?in", "main", true},
      {"m?in", "maain", false},
      {"*", "", true},
      {"", "", true},
      {"", "x", false},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"https://*", "https://", true},
      {"https://*", "http://x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(UrlScope, Table) {
  const UrlScope scope = make_permission_set().opener_url_scope;
  struct Case {
    const char* url;
    bool program;
    bool allowed;
  } cases[] = {
      {"https://example.org/a?b#c", false, true},  {"http://example.org", false, true},
      {"mailto:someone@example.org", false, true}, {"tel:+15550100", false, true},
      {"https://example.org", true, false},        {"file:///etc/passwd", false, false},
      {"data:text/html,hi", false, false},         {"javascript:alert(1)", false, false},
      {"HTTPS://example.org", false, false},       {"ftp://example.org", false, false},
      {"https:example.org", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(url_in_scope(scope, c.url, c.program), c.allowed) << c.url << (c.program ? " with a program" : "");
}

}  // namespace
}  // namespace shell
