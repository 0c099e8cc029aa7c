#include "context_thread.hpp"

#include <exception>
#include <optional>
#include <string>

#include "os_thread.hpp"
#include "startup_failure.hpp"

namespace shell {

AppContext build_context_on_thread(const std::function<AppContext()>& builder, std::size_t stack_size) {
  std::optional<AppContext> result;
  std::string failure;
  const Status ran = run_on_new_thread("app-context", stack_size, [&] {
    try {
      result = builder();
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown error";
    }
  });
  if (!ran) end_with_startup_failure(StartupFailure("unable to create thread with 8MiB stack: " + ran.failure().text));
  if (!result) {
    end_with_startup_failure(StartupFailure("thread 'app-context' failed: " + failure +
                                            "\nthe application context failed during its creation"));
  }
  return std::move(*result);
}

}  // namespace shell
