// The holder of what GLib and WebKitGTK hand out that is no GObject (those
// are GObjectRef's, gobject_ref.hpp): a text, a list of texts, an error, a
// byte buffer, a variant, a user script, memory settings. It gives the value
// back through its own free function when it goes out of scope.
#pragma once

#include <glib.h>

#include <memory>

namespace shell {

template <auto Free>
struct GLibFree {
  template <class T>
  void operator()(T* value) const {
    Free(value);
  }
};

// GLibOwned<GError, g_error_free> error(...); .get() lends it, .release()
// hands it on to a call that takes it over.
template <class T, auto Free>
using GLibOwned = std::unique_ptr<T, GLibFree<Free>>;

// A text the caller owns (g_free).
using GLibText = GLibOwned<char, g_free>;
// An error the caller owns.
using GLibError = GLibOwned<GError, g_error_free>;

}  // namespace shell
