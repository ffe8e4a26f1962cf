#pragma once
// The program's version, kept here alone: the version resource, the About window and the
// binary checks read it from this file. Plain macros, so that the resource compiler reads it too.
#define VELMORA_VERSION_MAJOR 1
#define VELMORA_VERSION_MINOR 5
#define VELMORA_VERSION_TEXT "1.05"
