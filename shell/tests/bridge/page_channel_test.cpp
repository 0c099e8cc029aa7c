// The shell's end of the bridge channel: raw message in, reply text out, the
// local-page decision, and the hand-off of replies to the UI thread.
#include "lib/page_channel.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "lib/call_key.hpp"
#include "lib/commands/greet.hpp"
#include "lib/page_json.hpp"
#include "lib/page_origin.hpp"
#include "lib/page_scripts.hpp"

namespace shell {
namespace {

constexpr const char* kOrigin = "http://solmerand.localhost";

TEST(UriOrigin, Table) {
  struct Case {
    const char* uri;
    const char* origin;
  } cases[] = {
      {"solmerand://localhost/", "solmerand://localhost"},
      {"solmerand://localhost", "solmerand://localhost"},
      {"SOLMERAND://localhost/x?y#z", "solmerand://localhost"},
      {"solmerand://localhost.evil.example/", "solmerand://localhost.evil.example"},
      {"HTTP://solmerand.localhost/index.html", "http://solmerand.localhost"},
      {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080"},
      {"file:///etc/passwd", "file://"},
      {"about:blank", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(origin_of_uri(c.uri), c.origin) << c.uri;
}

TEST(LocalCall, ByTheViewsAddressAndTheSendersOwnOrigin) {
  struct Case {
    const char* view_address;
    const char* sender_origin;
    bool local;
  } cases[] = {
      {"http://solmerand.localhost/", kOrigin, true},
      {"http://solmerand.localhost/json/x?y", kOrigin, true},
      {"http://solmerand.localhost/", "null", false},                // sandboxed frame
      {"http://solmerand.localhost/", "http://127.0.0.1:9", false},  // frame of another origin
      {"http://solmerand.localhost.evil.example/", kOrigin, false},  // the view shows another site
      {"http://127.0.0.1:9/", kOrigin, false},                       // a forged origin elsewhere
      {"", kOrigin, false},
      {"http://solmerand.localhost/", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_local_call(kOrigin, c.view_address, c.sender_origin), c.local)
        << c.view_address << " from " << c.sender_origin;
  EXPECT_FALSE(is_local_call("", "", ""));
}

// Answers window commands; from another thread when told to.
class WindowGroup final : public CommandGroup {
 public:
  explicit WindowGroup(bool from_other_thread) : from_other_thread_(from_other_thread) {}
  void call(const std::string& command, const PageCall&, const Responder& reply) override {
    if (!from_other_thread_) return reply.resolve("title of main");
    std::thread([reply, command] { reply.resolve("later " + command); }).join();
  }

 private:
  bool from_other_thread_;
};

class PageChannelTest : public ::testing::Test {
 protected:
  PageChannelTest() : key_(draw_call_key().value()), bridge_(key_, permissions_, handle_app_command) {}

  std::string message(const Json& id, const std::string& command, const Json& args, const std::string& origin = kOrigin,
                      std::optional<std::string> key = std::nullopt) {
    Json text = {{"key", key ? *key : key_},
                 {"origin", origin},
                 {"command", command},
                 {"payload", {{"kind", "json"}, {"data", args.dump()}}}};
    if (!id.is_null()) text["id"] = id;
    return text.dump();
  }

  // Delivers one message; replies land in `replies_` only when the queued
  // UI-thread tasks run.
  void deliver(const std::string& text, const std::string& view = "http://solmerand.localhost/") {
    MessageSource source{"main", view};
    deliver_page_message(
        bridge_, kOrigin, text, source, [this](std::function<void()> task) { ui_tasks_.push_back(std::move(task)); },
        [this](const std::string& reply) { replies_.push_back(Json::parse(reply)); });
  }

  void run_ui_tasks() {
    std::vector<std::function<void()>> tasks;
    tasks.swap(ui_tasks_);
    for (auto& task : tasks) task();
  }

  PermissionSet permissions_ = make_permission_set();
  std::string key_;
  Bridge bridge_;
  std::vector<std::function<void()>> ui_tasks_;
  std::vector<Json> replies_;
};

TEST_F(PageChannelTest, RepliesCarryTheCallIdAndGoThroughTheUiThread) {
  deliver(message(7, "greet", {{"name", "Ada"}}));
  EXPECT_TRUE(replies_.empty()) << "a reply must wait for the UI thread";
  run_ui_tasks();
  ASSERT_EQ(replies_.size(), 1u);
  EXPECT_EQ(replies_[0], (Json{{"id", 7}, {"ok", true}, {"value", "Hello, Ada! You've been greeted from C++!"}}));

  deliver(message(8, "Greet", {{"name", "Ada"}}));
  deliver(message(9, "greet", {{"name", 3}}));
  run_ui_tasks();
  ASSERT_EQ(replies_.size(), 3u);
  EXPECT_EQ(replies_[1], (Json{{"id", 8}, {"ok", false}, {"value", "Command Greet not found"}}));
  EXPECT_EQ(replies_[2]["id"], 9);
  EXPECT_EQ(replies_[2]["ok"], false);
}

TEST_F(PageChannelTest, MalformedAndForgedMessages) {
  deliver("");
  deliver("[1,2]");
  deliver(R"({"id":4,"key":"x"})");  // no command: answered, and still matched to its call
  deliver(message(5, "greet", {{"name", "Ada"}}, kOrigin, std::string(20, '0')));
  deliver(message(nullptr, "greet", {{"name", "Ada"}}, kOrigin, std::string(20, '0')));
  run_ui_tasks();
  ASSERT_EQ(replies_.size(), 5u);
  const Json malformed = {{"ok", false}, {"value", "malformed page call"}};
  EXPECT_EQ(replies_[0], malformed);
  EXPECT_EQ(replies_[1], malformed);
  EXPECT_EQ(replies_[2], (Json{{"id", 4}, {"ok", false}, {"value", "malformed page call"}}));
  EXPECT_EQ(replies_[3], (Json{{"id", 5}, {"ok", false}, {"value", "call refused"}}));
  EXPECT_EQ(replies_[4], (Json{{"ok", false}, {"value", "call refused"}}));
}

// Arguments nested up to the limit are read and carried out; deeper ones
// are refused with a clear error, still matched to their call, however deep
// (nothing walks them recursively on the way).
TEST_F(PageChannelTest, ArgumentsNestedBeyondTheLimitAreRefusedBeforeAnythingReadsThem) {
  const auto greet_with_depth = [this](int id, int levels) {
    // {"name":"Ada","deep":[[...]]}: the object is one level, the arrays the rest.
    const std::string args =
        R"({"name":"Ada","deep":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    Json text = {{"key", key_},
                 {"origin", kOrigin},
                 {"id", id},
                 {"command", "greet"},
                 {"payload", {{"kind", "json"}, {"data", args}}}};
    return text.dump();
  };
  deliver(greet_with_depth(1, kMaxPageJsonDepth));
  deliver(greet_with_depth(2, kMaxPageJsonDepth + 1));
  deliver(greet_with_depth(3, 1000000));
  // The message itself nested too deep, beside its id.
  deliver(R"({"id":4,"x":)" + std::string(1000000, '[') + std::string(1000000, ']') + "}");
  run_ui_tasks();
  ASSERT_EQ(replies_.size(), 4u);
  EXPECT_EQ(replies_[0], (Json{{"id", 1}, {"ok", true}, {"value", "Hello, Ada! You've been greeted from C++!"}}));
  const std::string refusal = "malformed page call: arguments nested deeper than 4096 levels";
  for (int i : {1, 2, 3}) EXPECT_EQ(replies_[i], (Json{{"id", i + 1}, {"ok", false}, {"value", refusal}}));
}

TEST_F(PageChannelTest, OnlyLocalCallsReachGrantedGroups) {
  bridge_.add_group("window", std::make_shared<WindowGroup>(false));
  deliver(message(1, "plugin:window|title", Json::object()));
  deliver(message(2, "plugin:window|title", Json::object(), "null"));
  deliver(message(3, "plugin:window|title", Json::object()), "http://127.0.0.1:9/far.html");
  run_ui_tasks();
  ASSERT_EQ(replies_.size(), 3u);
  EXPECT_EQ(replies_[0], (Json{{"id", 1}, {"ok", true}, {"value", "title of main"}}));
  for (int i : {1, 2})
    EXPECT_EQ(replies_[i],
              (Json{{"id", i + 1}, {"ok", false}, {"value", "Command plugin:window|title not allowed by ACL"}}));
}

TEST_F(PageChannelTest, AReplyFromAnotherThreadIsHandedToTheUiThread) {
  bridge_.add_group("window", std::make_shared<WindowGroup>(true));
  deliver(message("a", "plugin:window|title", Json::object()));
  EXPECT_TRUE(replies_.empty());
  ASSERT_EQ(ui_tasks_.size(), 1u);
  run_ui_tasks();
  ASSERT_EQ(replies_.size(), 1u);
  EXPECT_EQ(replies_[0], (Json{{"id", "a"}, {"ok", true}, {"value", "later title"}}));
}

TEST(DocumentScripts, KeyAndChannelOnlyInTheBridgeScriptAndLinkHandlerSwitchable) {
  const std::string key = "0123456789abcdefghij";
  const std::string post = "function (receive) { return null; /* the backend's channel */ }";
  const std::vector<std::string> with = make_document_scripts(key, post, true);
  const std::vector<std::string> without = make_document_scripts(key, post, false);
  EXPECT_EQ(with.size(), without.size() + 1);
  ASSERT_FALSE(with.empty());
  EXPECT_NE(with.front().find("\"" + key + "\""), std::string::npos);
  EXPECT_NE(with.front().find("(" + post + ")(receive)"), std::string::npos);
  for (std::size_t i = 1; i < with.size(); ++i) {
    EXPECT_EQ(with[i].find(key), std::string::npos) << i;
    EXPECT_EQ(with[i].find("backend's channel"), std::string::npos) << i;
  }
}

}  // namespace
}  // namespace shell
