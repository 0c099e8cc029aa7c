// The shell's one way of saying that something failed in normal use: a
// Result holds a value or a Failure (a kind and the text that page script or
// the log gets). Exceptions are kept for failures that end start-up
// (StartupFailure, startup_failure.hpp).
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace shell {

enum class FailureKind {
  kNotFound,         // no such command, window, resource or folder
  kInvalidArgument,  // arguments of the wrong shape or type
  kRefused,          // not allowed: the permission set, the link scope, the call key
  kUnsupported,      // offered by the interface, not by this application or system
  kMalformed,        // a page message that is no call
  kSystem,           // the operating system, the window system or the engine failed
};

struct Failure {
  FailureKind kind = FailureKind::kSystem;
  std::string text;
};

inline Failure not_found(std::string text) { return {FailureKind::kNotFound, std::move(text)}; }
inline Failure invalid_argument(std::string text) { return {FailureKind::kInvalidArgument, std::move(text)}; }
inline Failure refused(std::string text) { return {FailureKind::kRefused, std::move(text)}; }
inline Failure unsupported(std::string text) { return {FailureKind::kUnsupported, std::move(text)}; }
inline Failure system_failure(std::string text) { return {FailureKind::kSystem, std::move(text)}; }

// A value of type T, or the failure that stood in its way.
template <class T>
class [[nodiscard]] Result {
 public:
  // From anything a T can be made of (a Json from a string, a number, ...):
  // a Result converts from its value or its failure, so that a function
  // returns either as it is.
  template <class U,
            class = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Failure> &&
                                     !std::is_same_v<std::decay_t<U>, Result>>>
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The failure; only when not ok().
  const Failure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// A reference to a value that lives elsewhere (a member of a call's
// arguments, say), or the failure that stood in its way.
template <class T>
class [[nodiscard]] Result<T&> {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(T& value) : value_(&value) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(Failure failure) : failure_(std::move(failure)) {}
  Result(std::remove_const_t<T>&& temporary) = delete;  // it would not outlive the Result

  bool ok() const { return value_ != nullptr; }
  explicit operator bool() const { return ok(); }
  // The value; only when ok().
  T& value() const { return *value_; }
  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }
  // The failure; only when not ok().
  const Failure& failure() const { return failure_; }

 private:
  T* value_ = nullptr;
  Failure failure_;
};

// Success with nothing to give, or a failure.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(Failure failure) : failure_(std::move(failure)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // The failure; only when not ok().
  const Failure& failure() const { return failure_; }

 private:
  Failure failure_;
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace shell
