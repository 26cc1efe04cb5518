/*
 * Implements the picture button. Setters store a value and repaint through SetMouseStatus, and
 * changes to the normal pictures go through PicNormalChanged, which may resize the button. Paint
 * chooses the state pictures from FbEnable and FnMouseStatus, falling back to the normal ones when
 * a state picture is empty, then draws the caption scaled to the monitor's density. FDrawing is
 * set while Paint runs, so state changes made during painting do not invalidate again.
 */
#include "TwImageButton.h"

#include <cfenv>
#include <cmath>

#include "ExtCtrls.h"

using vcl::TFont;
using vcl::TPicture;
using vcl::TRect;

namespace {

void InitCaptionFont(TFont& font, vcl::TColor color) {
  font.Charset = DEFAULT_CHARSET;
  font.Color = color;
  // A negative height sets the character height in pixels, without internal leading.
  font.Height = -11;
  font.Name = std::wstring(L"Tahoma");
  font.Orientation = 0;
  font.Style = vcl::TFontStyles();
}

// True only for a picture with a non-empty graphic; empty state pictures count as absent.
bool HasGraphic(const TPicture* picture) { return picture && picture->GetGraphic() && !picture->GetGraphic()->Empty(); }

}  // namespace

int ScaledCaptionHeight(int height, int pixelsPerInch) {
  // The rounding mode is forced for nearbyint and then restored, so the caller's mode is left as
  // it was.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  // Height -11 at 120 pixels per inch gives -13.75 and rounds to -14; at 144 it gives -16.5, which
  // rounds to the even -16.
  const int scaled = static_cast<int>(std::nearbyint(static_cast<double>(pixelsPerInch) * height / 96.0));
  std::fesetround(saved);
  return scaled;
}

int MonitorPixelsPerInch(HWND window, POINT fallbackPoint) {
  HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                            : MonitorFromPoint(fallbackPoint, MONITOR_DEFAULTTONEAREST);
  if (!monitor) return 96;
  // Looked up at run time: older systems lack the per-monitor call.
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // Resolved once per process; null when shcore.dll or the function is absent.
  static const auto getDpi = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 96, y = 96;
  // Zero asks for the effective density, and the horizontal value is returned.
  if (getDpi && SUCCEEDED(getDpi(monitor, 0 /* effective */, &x, &y))) return static_cast<int>(x);
  // Without the per-monitor call the screen's density is used, or 96 when that is not positive.
  const int ppi = vcl::ScreenPixelsPerInch();
  return ppi > 0 ? ppi : 96;
}

TTwImageButton::TTwImageButton(vcl::TComponent* AOwner)
    : vcl::TGraphicControl(AOwner),
      FPicNormal(std::make_unique<TPicture>()),
      FPicMouseOn(std::make_unique<TPicture>()),
      FPicMouseDown(std::make_unique<TPicture>()),
      FPicDisabled(std::make_unique<TPicture>()),
      FSmallPicNormal(std::make_unique<TPicture>()),
      FSmallPicMouseOn(std::make_unique<TPicture>()),
      FSmallPicMouseDown(std::make_unique<TPicture>()),
      FSmallPicDisabled(std::make_unique<TPicture>()),
      FCaptionFont(std::make_unique<TFont>()),
      FCaptionDisableFont(std::make_unique<TFont>()) {
  SetBounds(GetLeft(), GetTop(), 105, 105);
  Cursor = vcl::crHandPoint;
  ParentFont = false;
  InitCaptionFont(*FCaptionFont, vcl::clBlack);
  InitCaptionFont(*FCaptionDisableFont, vcl::clGray);
  // Only the two normal pictures and the two fonts are watched; changes to the other pictures show
  // at the next paint.
  FPicNormal->OnChange = [this](vcl::TObject* s) { PicNormalChanged(s); };
  FSmallPicNormal->OnChange = [this](vcl::TObject* s) { PicNormalChanged(s); };
  FCaptionFont->OnChange = [this](vcl::TObject*) { SetMouseStatus(0); };
  FCaptionDisableFont->OnChange = [this](vcl::TObject*) { SetMouseStatus(0); };
}

TTwImageButton::~TTwImageButton() {
  // The pictures' notifications must not reach a half-destroyed button.
  FPicNormal->OnChange = nullptr;
  FSmallPicNormal->OnChange = nullptr;
  FCaptionFont->OnChange = nullptr;
  FCaptionDisableFont->OnChange = nullptr;
}

void TTwImageButton::SetMouseStatus(int status) {
  FnMouseStatus = status;
  // No invalidation while Paint runs, since that would queue another paint.
  if (!FDrawing) Invalidate();
}

