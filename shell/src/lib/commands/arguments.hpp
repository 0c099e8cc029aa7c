// Reading a command's arguments: each reader answers the value it reads or
// the failure page script gets (kInvalidArgument).
#pragma once

#include <cstdint>
#include <string>

#include "../bridge.hpp"

namespace shell {

// The arguments of a call as a JSON object (none count as an empty one).
Result<const Json&> object_arguments(const PageCall& call);

// A member of the arguments the command cannot do without.
Result<const Json&> required_member(const Json& args, const std::string& key);

// `value` as a T, converted as the JSON library converts it: a whole number
// from a number of any kind (cut as a cast cuts it), a byte from a boolean
// too, bytes from a sequence of such. A value of another type fails with the
// library's own text, "[json.exception.type_error.302] type must be string,
// but is number", which is what page script has always been told.
// T is std::string, bool, std::uint64_t or Bytes.
template <class T>
Result<T> read_as(const Json& value);

template <>
Result<std::string> read_as<std::string>(const Json& value);
template <>
Result<bool> read_as<bool>(const Json& value);
template <>
Result<std::uint64_t> read_as<std::uint64_t>(const Json& value);
template <>
Result<Bytes> read_as<Bytes>(const Json& value);

// The member `key` of the object `args` read as a T, or `fallback` when there is none.
template <class T>
Result<T> member_or(const Json& args, const std::string& key, T fallback) {
  auto it = args.find(key);
  if (it == args.end()) return fallback;
  return read_as<T>(*it);
}

}  // namespace shell
