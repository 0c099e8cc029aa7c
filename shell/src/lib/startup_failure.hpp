// Failures that end start-up: their text goes to stderr and the process ends
// with status 101. The run routine throws StartupFailure from its steps and
// reports it where the run ends; a failure off the run routine's own stack
// (the context thread's) ends the process at once through the same report.
#pragma once

#include <stdexcept>

namespace shell {

inline constexpr int kFatalExitStatus = 101;

class StartupFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the failure's text and a line break to stderr; returns 101.
int report_startup_failure(const StartupFailure& failure);

// Reports the failure and ends the process with its status at once.
[[noreturn]] void end_with_startup_failure(const StartupFailure& failure);

}  // namespace shell
