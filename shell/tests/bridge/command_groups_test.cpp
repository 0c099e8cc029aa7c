// Every granted command reaches a handler of its group, wired exactly as the
// program wires them, over a platform that answers from a fixed state.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/app_context.hpp"
#include "lib/bridge.hpp"
#include "lib/commands/builtin_groups.hpp"
#include "lib/permissions.hpp"

namespace shell {
namespace {

constexpr const char* kKey = "HelloWorldHelloWorld";

class FixedPlatform final : public Platform {
 public:
  std::vector<std::string> window_labels() override { return {"main"}; }
  std::optional<WindowState> window_state(const std::string& label) override {
    if (label != "main") return std::nullopt;
    WindowState state;
    state.title = "Solmerand Zezuzi - History 2024";
    state.inner_size = {1024, 768};
    state.outer_size = {1024, 800};
    state.inner_position = {10, 42};
    state.theme = "light";
    return state;
  }
  std::vector<MonitorInfo> monitors() override { return {monitor()}; }
  std::optional<MonitorInfo> primary_monitor() override { return monitor(); }
  std::optional<MonitorInfo> monitor_at(Point) override { return monitor(); }
  Point cursor_position() override { return {5, 6}; }
  bool toggle_maximize(const std::string& label) override {
    toggled.push_back(label);
    return label == "main";
  }
  std::optional<std::pair<Point, Extent>> webview_bounds(const std::string&) override {
    return std::make_pair(Point{0, 0}, Extent{1024, 768});
  }
  void run_on_ui_thread(std::function<void()> task) override { task(); }
  void run_script(const std::string&, const std::string&) override {}
  void open_url(const std::string& url, PlatformDone done) override {
    opened.push_back(url);
    done(std::nullopt);
  }
  void reveal_items(const std::vector<std::string>& paths, PlatformDone done) override {
    revealed.insert(revealed.end(), paths.begin(), paths.end());
    done(std::nullopt);
  }
  std::optional<std::string> user_directory(const std::string& kind) override {
    if (kind == "home") return std::string("/home/reader");
    return "/home/reader/." + kind;
  }
  std::optional<RgbaImage> decode_image(const std::vector<std::uint8_t>&, std::string* error) override {
    *error = "not an image";
    return std::nullopt;
  }

  std::vector<std::string> toggled, opened, revealed;

 private:
  static MonitorInfo monitor() { return {"Virtual-1", {0, 0}, {1280, 1024}, 1.0, {0, 0}, {1280, 1024}}; }
};

struct Outcome {
  int answers = 0;
  bool ok = false;
  Json value;
};

class CommandGroups : public ::testing::Test {
 protected:
  CommandGroups() : context_(build_app_context()), bridge_(kKey, context_.permissions, nullptr) {
    install_builtin_groups(bridge_, context_, platform_, /*with_opener=*/true);
  }

  Outcome call(const std::string& group, const std::string& command, Json args = Json::object()) {
    PageCall page_call;
    page_call.window_label = "main";
    page_call.webview_label = "main";
    page_call.local_page = true;
    page_call.key = kKey;
    page_call.command = "plugin:" + group + "|" + command;
    page_call.arguments = std::move(args);
    auto outcome = std::make_shared<Outcome>();
    bridge_.handle(page_call, Responder([outcome](bool ok, const Json& value) {
                     ++outcome->answers;
                     outcome->ok = ok;
                     outcome->value = value;
                   }));
    return *outcome;
  }

  AppContext context_;
  FixedPlatform platform_;
  Bridge bridge_;
};

TEST_F(CommandGroups, EveryGrantedCommandIsServedByItsGroup) {
  ASSERT_EQ(context_.permissions.allowed.size(), 88u);
  for (const AllowedCommand& allowed : context_.permissions.allowed) {
    SCOPED_TRACE(allowed.group + "|" + allowed.command);
    const Outcome outcome = call(allowed.group, allowed.command);
    EXPECT_EQ(outcome.answers, 1);  // answered, exactly once
    if (!outcome.ok) {
      ASSERT_TRUE(outcome.value.is_string());
      const std::string error = outcome.value.get<std::string>();
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find("not found"), std::string::npos) << error;
      EXPECT_EQ(error.find("not allowed"), std::string::npos) << error;
    }
  }
}

TEST_F(CommandGroups, QueriesAnswerFromThePlatform) {
  struct Case {
    std::string group, command;
    Json args, expected;
  };
  const Case cases[] = {
      {"app", "name", Json::object(), "solmerand_vuvezo_history_offline"},
      {"app", "version", Json::object(), "0.1.0"},
      {"app", "identifier", Json::object(), "org.solmerand.history"},
      {"window", "title", {{"label", "main"}}, "Solmerand Zezuzi - History 2024"},
      {"window", "theme", {{"label", "main"}}, "light"},
      {"window", "get_all_windows", Json::object(), Json::array({"main"})},
      {"path", "basename", {{"path", "/x/y/z.json"}}, "z.json"},
      // Paths follow the system's own rules: its separator, and a drive on Windows.
#if defined(_WIN32)
      {"path", "join", {{"paths", {"a", "b", "c.txt"}}}, "a\\b\\c.txt"},
      {"path", "is_absolute", {{"path", "C:\\x"}}, true},
      {"path", "is_absolute", {{"path", "/x"}}, false},
#else
      {"path", "join", {{"paths", {"a", "b", "c.txt"}}}, "a/b/c.txt"},
      {"path", "is_absolute", {{"path", "/x"}}, true},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group + "|" + c.command);
    const Outcome outcome = call(c.group, c.command, c.args);
    EXPECT_TRUE(outcome.ok) << outcome.value.dump();
    EXPECT_EQ(outcome.value, c.expected);
  }
  const Outcome size = call("window", "inner_size", {{"label", "main"}});
  ASSERT_TRUE(size.ok) << size.value.dump();
  EXPECT_EQ(size.value.value("width", 0), 1024);
  EXPECT_EQ(size.value.value("height", 0), 768);
}

TEST_F(CommandGroups, TheMaximizeToggleIsTheOneWindowChangeGranted) {
  EXPECT_TRUE(call("window", "internal_toggle_maximize", {{"label", "main"}}).ok);
  EXPECT_EQ(platform_.toggled, std::vector<std::string>{"main"});
  for (const char* command : {"set_title", "set_size", "set_position", "hide", "close", "maximize"}) {
    const Outcome refused = call("window", command, {{"label", "main"}, {"value", "x"}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, "Command plugin:window|" + std::string(command) + " not allowed by ACL");
  }
}

TEST_F(CommandGroups, TheLinkOpenerKeepsToItsUrlScope) {
  EXPECT_TRUE(call("opener", "open_url", {{"url", "https://example.org/a?b=c"}}).ok);
  EXPECT_TRUE(call("opener", "open_url", {{"url", "mailto:ward@example.org"}}).ok);
  const Outcome file = call("opener", "open_url", {{"url", "file:///etc/passwd"}});
  EXPECT_EQ(file.value, "Not allowed to open url file:///etc/passwd");
  const Outcome program = call("opener", "open_url", {{"url", "https://example.org/"}, {"with", "firefox"}});
  EXPECT_EQ(program.value, "Not allowed to open url https://example.org/ with firefox");
  EXPECT_EQ(platform_.opened, (std::vector<std::string>{"https://example.org/a?b=c", "mailto:ward@example.org"}));
  EXPECT_EQ(call("opener", "open_path", {{"path", "/etc"}}).value,
            "Command plugin:opener|open_path not allowed by ACL");
}

}  // namespace
}  // namespace shell
