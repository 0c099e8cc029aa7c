#include <windows.h>

#include "os/windows/wide_text.hpp"
#include "thread_probe.hpp"

namespace shell::test {

std::size_t current_thread_stack_size() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
}

std::string current_thread_name() {
  using GetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE thread, PWSTR * description);
  const auto get_description = reinterpret_cast<GetThreadDescriptionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  if (!get_description) return "(the system keeps no thread names)";
  PWSTR description = nullptr;
  if (FAILED(get_description(GetCurrentThread(), &description))) return {};
  std::string name = win::to_utf8(description);
  LocalFree(description);
  return name;
}

}  // namespace shell::test
