#include "context_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "fatal.hpp"

namespace shell {
namespace {

struct Job {
  const std::function<AppContext()>* builder;
  std::optional<AppContext> result;
  std::string failure;
};

void* run_job(void* arg) {
  auto* job = static_cast<Job*>(arg);
  pthread_setname_np(pthread_self(), "app-context");
  try {
    job->result = (*job->builder)();
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown error";
  }
  return nullptr;
}

}  // namespace

AppContext build_context_on_thread(const std::function<AppContext()>& builder, std::size_t stack_size) {
  Job job{&builder, std::nullopt, {}};

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int err = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread;
  if (err == 0) err = pthread_create(&thread, &attr, &run_job, &job);
  pthread_attr_destroy(&attr);
  if (err != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(err));

  pthread_join(thread, nullptr);
  if (!job.result) {
    fatal("thread 'app-context' failed: " + job.failure +
          "\nthe application context failed during its creation");
  }
  return std::move(*job.result);
}

}  // namespace shell
