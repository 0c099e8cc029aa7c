#include "engine_memory.hpp"

namespace shell {

// The viewer holds its three tables and one day's chat (about 380 MiB of
// web process after start-up, with the engine's own share). Each day switch
// leaves the previous day's lines, layout and parsed entries behind as
// garbage, which the engine's defaults (a 3 GiB limit, checked every 30 s)
// let pile up to 0.7 to 1.1 GiB before anything is collected. With a 1 GiB
// limit, the engine drops its caches above 410 MiB and collects its garbage
// (and gives the freed pages back) above 512 MiB of its own (anonymous,
// dirty) pages, of which one day shown needs about 300 at rest; the process
// is never killed. Collecting above 410 MiB brought it to rest lower, but
// the full releases then came during the chat's drawing and stopped it for
// up to 2.4 s.
// The check comes every 5 s. Each check above the marks stops the page
// thread for 50 to 100 ms, now and then for a second or two in which the
// whole chat is laid out again: checked every second, that took about a
// tenth of a day's drawing and made most of its pauses. Every 5 s it is at
// most one pause in a day's drawing, and over 200 random actions the
// process grew less than with the check every second.
MemoryPressureSettings make_web_process_memory_settings() {
  MemoryPressureSettings settings(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), 1024);
  webkit_memory_pressure_settings_set_conservative_threshold(settings.get(), 0.4);
  webkit_memory_pressure_settings_set_strict_threshold(settings.get(), 0.5);
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), 0);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), 5.0);
  return settings;
}

}  // namespace shell
