// The application's own command handler: the one command `greet`.
#pragma once

#include "../bridge.hpp"

namespace shell {

// The word the greeting uses for the shell's back end.
inline constexpr const char* kBackEndWord = "C++";

// Serves "greet"; answers false (call untouched) for every other name.
bool handle_app_command(const PageCall& call, const Responder& reply);

// The JSON reader's description of a value of the wrong type, as in
// "invalid type: <description>, expected a borrowed string".
std::string describe_json_value(const Json& value);

}  // namespace shell
