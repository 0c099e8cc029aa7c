// The run routine: builder, context thread, application, event loop.
#pragma once

namespace shell {

// Never returns: the process ends inside, with the event loop's exit status
// (0 after the window is closed) or 101 after a fatal start-up failure.
[[noreturn]] void run();

}  // namespace shell
