// Threads on Linux: pthreads, named with pthread_setname_np.
#include "lib/os_thread.hpp"

#include <pthread.h>

#include <cstring>

namespace shell {
namespace {

struct Start {
  const char* name;
  const std::function<void()>* body;
};

void* thread_main(void* arg) {
  const auto* start = static_cast<const Start*>(arg);
  pthread_setname_np(pthread_self(), start->name);
  (*start->body)();
  return nullptr;
}

}  // namespace

Status run_on_new_thread(const char* name, std::size_t stack_size, const std::function<void()>& body) {
  Start start{name, &body};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int err = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread;
  if (err == 0) err = pthread_create(&thread, &attr, &thread_main, &start);
  pthread_attr_destroy(&attr);
  if (err != 0) return system_failure(std::strerror(err));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace shell
