/*
 * Builds a text control as a form window, then files its parent in a second map under the same
 * handle.
 */
#include "headless/headless_backend.h"

WindowHandle HeadlessBackend::CreateTextControl(WindowHandle parent, WindowSink* sink, int left,
                                                int top, int width, int height) {
  WindowParams params;
  params.left = left;
  params.top = top;
  params.width = width;
  params.height = height;
  WindowHandle control = CreateFormWindow(sink, params);
  // FollowMonitor skips windows without this flag, so it sends the control no resolution change.
  windows_[control].topLevel = false;  // a child of the parent's window
  ShowWindow(control, true);
  textControls_[control].parent = parent;
  return control;
}
