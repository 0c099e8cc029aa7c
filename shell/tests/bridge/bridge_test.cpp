#include "lib/bridge.hpp"

#include <gtest/gtest.h>

#include "lib/call_key.hpp"
#include "lib/commands/greet.hpp"

namespace shell {
namespace {

// Records the commands a group was asked to carry out.
class RecordingGroup final : public CommandGroup {
 public:
  void call(const std::string& command, const PageCall&, const Responder& reply) override {
    calls.push_back(command);
    reply.resolve("done " + command);
  }
  std::vector<std::string> calls;
};

struct Answer {
  int count = 0;
  bool ok = false;
  Json value;
};

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() : key_(draw_call_key().value()), bridge_(key_, permissions_, handle_app_command) {
    bridge_.add_group("window", window_);
  }

  Answer send(const std::string& command, Json args, const std::string& window = "main", bool local = true,
              std::optional<std::string> key = std::nullopt) {
    PageCall call;
    call.window_label = window;
    call.local_page = local;
    call.key = key ? *key : key_;
    call.command = command;
    call.arguments = std::move(args);
    Answer answer;
    bridge_.handle(call, Responder([&](bool ok, const Json& value) {
                     ++answer.count;
                     answer.ok = ok;
                     answer.value = value;
                   }));
    return answer;
  }

  PermissionSet permissions_ = make_permission_set();
  std::shared_ptr<RecordingGroup> window_ = std::make_shared<RecordingGroup>();
  std::string key_;
  Bridge bridge_;
};

TEST_F(BridgeTest, Dispatch) {
  struct Case {
    const char* command;
    const char* window;
    bool local;
    bool ok;
    const char* reply;
  } cases[] = {
      {"plugin:window|title", "main", true, true, "done title"},
      {"plugin:window|set_title", "main", true, false, "Command plugin:window|set_title not allowed by ACL"},
      {"plugin:window|no_such_command", "main", true, false,
       "Command plugin:window|no_such_command not allowed by ACL"},
      {"plugin:window|title", "other", true, false, "Command plugin:window|title not allowed by ACL"},
      {"plugin:window|title", "main", false, false, "Command plugin:window|title not allowed by ACL"},
      {"plugin:nosuch|title", "main", true, false, "Command plugin:nosuch|title not found"},
      {"greet", "main", true, true, "Hello, Ada! You've been greeted from C++!"},
      {"greet", "other", false, true, "Hello, Ada! You've been greeted from C++!"},
      {"Greet", "main", true, false, "Command Greet not found"},
      {"title", "main", true, false, "Command title not found"},
      // Granted but no group registered for it here.
      {"plugin:app|name", "main", true, false, "Command plugin:app|name not found"},
  };
  for (const Case& c : cases) {
    const Answer answer = send(c.command, Json{{"name", "Ada"}}, c.window, c.local);
    EXPECT_EQ(answer.count, 1) << c.command;
    EXPECT_EQ(answer.ok, c.ok) << c.command << " from " << c.window;
    EXPECT_EQ(answer.value, Json(c.reply)) << c.command << " from " << c.window;
  }
  EXPECT_EQ(window_->calls, std::vector<std::string>{"title"});
}

TEST_F(BridgeTest, WrongOrMissingKeyIsNotCarriedOut) {
  std::string other = key_;
  other[0] = other[0] == 'a' ? 'b' : 'a';
  for (const std::string& key : {std::string(), other, key_.substr(0, 19), key_ + "x"}) {
    testing::internal::CaptureStderr();
    const Answer answer = send("plugin:window|title", Json::object(), "main", true, key);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer.count, 1);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value.get<std::string>().find("Hello"), std::string::npos);
    EXPECT_NE(err.find("did not match"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_EQ(err.find(key_), std::string::npos);
    if (!key.empty()) {
      EXPECT_EQ(err.find(key), std::string::npos);
    }
  }
  EXPECT_TRUE(window_->calls.empty());
  const Answer greet = send("greet", Json{{"name", "Ada"}}, "main", true, other);
  EXPECT_FALSE(greet.ok);
}

TEST(CallKey, Matches) {
  EXPECT_TRUE(call_key_matches("abcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(call_key_matches("abcdefghij0123456789", "abcdefghij012345678"));
  EXPECT_FALSE(call_key_matches("abcdefghij0123456789", "abcdefghij01234567890"));
  EXPECT_FALSE(call_key_matches("abcdefghij0123456789", "Abcdefghij0123456789"));
  EXPECT_FALSE(call_key_matches("abcdefghij0123456789", ""));
}

TEST(PageMessage, Parse) {
  PageCall call =
      read_page_message(
          R"({"key":"k","origin":"o","command":"greet","payload":{"kind":"json","data":"{\"name\":\"A\"}"}})")
          .value();
  EXPECT_EQ(call.key, "k");
  EXPECT_EQ(call.command, "greet");
  EXPECT_EQ(std::get<Json>(call.arguments), (Json{{"name", "A"}}));

  call = read_page_message(R"({"key":"k","command":"greet","payload":{"kind":"bytes","data":[1,255]}})").value();
  EXPECT_EQ(std::get<Bytes>(call.arguments), (Bytes{1, 255}));

  for (const char* bad : {"", "[]", R"({"key":"k"})", R"({"command":"x","payload":{"kind":"json","data":"{"}})",
                          R"({"command":"x","payload":{"kind":"bytes","data":[256]}})"})
    EXPECT_FALSE(read_page_message(bad)) << bad;
}

TEST(GroupCommandNames, Split) {
  const std::optional<GroupCommandName> name = split_group_command("plugin:window|title");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->group, "window");
  EXPECT_EQ(name->command, "title");
  for (const char* other : {"greet", "plugin:window", "plugin:|title", "plugin:window|", "window|title"})
    EXPECT_FALSE(split_group_command(other)) << other;
}

}  // namespace
}  // namespace shell
