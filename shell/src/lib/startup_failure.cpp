#include "startup_failure.hpp"

#include <cstdio>
#include <cstdlib>

namespace shell {

int report_startup_failure(const StartupFailure& failure) {
  std::fprintf(stderr, "%s\n", failure.what());
  std::fflush(stderr);
  return kFatalExitStatus;
}

void end_with_startup_failure(const StartupFailure& failure) { std::_Exit(report_startup_failure(failure)); }

}  // namespace shell
