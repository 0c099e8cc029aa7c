#include "arguments.hpp"

#include "greet.hpp"

namespace shell {

Result<const Json&> object_arguments(const PageCall& call) {
  static const Json empty = Json::object();
  if (std::holds_alternative<Bytes>(call.arguments)) return invalid_argument("expected JSON arguments, got bytes");
  const Json& args = std::get<Json>(call.arguments);
  if (args.is_null()) return empty;
  if (!args.is_object()) return invalid_argument("invalid type: " + describe_json_value(args) + ", expected a map");
  return args;
}

Result<const Json&> required_member(const Json& args, const std::string& key) {
  auto it = args.find(key);
  if (it == args.end()) return invalid_argument("missing required key " + key);
  return *it;
}

}  // namespace shell
