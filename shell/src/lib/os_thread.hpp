// A thread of the operating system's own making, with a chosen stack size and
// a name (one file per OS under os/).
#pragma once

#include <cstddef>
#include <functional>

#include "result.hpp"

namespace shell {

// Runs `body` on a new thread named `name` with `stack_size` bytes of stack
// and waits until it ends. When the thread cannot be created, `body` does not
// run and the failure holds the operating system's error text. `body` must
// not throw.
Status run_on_new_thread(const char* name, std::size_t stack_size, const std::function<void()>& body);

}  // namespace shell
