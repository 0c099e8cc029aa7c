// A test host: the shell's application assembled as the run routine does it,
// with the real core and GTK backend, serving a test page at the root of the
// application origin and reporting what the page tells it on stdout. Built
// for the tests only, never installed.
//
//   shell_test_host --page FILE [--param TEXT] [--engine-folder DIR]
//
// The page's folder is served under /test/. The page reports through two
// extra commands: "test_report" (one line "REPORT <json>" on stdout) and
// "test_exit" (ends the process with the given status); "test_close"
// (closes the window, which ends the loop); "test_param"
// answers the text given with --param (an address the page goes on to, say).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "gtk/gtk_host.hpp"
#include "lib/run.hpp"

namespace {

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

shell::PageResponse html(std::string body) {
  shell::PageResponse response;
  response.reason = "OK";
  response.headers = {{"Content-Type", "text/html"}};
  response.body = std::move(body);
  return response;
}

}  // namespace

int main(int argc, char** argv) {
  std::string page;
  std::string param;
  std::string engine_folder;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--page") == 0) page = argv[i + 1];
    else if (std::strcmp(argv[i], "--param") == 0) param = argv[i + 1];
    else if (std::strcmp(argv[i], "--engine-folder") == 0) engine_folder = argv[i + 1];
  }
  if (page.empty()) {
    std::fprintf(stderr, "usage: shell_test_host --page FILE [--param TEXT] [--engine-folder DIR]\n");
    return 2;
  }
  const std::string folder = page.substr(0, page.find_last_of('/') + 1);

  // The test pages, before the asset bundle.
  auto test_pages = [page, folder](const shell::PageRequest& request) -> std::optional<shell::PageResponse> {
    const std::string prefix = "solmerand://localhost/";
    if (request.url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string path = request.url.substr(prefix.size());
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty()) {
      if (auto body = read_file(page)) return html(*body);
    } else if (path.compare(0, 5, "test/") == 0 && path.find("..") == std::string::npos) {
      if (auto body = read_file(folder + path.substr(5))) return html(*body);
    }
    return std::nullopt;
  };
  // The test commands, before the application's own.
  auto test_commands = [param](const shell::PageCall& call, const shell::Responder& reply) {
    const shell::Json args = std::holds_alternative<shell::Json>(call.arguments) ? std::get<shell::Json>(call.arguments)
                                                                                : shell::Json();
    if (call.command == "test_report") {
      std::printf("REPORT %s\n", args.dump().c_str());
      std::fflush(stdout);
      reply.resolve(nullptr);
      return true;
    }
    if (call.command == "test_param") {
      reply.resolve(param);
      return true;
    }
    if (call.command == "test_close") {  // the window's own close path, as a user's close would
      reply.resolve(nullptr);
      GList* windows = gtk_window_list_toplevels();
      for (GList* w = windows; w; w = w->next) gtk_window_close(GTK_WINDOW(w->data));
      g_list_free(windows);
      return true;
    }
    if (call.command == "test_exit") {
      std::fflush(stdout);
      std::fflush(stderr);
      std::_Exit(args.value("status", 0));
    }
    return false;
  };
  std::unique_ptr<shell::WebViewHost> host = shell::make_gtk_host(engine_folder);
  try {
    shell::AppBuilder builder = shell::make_app_builder();
    builder.command_handler = [test_commands, app = builder.command_handler](const shell::PageCall& call,
                                                                            const shell::Responder& reply) {
      return test_commands(call, reply) || app(call, reply);
    };
    const shell::AppContext context = shell::build_context(builder, *host);
    shell::Application application(builder, context, *host);
    shell::WindowSetup& setup = application.window_setup();
    setup.answer_page_request = [test_pages, bundle = setup.answer_page_request](const shell::PageRequest& request) {
      if (std::optional<shell::PageResponse> response = test_pages(request)) return *response;
      return bundle(request);
    };
    return application.run_event_loop();
  } catch (const shell::StartupFailure& failure) {
    return shell::report_startup_failure(failure);
  }
}
