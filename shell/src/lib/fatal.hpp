// Fatal start-up failures: a text on stderr and exit status 101.
#pragma once

#include <string_view>

namespace shell {

inline constexpr int kFatalExitStatus = 101;

[[noreturn]] void fatal(std::string_view message);

}  // namespace shell
