#include "lib/commands/greet.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

struct Outcome {
  bool answered = false;
  bool ok = false;
  Json value;
};

Outcome call_greet(const std::string& command, std::variant<Json, Bytes> arguments, bool* handled) {
  Outcome outcome;
  PageCall call;
  call.command = command;
  call.arguments = std::move(arguments);
  Responder reply([&](bool ok, const Json& value) {
    outcome.answered = true;
    outcome.ok = ok;
    outcome.value = value;
  });
  *handled = handle_app_command(call, reply);
  return outcome;
}

const std::string kArgs = "invalid args `name` for command `greet`: ";

TEST(Greet, Cases) {
  struct Case {
    const char* what;
    std::variant<Json, Bytes> arguments;
    bool ok;
    std::string reply;
  };
  const Case cases[] = {
      {"plain name", Json{{"name", "Ada"}}, true, "Hello, Ada! You've been greeted from C++!"},
      {"empty name", Json{{"name", ""}}, true, "Hello, ! You've been greeted from C++!"},
      {"markup kept", Json{{"name", "<b>x</b> & \"y\""}}, true,
       "Hello, <b>x</b> & \"y\"! You've been greeted from C++!"},
      {"blanks kept", Json{{"name", "  a  "}}, true, "Hello,   a  ! You've been greeted from C++!"},
      {"extra members ignored", Json{{"name", "Ada"}, {"age", 3}, {"x", nullptr}}, true,
       "Hello, Ada! You've been greeted from C++!"},
      {"no member", Json::object(), false, kArgs + "command greet missing required key name"},
      {"other member", Json{{"Name", "Ada"}}, false, kArgs + "command greet missing required key name"},
      {"no object (null)", Json(), false, kArgs + "command greet missing required key name"},
      {"no object (array)", Json::array({"Ada"}), false, kArgs + "command greet missing required key name"},
      {"no object (string)", Json("Ada"), false, kArgs + "command greet missing required key name"},
      {"integer", Json{{"name", 42}}, false, kArgs + "invalid type: integer `42`, expected a borrowed string"},
      {"negative", Json{{"name", -3}}, false, kArgs + "invalid type: integer `-3`, expected a borrowed string"},
      {"float", Json{{"name", 1.5}}, false, kArgs + "invalid type: floating point `1.5`, expected a borrowed string"},
      {"null", Json{{"name", nullptr}}, false, kArgs + "invalid type: null, expected a borrowed string"},
      {"array", Json{{"name", Json::array({"a"})}}, false,
       kArgs + "invalid type: sequence, expected a borrowed string"},
      {"object", Json{{"name", Json{{"a", 1}}}}, false, kArgs + "invalid type: map, expected a borrowed string"},
      {"boolean", Json{{"name", true}}, false, kArgs + "invalid type: boolean `true`, expected a borrowed string"},
      {"bytes", Bytes{1, 2, 3}, false,
       kArgs + "command greet expected a value for key name but the IPC call used a bytes payload"},
  };
  for (const Case& c : cases) {
    bool handled = false;
    const Outcome outcome = call_greet("greet", c.arguments, &handled);
    EXPECT_TRUE(handled) << c.what;
    EXPECT_TRUE(outcome.answered) << c.what;
    EXPECT_EQ(outcome.ok, c.ok) << c.what;
    EXPECT_EQ(outcome.value, Json(c.reply)) << c.what;
  }
}

TEST(Greet, OtherNamesAreDeclinedUntouched) {
  for (const char* name : {"Greet", "greet ", " greet", "GREET", "gree", "greeting", "", "plugin:app|greet"}) {
    bool handled = true;
    const Outcome outcome = call_greet(name, Json{{"name", "Ada"}}, &handled);
    EXPECT_FALSE(handled) << "'" << name << "'";
    EXPECT_FALSE(outcome.answered) << "'" << name << "'";
  }
}

}  // namespace
}  // namespace shell
