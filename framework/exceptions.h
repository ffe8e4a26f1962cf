#pragma once
// The error classes of the framework. Messages are UTF-8 and are shown to the user exactly as
// they stand (the application adds a final "." where it belongs, see TApplication).
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Text that a conversion (integer, colour) rejects.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// The settings file could not be written.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

// An index outside a list (menu items, components).
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A registry read that the registry object refuses (wrong type or size of a value).
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

// The system refused a resource (a timer, a window).
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// A thread that cannot be started.
class EThreadError : public Exception {
 public:
  using Exception::Exception;
};