void TTwImageButton::SetPicNormal(TPicture* v) { FPicNormal->Assign(v); }
void TTwImageButton::SetPicMouseOn(TPicture* v) { FPicMouseOn->Assign(v); }
void TTwImageButton::SetPicMouseDown(TPicture* v) { FPicMouseDown->Assign(v); }
void TTwImageButton::SetPicDisabled(TPicture* v) {
  FPicDisabled->Assign(v);
  SetMouseStatus(0);
}
void TTwImageButton::SetSmallPicNormal(TPicture* v) {
  FSmallPicNormal->Assign(v);
  SetMouseStatus(0);
}
void TTwImageButton::SetSmallPicMouseOn(TPicture* v) { FSmallPicMouseOn->Assign(v); }
void TTwImageButton::SetSmallPicMouseDown(TPicture* v) { FSmallPicMouseDown->Assign(v); }
void TTwImageButton::SetSmallPicDisabled(TPicture* v) {
  FSmallPicDisabled->Assign(v);
  SetMouseStatus(0);
}

void TTwImageButton::SetEnabled(bool v) {
  // Only the button's own flag: the control keeps receiving mouse input.
  FbEnable = v;
  // Brings back the cursor that MouseEnter swapped for the arrow while the button was disabled.
  if (v && m_nSavedCursor != vcl::crDefault) {
    Cursor = m_nSavedCursor;
    m_nSavedCursor = vcl::crDefault;
  }
  SetMouseStatus(0);
}

void TTwImageButton::SetCaption(const std::wstring& v) {
  FstrCaption = v;
  SetMouseStatus(0);
}

void TTwImageButton::SetFont(TFont* v) {
  FCaptionFont->Assign(v);
  SetMouseStatus(0);
}

void TTwImageButton::SetFontDisable(TFont* v) {
  FCaptionDisableFont->Assign(v);
  SetMouseStatus(0);
}

void TTwImageButton::SetCaptionLeft(int v) {
  FnCaptionLeft = v;
  SetMouseStatus(0);
}

void TTwImageButton::SetCaptionTop(int v) {
  FnCaptionTop = v;
  SetMouseStatus(0);
}

void TTwImageButton::SetCaptionAlign(TTextAlign v) {
  FCaptionAlign = v;
  SetMouseStatus(0);
}

void TTwImageButton::SetSmallPicLeft(int v) {
  FnSmallPicLeft = v;
  SetMouseStatus(0);
}

void TTwImageButton::SetCenter(bool v) {
  if (FCenter == v) return;
  FCenter = v;
  PicNormalChanged(this);
}

void TTwImageButton::SetStretch(bool v) {
  if (FStretch == v) return;
  FStretch = v;
  PicNormalChanged(this);
}

void TTwImageButton::SetProportional(bool v) {
  if (FProportional == v) return;
  FProportional = v;
  PicNormalChanged(this);
}

void TTwImageButton::SetTransparent(bool v) {
  if (FTransparent == v) return;
  FTransparent = v;
  PicNormalChanged(this);
}

TRect TTwImageButton::PictureRect() const {
  // Center is kept as a setting only: the picture starts at the corner.
  return vcl::PictureFitRect(FPicNormal->Width(), FPicNormal->Height(), GetClientWidth(), GetClientHeight(), FStretch,
                             FProportional);
}

void TTwImageButton::PicNormalChanged(vcl::TObject*) {
  // Resizes to the normal picture only with AutoSize on and a picture of non-zero size.
  if (GetAutoSize() && FPicNormal->Width() > 0 && FPicNormal->Height() > 0)
    SetBounds(GetLeft(), GetTop(), FPicNormal->Width(), FPicNormal->Height());
  if (vcl::TGraphic* graphic = FPicNormal->GetGraphic()) graphic->Transparent = FTransparent;
  if (!FDrawing) Invalidate();
}

