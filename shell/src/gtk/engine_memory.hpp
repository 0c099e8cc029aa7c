// How much memory the engine's web process may keep before it gives some back.
#pragma once

#include <webkit2/webkit2.h>

#include "glib_owned.hpp"

namespace shell {

using MemoryPressureSettings = GLibOwned<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// Settings for the web process's memory pressure handler.
MemoryPressureSettings make_web_process_memory_settings();

}  // namespace shell
