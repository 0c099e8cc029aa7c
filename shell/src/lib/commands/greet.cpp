#include "greet.hpp"

#include <cstdio>

namespace shell {

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::string:
      return "string " + value.dump();
    default:
      return "value";
  }
}

bool handle_app_command(const PageCall& call, const Responder& reply) {
  if (call.command != "greet") return false;

  const auto invalid = [](const std::string& why) {
    return invalid_argument("invalid args `name` for command `greet`: " + why);
  };
  if (std::holds_alternative<Bytes>(call.arguments)) {
    reply.reject(invalid("command greet expected a value for key name but the IPC call used a bytes payload"));
    return true;
  }
  const Json& args = std::get<Json>(call.arguments);
  if (!args.is_object() || !args.contains("name")) {
    reply.reject(invalid("command greet missing required key name"));
    return true;
  }
  const Json& name = args.at("name");
  if (!name.is_string()) {
    reply.reject(invalid("invalid type: " + describe_json_value(name) + ", expected a borrowed string"));
    return true;
  }
  reply.resolve("Hello, " + name.get<std::string>() + "! You've been greeted from " + kBackEndWord + "!");
  return true;
}

}  // namespace shell
