#pragma once
// The registry object's read error: a value that is not binary data or does not fit.
#include <string>

#include "framework/exceptions.h"

inline ERegistryException RegistryReadError(const std::string& name) {
  return ERegistryException("Invalid registry data for \"" + name + "\"");
}
