// Results of platform calls that can fail. A failure is a value, never an exception; the
// caller decides whether to skip the step or to pass the failure on.
#pragma once

#include <expected>

namespace platform {

enum class Error {
  TypeMismatch,   // a stored setting has a type the reader cannot convert
  Overflow,       // a number does not fit the width asked for
  InvalidHandle,  // a window, surface or drawing object that does not exist (any more)
  InvalidArgument,
  NotAvailable,  // the desktop cannot do it (no display, no browser, ...)
};

template <class T>
using Result = std::expected<T, Error>;
using Status = Result<void>;

}  // namespace platform
