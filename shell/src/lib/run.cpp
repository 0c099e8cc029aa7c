#include "run.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app_context.hpp"
#include "call_key.hpp"
#include "context_thread.hpp"
#include "fatal.hpp"
#include "host.hpp"
#include "page_protocol.hpp"

namespace shell {
namespace {

// What the run routine collects before the application exists.
struct AppBuilder {
  std::string call_key;
};

AppBuilder make_builder() {
  AppBuilder builder;
  try {
    builder.call_key = draw_call_key();
  } catch (const std::exception& e) {
    fatal(std::string("error while running application: ") + e.what());
  }
  return builder;
}

}  // namespace

void run() {
  AppBuilder builder = make_builder();

  const AppContext context = build_context_on_thread(&build_app_context);

  std::unique_ptr<WebViewHost> host = make_platform_host();
  try {
    host->start();
  } catch (const std::exception& e) {
    fatal(std::string("error while running application: ") + e.what());
  }

  int status = 0;
  try {
    const WindowConfig& window = context.config.windows.front();
    WindowSetup setup;
    setup.window = &window;
    setup.icon = &context.window_icon;
    setup.answer_page_request = [&context](std::string_view origin, const PageRequest& request) {
      return answer_page_request(origin, request, context.bundle);
    };
    setup.document_scripts = context.document_scripts;
    status = host->run(setup);
  } catch (const std::exception& e) {
    fatal(std::string("Failed to setup app: ") + e.what());
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace shell
