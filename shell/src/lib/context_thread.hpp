// Runs the application-context builder on a thread of its own with a large
// stack, and waits for it.
#pragma once

#include <cstddef>
#include <functional>

#include "app_context.hpp"

namespace shell {

inline constexpr std::size_t kContextThreadStack = std::size_t{8} * 1024 * 1024;

// Runs `builder` on a new thread named for its role with `stack_size` bytes of
// stack and joins it. Ends the process (status 101) when the thread cannot be
// created or the builder fails.
AppContext build_context_on_thread(const std::function<AppContext()>& builder,
                                   std::size_t stack_size = kContextThreadStack);

}  // namespace shell