void TTwImageButton::Progress(vcl::TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                              const TRect& R, const std::wstring& Msg) {
  // The layer's pictures are true-colour: there is never a palette to realise first.
  if (IncrementalDisplay && RedrawNow) Repaint();
  if (OnProgress) OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

bool TTwImageButton::CanAutoSize(int& width, int& height) {
  // Always accepts the normal picture's size, which is zero for an empty one.
  width = FPicNormal->Width();
  height = FPicNormal->Height();
  return true;
}

void TTwImageButton::Paint() {
  const TPicture* picture = FPicNormal.get();
  const TPicture* small = FSmallPicNormal.get();
  const TFont* font = nullptr;
  if (FbEnable) {
    // Hover and pressed states switch only when their large picture exists, and the small picture
    // follows that choice, so a state without a large picture keeps the normal small one.
    if (FnMouseStatus == 1 && HasGraphic(FPicMouseOn.get())) {
      picture = FPicMouseOn.get();
      small = FSmallPicMouseOn.get();
    } else if (FnMouseStatus == 2 && HasGraphic(FPicMouseDown.get())) {
      picture = FPicMouseDown.get();
      small = FSmallPicMouseDown.get();
    }
    font = FCaptionFont.get();
  } else {
    if (HasGraphic(FPicDisabled.get())) {
      picture = FPicDisabled.get();
      small = FSmallPicDisabled.get();
    }
    font = FCaptionDisableFont.get();
  }

  // Sets FDrawing for the rest of Paint and restores the earlier value on every return path,
  // including the early return for a custom caption.
  struct DrawingFlag {
    bool& flag;
    bool saved;
    explicit DrawingFlag(bool& f) : flag(f), saved(f) { flag = true; }
    ~DrawingFlag() { flag = saved; }
  } drawing(FDrawing);

  vcl::TCanvas* canvas = Canvas;
  const TRect r = PictureRect();
  if (HasGraphic(picture)) canvas->StretchDraw(r, picture->GetGraphic());
  if (HasGraphic(small)) {
    const int sw = small->Width();
    const int sh = small->Height();
    const int left = r.Left + FnSmallPicLeft;
    // The small picture is centred vertically in the picture rectangle: a 40-pixel rectangle and a
    // 16-pixel picture give a top 12 pixels down.
    const int top = r.Top + (r.Height() - sh) / 2;
    canvas->StretchDraw(TRect(left, top, left + sw, top + sh), small->GetGraphic());
  }

  // Caption: no background, the font at the monitor's density.
  canvas->Brush->Style = vcl::bsClear;
  canvas->Font->Assign(font);
  POINT origin = {0, 0};
  HWND parentWindow = nullptr;
  // A control without a parent uses its screen position to find the monitor.
  if (vcl::TWinControl* parent = GetParent()) {
    parentWindow = parent->HandleAllocated() ? parent->GetHandle() : nullptr;
  } else {
    const vcl::TPoint p = ClientToScreen(vcl::TPoint(0, 0));
    origin = {p.X, p.Y};
  }
  const int ppi = MonitorPixelsPerInch(parentWindow, origin);
  // Scaled from the chosen font's own height, so repeated paints do not compound the scaling.
  if (ppi != 96) canvas->Font->Height = ScaledCaptionHeight(font->GetHeight(), ppi);

  const int th = canvas->TextHeight(FstrCaption);
  const int tw = canvas->TextWidth(FstrCaption);
  const int width = GetWidth();
  const int height = GetHeight();
  // A pressed button shifts its caption one pixel right and one down.
  const int pressed = FnMouseStatus == 2 ? 1 : 0;
  if (FCaptionAlign == taCustom) {
    canvas->TextOut(FnCaptionLeft + pressed, FnCaptionTop + pressed, FstrCaption);
    return;
  }
  int x = 0;
  int y = (height - th) / 2;
  // For a 105-pixel button, a 41-pixel caption centred starts at x = 32, or 33 when pressed;
  // CaptionLeft and CaptionTop are then added on top.
  if (FCaptionAlign == taLeft)
    x = 1;
  else if (FCaptionAlign == taCenter)
    x = (width - tw) / 2;
  else
    x = width - tw - 1;
  x += pressed;
  y += pressed;
  // Only centred captions wrap; left and right ones stay on one line even when wider than the
  // button.
  if (tw > width && FCaptionAlign == taCenter) {
    // Too wide for one line: wrapped and centred in the whole control.
    TRect box(pressed, 1 + pressed, width, height);
    SetBkMode(canvas->GetHandle(), TRANSPARENT);
    canvas->DrawText(FstrCaption, box, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
  } else {
    canvas->TextOut(FnCaptionLeft + x, FnCaptionTop + y, FstrCaption);
  }
}

void TTwImageButton::Click() {
  if (!FbEnable) return;
  // Marks that a click happened, so the next MouseUp returns the button to normal instead of mouse
  // on.
  FbClick = true;
  vcl::TGraphicControl::Click();
}

void TTwImageButton::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  if (!FbEnable) return;
  SetMouseStatus(2);
  vcl::TGraphicControl::MouseDown(button, shift, x, y);
}

void TTwImageButton::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  if (!FbEnable) return;
  // After a click the button shows normal; a release without a click keeps the hover look.
  if (FbClick) {
    FbClick = false;
    SetMouseStatus(0);
  } else {
    SetMouseStatus(1);
  }
  vcl::TGraphicControl::MouseUp(button, shift, x, y);
}

void TTwImageButton::MouseEnter() {
  if (!FbEnable) {
    // The arrow while disabled; enabling the button brings its own cursor back.
    if (GetCursor() != vcl::crDefault) m_nSavedCursor = GetCursor();
    Cursor = vcl::crDefault;
    return;
  }
  FbClick = false;
  SetMouseStatus(1);
  vcl::TGraphicControl::MouseEnter();
}

void TTwImageButton::MouseLeave() {
  if (!FbEnable) return;
  SetMouseStatus(0);
  vcl::TGraphicControl::MouseLeave();
}
