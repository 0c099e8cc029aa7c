// The random source on Windows: ProcessPrng, the system's own generator
// (bcryptprimitives.dll, Windows 10 and later), looked up at run time; where
// that entry is missing, BCryptGenRandom with the system's preferred RNG.
#include "lib/random_source.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <string>

#include "optional_function.hpp"

namespace shell {

Status fill_random(std::uint8_t* out, std::size_t size) {
  static const win::OptionalFunction<BOOL(WINAPI*)(PBYTE data, SIZE_T size)> process_prng(L"bcryptprimitives.dll",
                                                                                          "ProcessPrng");
  if (process_prng) {
    // Documented never to fail; it returns TRUE always.
    if (!process_prng(out, size)) return system_failure("random source failed: ProcessPrng");
    return {};
  }
  while (size > 0) {
    const ULONG chunk = size > 0x10000000u ? 0x10000000u : static_cast<ULONG>(size);
    const NTSTATUS status = BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) return system_failure("random source failed: BCryptGenRandom status " + std::to_string(status));
    out += chunk;
    size -= chunk;
  }
  return {};
}

}  // namespace shell
