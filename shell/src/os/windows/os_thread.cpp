// Threads on Windows: CreateThread with the stack size as a reservation,
// named with SetThreadDescription where the system has it (Windows 10 1607
// and later; looked up at run time).
#include "lib/os_thread.hpp"

#include <windows.h>

#include "optional_function.hpp"
#include "wide_text.hpp"

namespace shell {
namespace {

struct Start {
  const char* name;
  const std::function<void()>* body;
};

void name_current_thread(const char* name) {
  static const win::OptionalFunction<HRESULT(WINAPI*)(HANDLE thread, PCWSTR description)> set_description(
      L"kernel32.dll", "SetThreadDescription");
  if (set_description) set_description(GetCurrentThread(), win::to_wide(name).c_str());
}

DWORD WINAPI thread_main(LPVOID arg) {
  const auto* start = static_cast<const Start*>(arg);
  name_current_thread(start->name);
  (*start->body)();
  return 0;
}

}  // namespace

Status run_on_new_thread(const char* name, std::size_t stack_size, const std::function<void()>& body) {
  Start start{name, &body};
  HANDLE thread = CreateThread(nullptr, stack_size, &thread_main, &start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return system_failure(win::system_error_text(GetLastError()));
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return {};
}

}  // namespace shell
