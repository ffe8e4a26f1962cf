#pragma once
// The program on a backend: the application titled "Velmora", its main form, the message loop.
#include <memory>
#include <string>
#include <vector>

#include "framework/backend.h"
#include "framework/single_copy.h"

class TApplication;

// Runs until the program ends; returns its exit code (not 0 when the main form could not be
// built, after the error has been shown). A start that hands its request to the copy already
// running in the user's session ends at once with 0; a plain start whose running copy answers
// but never takes the request (it is starting or ending) ends with 1.
int RunVelmora(std::unique_ptr<Backend> backend, std::vector<std::string> args);

// What a start with these arguments does about a copy already running: a start with an amount
// hands over "optimise that amount" (the amount in decimal) and otherwise optimises by itself
// and ends; any other start stays resident unless a running copy takes "show the meter" (its
// version, framework/single_copy.h): a running copy of an older version ends and this one stays.
CopyStart StartOnce(Backend& backend, const std::vector<std::string>& args);

// Hands what later starts ask for to the main form (once it exists).
void ServeLaterStarts(TApplication& app);
