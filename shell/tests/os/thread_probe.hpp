// What the tests read of the calling thread, per OS.
#pragma once

#include <cstddef>
#include <string>

namespace shell::test {

// The size of the calling thread's stack (its reservation), in bytes.
std::size_t current_thread_stack_size();
// The calling thread's name as the system keeps it.
std::string current_thread_name();

}  // namespace shell::test
