#include "engine_memory.hpp"

namespace shell {

// The viewer holds its three tables and one day's chat; each day switch
// leaves the previous day's lines, layout and parsed entries behind as
// garbage. Above the conservative mark the engine drops its caches; above
// the strict mark it also collects garbage and empties the page's font
// caches, after which every line in the document is laid out again, at
// every check for as long as the process stays above the mark: seconds for
// an all-days list of tens of thousands of items. So the strict mark stands
// well above what a day or such a list needs (half of an 8 GiB limit) and
// the caches still go above about 410 MiB; the engine's own collections
// keep a reader who switches days under 600 MiB. The check comes every 5 s
// (each check above a mark stops the page thread briefly); the process is
// never killed. The figures: bench/README.md, "Memory of the web process".
MemoryPressureSettings make_web_process_memory_settings() {
  MemoryPressureSettings settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), 8192);
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), 0.05);
  webkit_memory_pressure_settings_set_strict_threshold(settings.get(), 0.5);
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 0);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), 5.0);
  return settings;
}

}  // namespace shell
