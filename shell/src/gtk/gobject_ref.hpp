// The one holder of GObject references in the GTK backend: it owns one
// reference and gives it back (g_object_unref) when it goes out of scope.
#pragma once

#include <glib-object.h>

#include <utility>

namespace shell {

template <class Object>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over a reference the caller owns (what a _new function returns).
  explicit GObjectRef(Object* adopted) : object_(adopted) {}
  // Takes a reference of its own to an object the caller only borrows.
  static GObjectRef retain(Object* borrowed) {
    if (borrowed) g_object_ref(borrowed);
    return GObjectRef(borrowed);
  }
  ~GObjectRef() { reset(); }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }

  void reset() {
    if (object_) g_object_unref(object_);
    object_ = nullptr;
  }
  Object* get() const { return object_; }
  // Hands the reference over to the caller, who gives it back.
  Object* release() { return std::exchange(object_, nullptr); }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Object* object_ = nullptr;
};

}  // namespace shell
