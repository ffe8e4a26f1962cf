/*
 * Answers pointer and screen questions through the global Application's backend, which must exist
 * first.
 */
#include "framework/mouse.h"

#include "framework/application.h"

ScreenPoint CursorPos() { return Application->Platform().CursorPos(); }

ScreenPoint ScreenSize() { return Application->Platform().ScreenSize(); }

uint32_t DoubleClickTime() { return Application->Platform().DoubleClickTime(); }
