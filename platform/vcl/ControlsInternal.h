// Shared between the window half's sources; not for the windows themselves.
#pragma once

#include "Controls.h"

#include <commctrl.h>

namespace vcl {

struct WindowDispatch {
  static LRESULT CALLBACK OwnProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK SubclassProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
  static LRESULT Dispatch(TWinControl* c, HWND wnd, UINT msg, WPARAM wp, LPARAM lp, bool own);
};

// False once the control has been destroyed (events may free controls).
bool IsControlAlive(const TControl* c);
// The control under the mouse, and a hook told when it changes (hints).
TControl* MouseControl();
void SetMouseControlHook(std::function<void(TControl*)> hook);
TCursor ScreenCursor();
void SetScreenCursor(TCursor c);

}  // namespace vcl
