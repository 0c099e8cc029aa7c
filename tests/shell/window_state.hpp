// The test host's view of its own windows, for tests that drive the real
// window with real input: which toplevel windows exist, whether the find bar
// shows and what its count says, which widget has the keyboard focus, and the
// engine's zoom level.
#pragma once

#include "lib/bridge.hpp"

// Answers the command "test_window_state"; false for any other command.
bool answer_window_state(const shell::PageCall& call, const shell::Responder& reply);
