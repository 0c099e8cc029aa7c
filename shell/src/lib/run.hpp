// The run routine: builder, context thread, application, event loop.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "bridge.hpp"
#include "host.hpp"
#include "page_protocol.hpp"

namespace shell {

// What a program other than the shipped one (a test host) may change. The
// shipped program runs with none of it.
struct RunOptions {
  HostOptions host;
  // Answers a request before the asset bundle does; no value passes it on.
  std::function<std::optional<PageResponse>(const PageRequest&)> extra_pages;
  // Tried before the application's command handler.
  CommandHandler extra_commands;
};

// Never returns: the process ends inside, with the event loop's exit status
// (0 after the window is closed) or 101 after a fatal start-up failure.
[[noreturn]] void run(const RunOptions& options = RunOptions());

}  // namespace shell
