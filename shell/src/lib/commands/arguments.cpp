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

namespace {

// The JSON library's text for a value of another type than the one read.
Failure type_mismatch(const char* expected, const Json& value) {
  return invalid_argument(std::string("[json.exception.type_error.302] type must be ") + expected + ", but is " +
                          value.type_name());
}

// A number of any kind as an unsigned whole number of type T, cut as a cast
// cuts it; with `from_boolean`, a boolean as 0 or 1.
template <class T>
Result<T> whole_number(const Json& value, bool from_boolean) {
  switch (value.type()) {
    case Json::value_t::number_unsigned:
      return static_cast<T>(value.get_ref<const Json::number_unsigned_t&>());
    case Json::value_t::number_integer:
      return static_cast<T>(value.get_ref<const Json::number_integer_t&>());
    case Json::value_t::number_float:
      return static_cast<T>(value.get_ref<const Json::number_float_t&>());
    case Json::value_t::boolean:
      if (from_boolean) return static_cast<T>(value.get_ref<const Json::boolean_t&>());
      break;
    default:
      break;
  }
  return type_mismatch("number", value);
}

}  // namespace

template <>
Result<std::string> read_as<std::string>(const Json& value) {
  if (!value.is_string()) return type_mismatch("string", value);
  return value.get_ref<const std::string&>();
}

template <>
Result<bool> read_as<bool>(const Json& value) {
  if (!value.is_boolean()) return type_mismatch("boolean", value);
  return value.get_ref<const Json::boolean_t&>();
}

template <>
Result<std::uint64_t> read_as<std::uint64_t>(const Json& value) {
  // The library's own number type: a boolean is no number for it.
  return whole_number<std::uint64_t>(value, /*from_boolean=*/false);
}

template <>
Result<Bytes> read_as<Bytes>(const Json& value) {
  if (!value.is_array()) return type_mismatch("array", value);
  Bytes bytes;
  bytes.reserve(value.size());
  for (const Json& item : value) {
    Result<std::uint8_t> byte = whole_number<std::uint8_t>(item, /*from_boolean=*/true);
    if (!byte) return byte.failure();
    bytes.push_back(*byte);
  }
  return bytes;
}

}  // namespace shell
