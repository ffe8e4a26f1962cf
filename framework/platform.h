#pragma once
// The few platform services the subsystems use directly. Only the framework talks to the
// backend; everything above it asks here.
#include <cstdint>
#include <string>

#include "framework/backend.h"

// Milliseconds since system start, wrapping at 2^32.
uint32_t TickCount();
// The red, green and blue a colour stands for (a system colour as the system shows it now).
int32_t RgbOf(int32_t color);
// Thread-safe: pauses the calling thread (a worker's pause between steps).
void SleepThread(uint32_t ms);
// Full path of the running executable (UTF-8).
std::string ExecutablePath();
// Shows every text from now on in the language of the settings file's choice (a LanguageChoice;
// automatic follows the user's display language).
void ChooseLanguage(int32_t choice);
// What a hotkey field shows for a key with all three modifiers, in the system's names of them
// ("Ctrl + Shift + Alt + W"): the widest text the field must hold.
std::string WidestHotKeyText();
// A modal message box owned by the window; returns the button pressed.
int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                   unsigned flags);

// A new copy of the program's own icon (the caller owns it); 0 when the system refuses.
IconHandle ApplicationIconCopy();
// A new icon made from a mask and a colour bitmap, whose pictures it copies.
IconHandle IconFromBitmaps(BitmapHandle mask, BitmapHandle color);

// The hidden application window becomes a tool window: no taskbar button. Replaces its whole
// extended style.
void MakeApplicationToolWindow();
// Places the window above every non-topmost window.
void MakeTopmost(WindowHandle window);
// The window a popup menu of this owner form opens for: the modal dialog that is up, else the
// form's own (a menu under a modal dialog belongs to the dialog, which keeps the keyboard after);
// while a message box is up, the window in front (the box), and 0 when none takes input: then
// no menu opens, as it would over a disabled owner and send the keys nowhere after it.
WindowHandle MenuOwnerWindow(WindowHandle form);
// Makes the window the foreground window (before a popup menu opens at the tray).
void BringToForeground(WindowHandle window);
