// Reading a command's arguments: each reader answers the value it reads or
// the failure page script gets (kInvalidArgument).
#pragma once

#include <string>

#include "../bridge.hpp"

namespace shell {

// The arguments of a call as a JSON object (none count as an empty one).
Result<const Json&> object_arguments(const PageCall& call);

// A member of the arguments the command cannot do without.
Result<const Json&> required_member(const Json& args, const std::string& key);

}  // namespace shell
