// The missing-engine dialog: a modal GTK message dialog, the counterpart of
// a task dialog, whose link opens in the system's default browser.
#pragma once

#include "lib/missing_engine.hpp"

namespace shell {

// Shows the dialog and returns once the user has closed it.
void show_missing_engine_dialog(const MissingEngineDialog& dialog);

}  // namespace shell
