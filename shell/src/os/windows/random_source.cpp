// The random source on Windows: ProcessPrng, the system's own generator
// (bcryptprimitives.dll, Windows 10 and later), looked up at run time; where
// that entry is missing, BCryptGenRandom with the system's preferred RNG.
#include "lib/random_source.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>
#include <string>

namespace shell {
namespace {

using ProcessPrngFn = BOOL(WINAPI*)(PBYTE data, SIZE_T size);

ProcessPrngFn find_process_prng() {
  HMODULE module = LoadLibraryExW(L"bcryptprimitives.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return nullptr;
  FARPROC entry = GetProcAddress(module, "ProcessPrng");
  return reinterpret_cast<ProcessPrngFn>(reinterpret_cast<void*>(entry));
}

}  // namespace

void fill_random(std::uint8_t* out, std::size_t size) {
  static const ProcessPrngFn process_prng = find_process_prng();
  if (process_prng) {
    // Documented never to fail; it returns TRUE always.
    if (!process_prng(out, size)) throw std::runtime_error("random source failed: ProcessPrng");
    return;
  }
  while (size > 0) {
    const ULONG chunk = size > 0x10000000u ? 0x10000000u : static_cast<ULONG>(size);
    const NTSTATUS status = BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) throw std::runtime_error("random source failed: BCryptGenRandom status " + std::to_string(status));
    out += chunk;
    size -= chunk;
  }
}

}  // namespace shell
