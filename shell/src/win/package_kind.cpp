// The package-kind marker: a section of its own holding a reference (address
// and length, 16 bytes) to the name of the kind of package this executable
// was made for. Tools that update an installed program read it from the file.
#include <cstddef>

namespace {

struct PackageKindMarker {
  const char* text;
  std::size_t length;
};

}  // namespace

extern "C" {
__attribute__((section(".pkgkind"), used)) const PackageKindMarker solmerand_package_kind = {"NSS", 3};
}
