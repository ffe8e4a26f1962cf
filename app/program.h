#pragma once
// The program on a backend: the application titled "Velmora", its main form, the message loop.
#include <memory>
#include <string>
#include <vector>

#include "framework/backend.h"

// Runs until the program ends; returns its exit code (not 0 when the main form could not be
// built, after the error has been shown).
int RunVelmora(std::unique_ptr<Backend> backend, std::vector<std::string> args);
