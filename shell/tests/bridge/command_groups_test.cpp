// Every granted command reaches a handler of its group, wired exactly as the
// program wires them, over a platform that answers from a fixed state.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../fixed_platform.hpp"
#include "lib/app_context.hpp"
#include "lib/bridge.hpp"
#include "lib/commands/builtin_groups.hpp"
#include "lib/page_json.hpp"
#include "lib/permissions.hpp"

namespace shell {
namespace {

constexpr const char* kKey = "HelloWorldHelloWorld";

struct Outcome {
  int answers = 0;
  bool ok = false;
  Json value;
};

class CommandGroups : public ::testing::Test {
 protected:
  CommandGroups() : context_(build_app_context()), bridge_(kKey, context_.permissions, nullptr) {
    events_ = install_builtin_groups(bridge_, context_, platform_, /*with_opener=*/true);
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
  std::shared_ptr<EventGroup> events_;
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

// An event reaches its listener as JSON text that the page reads with the
// JSON reader, so a payload as deep as the bridge accepts arrives whole; the
// shell's own events carry text that is not UTF-8 without failing.
TEST_F(CommandGroups, EventsTravelAsJsonTextTheListenerReadsBack) {
  const Outcome listening = call("event", "listen", {{"event", "deep"}, {"handler", 7u}});
  ASSERT_TRUE(listening.ok);
  Json payload = "leaf";
  for (int i = 0; i < kMaxPageJsonDepth - 2; ++i) payload = Json::array({payload});
  ASSERT_TRUE(call("event", "emit", {{"event", "deep"}, {"payload", payload}}).ok);
  events_->emit("deep", {{"paths", Json::array({std::string("/tmp/caf\xe9")})}});

  ASSERT_EQ(platform_.scripts.size(), 2u);
  const std::string prefix = "window.__SHELL_EVENTS__&&window.__SHELL_EVENTS__.deliver(7,";
  for (const auto& [window, script] : platform_.scripts) {
    EXPECT_EQ(window, "main");
    ASSERT_EQ(script.compare(0, prefix.size(), prefix), 0) << script.substr(0, 100);
    ASSERT_EQ(script.substr(script.size() - 2), ");");
  }
  const auto message_of = [&](const std::string& script) {
    const Json literal = Json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
    return parse_page_json(literal.get<std::string>()).value();
  };
  const Json first = message_of(platform_.scripts[0].second);
  EXPECT_EQ(first["event"], "deep");
  EXPECT_EQ(first["id"], listening.value);
  EXPECT_EQ(first["payload"], payload);
  EXPECT_EQ(message_of(platform_.scripts[1].second)["payload"]["paths"][0], "/tmp/caf\xef\xbf\xbd");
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

// Every way a granted command can fail answers with its own text: the
// arguments' shape and types (the JSON library's own text where it reads a
// value of another type), a window, webview or resource that is not there,
// and what this application does not offer.
TEST_F(CommandGroups, FailuresAnswerWithTheirTexts) {
  const Outcome menu = call("menu", "new", {{"options", {{"text", "File"}}}});
  ASSERT_TRUE(menu.ok) << menu.value.dump();
  const Json rid = menu.value[0];
  struct Case {
    std::string group, command;
    Json args;
    std::string error;
  };
  const std::string type_error = "[json.exception.type_error.302] type must be string, but is number";
  const Case cases[] = {
      {"window", "title", Json::array({1}), "invalid type: sequence, expected a map"},
      {"window", "title", {{"label", 5}}, "invalid label, expected a string"},
      {"window", "title", {{"label", "other"}}, "window not found: other"},
      {"window", "internal_toggle_maximize", {{"label", "other"}}, "window not found: other"},
      {"window", "monitor_from_point", {{"x", 1}}, "missing required key y"},
      {"window", "monitor_from_point", {{"x", "a"}, {"y", 1}}, "invalid point, expected numbers x and y"},
      {"webview", "webview_size", {{"label", 5}}, "invalid label, expected a string"},
      {"webview", "internal_toggle_devtools", Json::object(), "the developer tools are turned off in this application"},
      {"event", "listen", {{"event", ""}}, "invalid event name, expected a non-empty string"},
      {"event", "listen", {{"event", "e"}, {"handler", -1}}, "invalid handler, expected a callback id"},
      {"event", "unlisten", Json::object(), "missing required key eventId"},
      {"event", "emit_to", {{"event", "e"}, {"target", 1}}, "invalid target, expected a window label"},
      {"path", "resolve_directory", {{"directory", 3}}, "invalid type for directory, expected a string"},
      {"path", "join", {{"paths", {"a", 1}}}, "invalid type for paths, expected a sequence of strings"},
      {"path", "dirname", {{"path", "x"}}, "Path does not have a parent"},
      {"path", "extname", {{"path", "/x/y"}}, "Path does not have an extension"},
      {"path", "basename", {{"path", ""}}, "Path does not have a basename"},
      {"image",
       "new",
       {{"rgba", {1, 2, 3, 4}}, {"width", 2u}, {"height", 1u}},
       "the RGBA data does not match the image size"},
      {"image",
       "new",
       {{"rgba", {1, 2, 3, 4}}, {"width", -1}, {"height", 1}},
       "invalid size, expected whole numbers width and height"},
      {"image", "from_bytes", {{"bytes", {1, 2}}}, "failed to decode image: not an image"},
      {"image", "from_bytes", {{"bytes", "x"}}, "invalid bytes, expected a sequence of bytes"},
      {"image", "size", {{"rid", 999u}}, "resource id 999 not found"},
      {"image", "size", {{"rid", rid}}, "resource id " + rid.dump() + " is of another kind"},
      {"resources", "close", Json::object(), "missing required key rid"},
      {"menu", "new", {{"kind", 3}}, type_error},
      {"menu", "text", {{"rid", "1"}}, "invalid rid, expected a resource id"},
      {"menu", "set_text", {{"rid", rid}, {"text", 5}}, type_error},
      {"menu", "append", {{"rid", rid}, {"items", {999}}}, "resource id 999 not found"},
      {"menu", "insert", {{"rid", rid}, {"items", Json::array()}, {"position", 5}}, "position out of range"},
      {"menu", "append", {{"rid", 999u}, {"items", Json::array()}}, "resource id 999 not found"},
      {"menu", "popup", {{"rid", rid}}, "menus cannot be shown: this application shows no shell menus"},
      {"menu", "set_as_app_menu", {{"rid", rid}}, "menus cannot be installed: this application has no menu bar"},
      {"menu", "set_as_help_menu_for_nsapp", {{"rid", rid}}, "this menu role exists only on macOS"},
      {"tray", "new", Json::object(), "tray icons are not available: this application has no tray icon support"},
      {"app", "bundle_type", Json::object(), "this build was not made as an installable package"},
      {"opener", "open_url", {{"url", 1}}, "invalid url, expected a string"},
      {"opener", "open_url", {{"url", "https://example.org/"}, {"with", 1}}, "invalid program, expected a string"},
      {"opener", "reveal_item_in_dir", {{"paths", Json::array()}}, "no path given"},
      {"opener", "reveal_item_in_dir", {{"paths", 3}}, "invalid paths, expected a path or a list of paths"},
      {"opener", "reveal_item_in_dir", {{"paths", {"/a", 3}}}, "invalid paths, expected strings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group + "|" + c.command + " " + c.args.dump());
    const Outcome outcome = call(c.group, c.command, c.args);
    EXPECT_EQ(outcome.answers, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.value, c.error);
  }

  PageCall with_bytes;
  with_bytes.window_label = "main";
  with_bytes.local_page = true;
  with_bytes.key = kKey;
  with_bytes.command = "plugin:window|title";
  with_bytes.arguments = Bytes{1, 2};
  Json answer;
  bridge_.handle(with_bytes, Responder([&answer](bool, const Json& value) { answer = value; }));
  EXPECT_EQ(answer, "expected JSON arguments, got bytes");
}

// The menu and image commands read their values as the JSON library
// converts them: a number of any kind for a whole number (a boolean too, for
// a byte), and a value of another type answers with the library's text.
TEST_F(CommandGroups, MenuAndImageValuesReadAsTheJsonLibraryConvertsThem) {
  const Outcome menu = call("menu", "new", {{"options", {{"text", "File"}}}});
  ASSERT_TRUE(menu.ok) << menu.value.dump();
  const Json rid = menu.value[0];
  const Outcome item = call("menu", "new", {{"kind", "item"}, {"options", {{"id", "open"}}}});
  ASSERT_TRUE(item.ok) << item.value.dump();
  const Json item_rid = item.value[0];
  const auto type_error = [](const std::string& expected, const std::string& given) {
    return "[json.exception.type_error.302] type must be " + expected + ", but is " + given;
  };
  struct Case {
    std::string group, command;
    Json args;
    std::string error;
  };
  const Case failures[] = {
      {"menu", "new", {{"kind", nullptr}}, type_error("string", "null")},
      {"menu", "new", {{"options", {{"text", 1}}}}, type_error("string", "number")},
      {"menu", "new", {{"options", {{"id", Json::array()}}}}, type_error("string", "array")},
      {"menu", "new", {{"options", {{"enabled", "yes"}}}}, type_error("boolean", "string")},
      {"menu", "create_default", {{"options", {{"checked", 0}}}}, type_error("boolean", "number")},
      {"menu", "new", {{"options", {{"accelerator", true}}}}, type_error("string", "boolean")},
      {"menu", "append", {{"rid", rid}, {"items", {"x"}}}, type_error("number", "string")},
      {"menu", "append", {{"rid", rid}, {"items", true}}, type_error("number", "boolean")},
      {"menu", "prepend", {{"rid", rid}, {"items", {Json::array()}}}, type_error("number", "array")},
      {"menu",
       "insert",
       {{"rid", rid}, {"items", Json::array({Json::array({"x", "y"})})}},
       type_error("number", "string")},
      {"menu", "insert", {{"rid", rid}, {"items", {{"x", "y"}}}}, type_error("number", "object")},
      {"menu", "insert", {{"rid", rid}, {"items", Json::array()}, {"position", true}}, type_error("number", "boolean")},
      {"menu", "remove_at", {{"rid", rid}, {"position", "0"}}, type_error("number", "string")},
      {"menu", "get", {{"rid", rid}, {"id", 5}}, type_error("string", "number")},
      {"menu", "set_enabled", {{"rid", rid}, {"enabled", 1}}, type_error("boolean", "number")},
      {"menu", "set_checked", {{"rid", rid}, {"checked", nullptr}}, type_error("boolean", "null")},
      {"menu", "set_text", {{"rid", rid}, {"text", Json::object()}}, type_error("string", "object")},
      {"image", "new", {{"rgba", {1, "2", 3, 4}}, {"width", 1u}, {"height", 1u}}, type_error("number", "string")},
      {"image", "from_bytes", {{"bytes", {Json::array()}}}, type_error("number", "array")},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.group + "|" + c.command + " " + c.args.dump());
    const Outcome outcome = call(c.group, c.command, c.args);
    EXPECT_EQ(outcome.answers, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.value, c.error);
  }

  // Whole numbers from any number; a byte from a boolean, cut to its low eight bits.
  const Outcome image = call("image", "new", {{"rgba", {true, 2.9, -1, 300}}, {"width", 1u}, {"height", 1u}});
  ASSERT_TRUE(image.ok) << image.value.dump();
  EXPECT_EQ(call("image", "rgba", {{"rid", image.value}}).value, Json::array({1, 2, 255, 44}));
  ASSERT_TRUE(call("menu", "append", {{"rid", rid}, {"items", {Json::array({item_rid, "ignored"})}}}).ok);
  ASSERT_TRUE(call("menu", "insert", {{"rid", rid}, {"items", {item_rid.get<double>()}}, {"position", 0.7}}).ok);
  EXPECT_EQ(call("menu", "items", {{"rid", rid}}).value, Json::array({item_rid, item_rid}));
  EXPECT_EQ(call("menu", "remove_at", {{"rid", rid}, {"position", 1.5}}).value, item_rid);
  EXPECT_EQ(call("menu", "get", {{"rid", rid}, {"id", "open"}}).value, item_rid);
  EXPECT_EQ(call("menu", "get", {{"rid", rid}, {"id", "none"}}).value, nullptr);
  ASSERT_TRUE(call("menu", "set_enabled", {{"rid", rid}, {"enabled", false}}).ok);
  EXPECT_EQ(call("menu", "is_enabled", {{"rid", rid}}).value, false);
  // A kind or option of the right type is kept; an accelerator that is no text clears it.
  const Outcome check =
      call("menu", "new", {{"kind", "check"}, {"options", {{"checked", true}, {"accelerator", "K"}}}});
  ASSERT_TRUE(check.ok) << check.value.dump();
  EXPECT_EQ(call("menu", "is_checked", {{"rid", check.value[0]}}).value, true);
  ASSERT_TRUE(call("menu", "set_accelerator", {{"rid", check.value[0]}, {"accelerator", 3}}).ok);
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
