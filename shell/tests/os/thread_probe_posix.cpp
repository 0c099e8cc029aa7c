#include <pthread.h>

#include "thread_probe.hpp"

namespace shell::test {

std::size_t current_thread_stack_size() {
  std::size_t stack = 0;
  pthread_attr_t attr;
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &stack);
  pthread_attr_destroy(&attr);
  return stack;
}

std::string current_thread_name() {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

}  // namespace shell::test
