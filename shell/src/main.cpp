// Process entry: creates the host of the platform this program is built for
// and hands it to the run routine, whose status is the exit status.
#include "lib/host.hpp"
#include "lib/run.hpp"

int main() {
  std::unique_ptr<shell::WebViewHost> host = shell::make_platform_host();
  return shell::run(*host);
}
