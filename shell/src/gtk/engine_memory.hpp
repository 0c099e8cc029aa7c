// How much memory the engine's web process may keep before it gives some back.
#pragma once

#include <webkit2/webkit2.h>

namespace shell {

// Settings for the web process's memory pressure handler; the caller frees them.
WebKitMemoryPressureSettings* make_web_process_memory_settings();

}  // namespace shell
