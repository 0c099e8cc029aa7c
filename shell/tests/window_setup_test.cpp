// What the core decides for a backend's window: the page's addresses in each
// engine's form, the native window and web view settings from a window's
// configuration, the missing-engine dialog and the shell's own events.
#include <gtest/gtest.h>

#include <string>

#include "lib/config.hpp"
#include "lib/missing_engine.hpp"
#include "lib/page_addresses.hpp"
#include "lib/shell_events.hpp"
#include "lib/web_view_settings.hpp"
#include "lib/window_settings.hpp"

namespace shell {
namespace {

TEST(PageAddresses, EachEngineFormUnderTheConfiguredName) {
  struct Case {
    PageScheme form;
    const char* page;
    const char* scheme;
    const char* origin;
    const char* start;
    const char* filter;
  } cases[] = {
      {PageScheme::kCustom, "index.html", "solmerand", "solmerand://localhost", "solmerand://localhost/",
       "solmerand://localhost/*"},
      {PageScheme::kHttpHost, "index.html", "http", "http://solmerand.localhost", "http://solmerand.localhost/",
       "http://solmerand.localhost/*"},
      {PageScheme::kCustom, "views/day.html", "solmerand", "solmerand://localhost",
       "solmerand://localhost/views/day.html", "solmerand://localhost/*"},
      {PageScheme::kHttpHost, "x/index.html", "http", "http://solmerand.localhost",
       "http://solmerand.localhost/x/index.html", "http://solmerand.localhost/*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.origin) + " " + c.page);
    const PageAddresses addresses = page_addresses(c.form, "solmerand", c.page);
    EXPECT_EQ(addresses.scheme, c.scheme);
    EXPECT_EQ(addresses.origin, c.origin);
    EXPECT_EQ(addresses.start_address, c.start);
    EXPECT_EQ(addresses.request_filter, c.filter);
  }
  EXPECT_EQ(make_app_config().page_scheme, "solmerand");
}

TEST(WindowSettings, TheConfigurationsChoicesThatDependOnEachOther) {
  const WindowSettings shipped = window_settings(make_app_config().windows.front());
  EXPECT_EQ(shipped.title, "Solmerand Zezuzi - History 2024");
  EXPECT_EQ(shipped.client_size.width, 1024);
  EXPECT_EQ(shipped.client_size.height, 768);
  EXPECT_TRUE(shipped.resizable && shipped.maximizable && shipped.minimizable && shipped.closable);
  EXPECT_TRUE(shipped.decorated && shipped.in_taskbar && shipped.shown && shipped.focused);
  EXPECT_FALSE(shipped.centered || shipped.always_on_top || shipped.maximized);

  WindowConfig config;
  config.resizable = false;  // a window that cannot be resized cannot be maximized either
  EXPECT_FALSE(window_settings(config).maximizable);
  config = WindowConfig();
  config.fullscreen = true;  // shown maximized
  EXPECT_TRUE(window_settings(config).maximized);
  config = WindowConfig();
  config.visible = false;  // nothing to bring to the front
  EXPECT_FALSE(window_settings(config).focused);
  config = WindowConfig();
  config.skip_taskbar = true;
  EXPECT_FALSE(window_settings(config).in_taskbar);
}

TEST(WebViewSettings, NoDeveloperToolsZoomOrSwipeAndTheHostTakesTheDrops) {
  const WebViewSettings shipped = web_view_settings(make_app_config().windows.front());
  EXPECT_TRUE(shipped.scripts);
  EXPECT_FALSE(shipped.developer_tools || shipped.zoom || shipped.pinch_zoom || shipped.swipe_navigation);
  EXPECT_TRUE(shipped.context_menu);
  EXPECT_FALSE(shipped.status_bar);
  EXPECT_TRUE(shipped.app_regions);
  EXPECT_FALSE(shipped.engine_takes_drops);
  EXPECT_TRUE(shipped.host_takes_file_drops);

  WindowConfig config;
  config.page_scripts = false;
  config.zoom_hotkeys = true;
  config.file_drop_handling = false;
  const WebViewSettings other = web_view_settings(config);
  EXPECT_FALSE(other.scripts);
  EXPECT_TRUE(other.zoom);
  EXPECT_FALSE(other.pinch_zoom);
  EXPECT_FALSE(other.host_takes_file_drops);
  EXPECT_FALSE(other.engine_takes_drops);
}

TEST(MissingEngine, TheDialogNamesTheEngineAndLinksItsDownloadPage) {
  const MissingEngineDialog dialog = missing_engine_dialog({"WebView2 Runtime", "https://example.org/get"});
  EXPECT_EQ(dialog.title, "Error");
  EXPECT_EQ(
      dialog.text,
      "Could not find the WebView2 Runtime.\n\n"
      "Make sure it is installed or download it from <a href=\"https://example.org/get\">https://example.org/get</a>"
      "\n\nYou may have it installed on another user account, but it is not available for this one.\n");
  EXPECT_EQ(engine_missing().text, "Could not find the webview runtime, make sure it is installed");
}

TEST(FileDropEvent, PathsInDropOrderAndThePosition) {
  const ShellEvent drop = file_drop_event({"/tmp/b.txt", "/tmp/a b.log"}, {12, 34});
  EXPECT_EQ(drop.name, "shell://drag-drop");
  EXPECT_EQ(drop.payload, (Json{{"paths", {"/tmp/b.txt", "/tmp/a b.log"}}, {"position", {{"x", 12}, {"y", 34}}}}));
  EXPECT_EQ(file_drop_event({}, {0, 0}).payload["paths"], Json::array());
}

TEST(DownloadEvent, TheOutcomeWithThePathOrTheMessage) {
  EXPECT_EQ(download_event("a.csv", DownloadOutcome::kSaved, "C:\\x\\a.csv").payload,
            (Json{{"name", "a.csv"}, {"outcome", "saved"}, {"path", "C:\\x\\a.csv"}}));
  EXPECT_EQ(download_event("a.csv", DownloadOutcome::kCancelled).payload,
            (Json{{"name", "a.csv"}, {"outcome", "cancelled"}}));
  const ShellEvent failed = download_event("a.csv", DownloadOutcome::kFailed, "disk full");
  EXPECT_EQ(failed.name, "download");
  EXPECT_EQ(failed.payload, (Json{{"name", "a.csv"}, {"outcome", "failed"}, {"message", "disk full"}}));
}

// The shell's own failures are worded alike on every platform: the target the
// user chose, then the system's reason.
TEST(DownloadEvent, TheShellsOwnFailuresNameTheTargetAndTheReason) {
  EXPECT_EQ(download_folder_failure("/home/a/b.md", "Permission denied"),
            "could not write in the folder of /home/a/b.md: Permission denied");
  EXPECT_EQ(download_placing_failure("C:\\x\\b.md", "Access denied."),
            "could not put the file in place as C:\\x\\b.md: Access denied.");
}

}  // namespace
}  // namespace shell
