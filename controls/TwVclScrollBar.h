// A scroll bar that draws itself from the skins of a TTwVclScrollbarPicList.
// Stand-alone it is a scroll bar control on a form; in overlay mode
// (SkinWindow) it covers the native scroll bar of another window, follows its
// range, page and position and scrolls that window. A second bar of the
// other orientation can be paired with it, with a corner piece between them.
//
// Also the pack's paint routines shared with the skinned combo box and button.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "ScrollGeometry.h"
#include "StdCtrls.h"
#include "TwVclScrollbarPicList.h"

// The look of each part: 0 normal, 1 mouse over, 2 pressed, 3 disabled.
struct STMyScrollstatue {
  int32_t nLineup = 0;
  int32_t nLinedown = 0;
  int32_t nPageup = 0;
  int32_t nPagedown = 0;
  int32_t nThumbtrack = 0;
};
static_assert(sizeof(STMyScrollstatue) == 20);

// Repaints a window at once into its whole-window device context.
void ForcePaintWindow(HWND hwnd);
// Frames the window's rectangle in `outer`, and 1 pixel further in `inner`
// when `innerFrame` is set.
void DrawWindowFrame(HWND hwnd, vcl::TColor outer, vcl::TColor inner, bool innerFrame);
void DrawComboBoxFrame(vcl::TWinControl* control, vcl::TColor outer, vcl::TColor inner, bool innerFrame);

class TTwVclScrollBar : public vcl::TScrollBar {
 public:
  explicit TTwVclScrollBar(vcl::TComponent* AOwner);
  ~TTwVclScrollBar() override;

  TTwVclScrollbarPicList* GetPicList() const { return m_lwImagelist; }
  void SetPicList(TTwVclScrollbarPicList* v);
  int GetScrollwidth() const { return m_nWid; }
  void SetScrollwidth(int v) { m_nWid = v; }
  int GetScrollBorder() const { return m_nScrollborder; }
  void SetScrollBorder(int v) { m_nScrollborder = v; }
  int GetPicstyle() const { return m_nStyle; }
  void SetPicstyle(int v);
  vcl::Property<&TTwVclScrollBar::GetPicList, &TTwVclScrollBar::SetPicList> PicList{this};
  vcl::Property<&TTwVclScrollBar::GetScrollwidth, &TTwVclScrollBar::SetScrollwidth> Scrollwidth{this};
  vcl::Property<&TTwVclScrollBar::GetScrollBorder, &TTwVclScrollBar::SetScrollBorder> ScrollBorder{this};
  vcl::Property<&TTwVclScrollBar::GetPicstyle, &TTwVclScrollBar::SetPicstyle> Picstyle{this};

  // Runs once the bar's window exists: the theme test and the corner window.
  virtual void Loaded();

  // Overlay mode on hParent. listView non-null: the window is a list view,
  // scrolled with LVM_SCROLL. nType 0: the bar is a child beside hParent;
  // otherwise (a drop-down list) a top-most window over it.
  bool SkinWindow(HWND hParent, void* listView, uintptr_t nType);
  // nHwnd: the variable that holds the paired bar of the other orientation.
  void SetBrother(TTwVclScrollBar** nHwnd);
  HWND GetBrother() const;
  using vcl::TScrollBar::SetParent;
  // Non-null: list-view mode, and the bar's window moves into Value.
  void SetParent(HWND Value);
  // The skinned window's messages go through the hook procedure instead.
  void SetHook();
  // For a host that forwards its window's messages after handling them.
  void ExternalWndProc(HWND Externalhandle, UINT msg, WPARAM wp, LPARAM lp);
  SCROLLINFO GetMyScrollInfo() const { return m_ScrollInfo; }
  void SetBitmap(HBITMAP hBmp);

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

  // Where the pointer is, in screen coordinates; replaceable by tests. The
  // default asks the system.
  static BOOL(WINAPI* ReadPointer)(LPPOINT point);

  // State as the bar sees it (for its owner and the tests).
  const STMyScrollstatue& Looks() const { return m_Scrollstatue; }
  int HeldPart() const { return m_uClicked; }
  bool Dragging() const { return m_bDrag; }
  HWND SkinnedWindow() const { return m_hParent; }
  HWND CornerWindow() const { return m_ObjAngle; }
  bool ThemesActive() const { return m_isUp2000; }
  bool Vertical() const { return GetKind() == vcl::sbVertical; }
  // The numbers the geometry works from.
  scrollgeom::Input GeometryInput() const;

 protected:
  void InitHandle() override;

 private:
  static LRESULT CALLBACK SkinnedWindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data);
  static LRESULT CALLBACK CornerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT SkinnedMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HookMessage(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  void Unsubclass();

  void Paint(HDC dc);
  void PaintCorner(HDC dc);
  void Repaint();
  int32_t& LookOf(int part);
  void MouseMove(int x, int y, bool requestTracking);
  void ButtonDown(int x, int y);
  void ButtonUp(int x, int y);
  void RepeatTick();
  void SendStep(int part, bool repeat);  // a press or a repeat on an arrow or the track
  void SendDrag(int code);
  void SendToParent(int code, int pos, bool always);
  void ResetHold();

  void SyncScrollInfo();
  void MirrorInto(TTwVclScrollBar* bar, bool vertical);
  unsigned UpdateBarStates();
  void PlaceBars(unsigned bits, bool topmost);
  void StatesAndPlacement(bool topmost);
  TTwVclScrollBar* Brother() const;
  void DrawSkinFrame(vcl::TColor inner);

  SCROLLINFO m_ScrollInfo{};
  int m_nWid = 17, m_nHei = 0;
  int m_nScrollborder = 2, m_nStyle = 1;
  TTwVclScrollbarPicList* m_lwImagelist = nullptr;
  int m_nMinThumbheight = scrollgeom::kMinThumb;
  STMyScrollstatue m_Scrollstatue;
  bool m_bDrag = false;
  POINT m_ptDrag{};
  int m_nDragPos = 0;
  int m_uClicked = -1;
  int m_uHtPrev = -1;
  bool m_bNotify = false;
  bool m_bPause = false;
  bool m_bTrace = false;
  HWND m_hParent = nullptr;
  uintptr_t m_nControltype = 0;
  bool m_isParentListview = false;
  TTwVclScrollBar** m_pBrother = nullptr;
  HWND m_hBrother = nullptr;
  HWND m_ObjAngle = nullptr;
  RECT m_rAngle{};
  int m_rImgAngle = 0;  // corner cell row
  bool m_HaveParentProc = false, m_isParentDestroy = false, m_hooked = false;
  bool m_isVisable = false;
  bool m_isUp2000 = false;
  vcl::UniqueBitmap m_privateBitmap;
};
