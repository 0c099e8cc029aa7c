// Functions that older Windows versions (or a library found at run time) may
// lack: looked up by name when the program runs instead of imported, so that
// it still starts where one is missing, and typed once by the caller.
#pragma once

#include <windows.h>

#include <utility>

namespace shell::win {

// The entry `name` of the system library `library` (taken from the system
// folder unless the process has it loaded already; it stays loaded), or null
// where this Windows lacks the library or the entry.
FARPROC find_system_entry(const wchar_t* library, const char* name);

// A function of type `FunctionPointer` (such as `UINT(WINAPI*)(HWND)`) that
// may be missing, looked up when this is made. Keep it in a static to look it
// up once:
//   static const OptionalFunction<UINT(WINAPI*)(HWND)> get_dpi(L"user32.dll", "GetDpiForWindow");
//   if (get_dpi) dpi = get_dpi(window);
template <class FunctionPointer>
class OptionalFunction {
 public:
  // An entry of a system library (find_system_entry).
  OptionalFunction(const wchar_t* system_library, const char* name)
      : entry_(typed(find_system_entry(system_library, name))) {}
  // An entry of a library the caller has loaded from a path of its own.
  OptionalFunction(HMODULE module, const char* name) : entry_(typed(module ? GetProcAddress(module, name) : nullptr)) {}

  explicit operator bool() const { return entry_ != nullptr; }
  template <class... Args>
  auto operator()(Args&&... args) const {
    return entry_(std::forward<Args>(args)...);
  }

 private:
  static FunctionPointer typed(FARPROC entry) {
    return reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(entry));
  }

  FunctionPointer entry_;
};

}  // namespace shell::win
