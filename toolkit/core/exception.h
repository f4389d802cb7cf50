// The toolkit's exception classes. Failures are exceptions, never result codes; whatever
// escapes a handler reaches the application's default error report.
#pragma once

#include <stdexcept>
#include <string>

namespace tk {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  const std::string Message() const { return what(); }
};

// A request the object cannot carry out in its present state (focus, modal showing).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// The system could not provide a resource (a timer).
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// A text that is not a number, given to a strict conversion.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A stored layout that cannot be read, or names something the form does not have.
class ELayoutError : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr const char* kCannotFocus = "Cannot focus a disabled or invisible window";
inline constexpr const char* kCannotMakeVisibleModal = "Cannot make a visible window modal";
inline constexpr const char* kNoTimers = "Not enough timers available";

}  // namespace tk
