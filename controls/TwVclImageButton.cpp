/*
 * An image control that acts as a button. It builds the picture for the current state from the
 * normal, mouse-on, mouse-down and disabled pictures, a small overlay picture and a caption. The
 * shown graphic is first reset to the plain normal picture, which is where each cross-fade starts.
 * The blend then runs in one step, step by step on the calling thread, or as a job posted to a
 * worker that hands frames back. Mouse and click handlers pick the state and call ReDrawAll, and
 * setters store a picture, font or offset and redraw. When stretching is on, a size change widens
 * every state picture to the new width by stretching its edges.
 */
#include "TwVclImageButton.h"

#include <algorithm>

using vcl::TFont;
using vcl::TPicture;
using vcl::TPngImage;

namespace {

// A null picture, one without a graphic, or an empty graphic all count as no picture.
bool HasGraphic(const TPicture* picture) { return picture && picture->GetGraphic() && !picture->GetGraphic()->Empty(); }

void InitCaptionFont(TFont& font, vcl::TColor color) {
  font.Charset = DEFAULT_CHARSET;
  font.Color = color;
  // A negative height selects the font by character height, here 11 pixels.
  font.Height = -11;
  font.Name = std::wstring(L"Tahoma");
  font.Orientation = 0;
  font.Style = vcl::TFontStyles(vcl::fsBold);
}

// `small` over `image` at (left, top), straight alpha on both.
void DrawOver(TPngImage& image, const TPngImage& small, int left, int top) {
  for (int sy = 0; sy < small.Height(); ++sy) {
    const int y = top + sy;
    // Rows and columns outside the target are clipped, so the offsets may be negative or run past
    // the edges.
    if (y < 0 || y >= image.Height()) continue;
    const uint8_t* s = small.Scanline(sy);
    uint8_t* d = image.Scanline(y);
    for (int sx = 0; sx < small.Width(); ++sx) {
      const int x = left + sx;
      if (x < 0 || x >= image.Width()) continue;
      const uint8_t* sp = s + sx * 4;
      uint8_t* dp = d + x * 4;
      // A small picture without an alpha channel counts as fully opaque.
      const int sa = small.HasAlpha() ? sp[3] : 255;
      const int da = dp[3];
      // Source alpha 128 over destination alpha 255 gives 128 + 255 * 127 / 255 = 255.
      const int outA = sa + da * (255 - sa) / 255;
      for (int c = 0; c < 3; ++c) {
        // Each colour is weighted by its side's alpha and divided by the resulting alpha. A zero
        // result gives black at zero alpha, and an opaque source (sa 255) simply takes the source
        // colour.
        dp[c] = outA == 0 ? 0
                          : static_cast<uint8_t>((sp[c] * sa + dp[c] * da * (255 - sa) / 255) / outA);
      }
      dp[3] = static_cast<uint8_t>(outA);
    }
  }
}

}  // namespace

TTwVclImageButton::TTwVclImageButton(vcl::TComponent* AOwner)
    : vcl::TImage(AOwner),
      m_tmpFont(std::make_unique<TFont>()),
      m_tmpImage(std::make_unique<vcl::TImage>(nullptr)),
      m_lblTmp(std::make_unique<vcl::TLabel>(nullptr)),
      m_png(std::make_unique<TPngImage>()),
      m_PicSmallNormal(std::make_unique<TPicture>()),
      m_PicSmallMouseOn(std::make_unique<TPicture>()),
      m_PicSmallMouseDown(std::make_unique<TPicture>()),
      m_PicSmallDisabled(std::make_unique<TPicture>()),
      m_CaptionFont(std::make_unique<TFont>()),
      m_CaptionDisableFont(std::make_unique<TFont>()),
      m_PicNormal(std::make_unique<TPicture>()),
      m_PicMouseOn(std::make_unique<TPicture>()),
      m_PicMouseDown(std::make_unique<TPicture>()),
      m_PicDisabled(std::make_unique<TPicture>()) {
  // The helper image and label sit far off-screen; the auto-sized label only measures the caption
  // for alignment.
  m_tmpImage->Left = -10000;
  m_lblTmp->SetBounds(-10000, 0, 0, 0);
  m_lblTmp->Transparent = true;
  m_lblTmp->AutoSize = true;
  Cursor = vcl::crHandPoint;
  AutoSize = true;
  ParentFont = false;
  // A change of the normal picture resizes the control through PicNormalChanged.
  m_PicNormal->OnChange = [this](vcl::TObject* s) { PicNormalChanged(s); };
  InitCaptionFont(*m_CaptionFont, vcl::clBlack);
  InitCaptionFont(*m_CaptionDisableFont, vcl::clGray);
  m_lblTmp->Font->Assign(m_CaptionFont.get());
  m_CaptionFont->OnChange = [this](vcl::TObject* s) { CaptionFontChanged(s); };
  m_CaptionDisableFont->OnChange = [this](vcl::TObject*) { Redraw(); };
}

TTwVclImageButton::~TTwVclImageButton() {
  // The worker ends before any picture it may read goes.
  AThread.reset();
  // The handlers are cleared, so changes made while the members are destroyed do not call back
  // into this object.
  m_PicNormal->OnChange = nullptr;
  m_CaptionFont->OnChange = nullptr;
  m_CaptionDisableFont->OnChange = nullptr;
}

vcl::TPngGraphic* TTwVclImageButton::Displayed() const {
  return dynamic_cast<vcl::TPngGraphic*>(GetPicture()->GetGraphic());
}

void TTwVclImageButton::ShowPng(const TPngImage& png) {
  vcl::TPngGraphic graphic(png);
  GetPicture()->SetGraphic(&graphic);
}

void TTwVclImageButton::StopAnimation() {
  if (AThread) AThread->StopAndWait();
}

void TTwVclImageButton::SetPicNormal(TPicture* v) {
  m_PicNormal->Assign(v);
  // The normal picture is shown at once; the mouse-on and mouse-down setters do not redraw, since
  // those pictures show only on hover or press.
  GetPicture()->Assign(m_PicNormal.get());
  Redraw();
}
void TTwVclImageButton::SetPicMouseOn(TPicture* v) { m_PicMouseOn->Assign(v); }
void TTwVclImageButton::SetPicMouseDown(TPicture* v) { m_PicMouseDown->Assign(v); }
void TTwVclImageButton::SetPicDisabled(TPicture* v) {
  m_PicDisabled->Assign(v);
  Redraw();
}
void TTwVclImageButton::SetPicSmallNormal(TPicture* v) {
  m_PicSmallNormal->Assign(v);
  Redraw();
}
void TTwVclImageButton::SetPicSmallMouseOn(TPicture* v) { m_PicSmallMouseOn->Assign(v); }
void TTwVclImageButton::SetPicSmallMouseDown(TPicture* v) { m_PicSmallMouseDown->Assign(v); }
void TTwVclImageButton::SetPicSmallDisabled(TPicture* v) {
  m_PicSmallDisabled->Assign(v);
  Redraw();
}

void TTwVclImageButton::SetEnabled(bool v) {
  // Only the button's own flag: the control keeps receiving mouse moves.
  m_bEnable = v;
  if (v && m_nDesignCursor != vcl::crDefault) {
    // The arrow of a disabled entry gives way to the button's own cursor.
    Cursor = m_nDesignCursor;
    m_nDesignCursor = vcl::crDefault;
  }
  Redraw();
}

void TTwVclImageButton::SetCaption(const std::wstring& v) {
  m_sCaption = v;
  m_lblTmp->Caption = v;
  Redraw();
}

void TTwVclImageButton::SetFont(TFont* v) {
  m_CaptionFont->Assign(v);
  m_lblTmp->Font->Assign(m_CaptionFont.get());
  Redraw();
}

void TTwVclImageButton::SetFontDisable(TFont* v) {
  m_CaptionDisableFont->Assign(v);
  Redraw();
}

void TTwVclImageButton::SetCaptionLeft(int v) {
  // Setting the enabled offset moves the disabled offset with it; the same holds for the top
  // offset.
  m_nCaptionLeft = m_nCaptionDisableLeft = v;
  Redraw();
}

void TTwVclImageButton::SetCaptionTop(int v) {
  m_nCaptionTop = m_nCaptionDisableTop = v;
  Redraw();
}

void TTwVclImageButton::SetPicSmallPosLeft(int v) {
  m_nPicSmallLeft = v;
  Redraw();
}

void TTwVclImageButton::SetPicSmallPosTop(int v) {
  m_nPicSmallTop = v;
  Redraw();
}

void TTwVclImageButton::SetEnableAnimation(bool v) {
  m_bEnableAnimation = v;
  // Turning it off also clears the active flag, so no fade runs until it is turned on again and
  // the mouse enters.
  if (!v) m_bAnimationActive = false;
}

void TTwVclImageButton::SetCaptionAlign(TTextAlign v) {
  m_CaptionAlign = v;
  Redraw();
}

void TTwVclImageButton::PicNormalChanged(vcl::TObject*) {
  // The control always takes its normal picture's size.
  if (HasGraphic(m_PicNormal.get())) {
    // AutoSize is switched off so the explicit bounds hold.
    AutoSize = false;
    SetBounds(GetLeft(), GetTop(), m_PicNormal->Width(), m_PicNormal->Height());
  }
  Redraw();
}

void TTwVclImageButton::CaptionFontChanged(vcl::TObject*) {
  m_lblTmp->Font->Assign(m_CaptionFont.get());
  Redraw();
}

void TTwVclImageButton::AnimationThreadStart() {
  // The worker is created only once per control.
  if (m_bThreadCreated) return;
  AThread = std::make_unique<TTwAnimationThread>(this);
  AThread->OnFrame = [this](const TPngImage& frame) {
    // Each frame is copied into the shown graphic and painted; when no PNG graphic is shown, the
    // frame is dropped.
    if (vcl::TPngGraphic* shown = Displayed()) {
      shown->SetPng(frame);
      Repaint();
    }
  };
  AThread->SetPriority(vcl::tpIdle);
  AThread->Resume();
  m_bThreadCreated = true;
}

void TTwVclImageButton::ReDrawAll(int nPngStyle, const TPngImage* PngSmallTo, bool bMouseDown, bool bSpeedAdd) {
  if (m_bRedrawDisabled) return;
  // A running cross-fade reads the pictures replaced below: stop it first.
  StopAnimation();
  // Without a normal picture nothing is shown, whatever the state.
  if (!HasGraphic(m_PicNormal.get())) {
    GetPicture()->Clear();
    return;
  }
  const TPngImage normal = vcl::PictureToPng(m_PicNormal.get());
  // The plain normal picture is shown first; it stays if nothing below replaces it.
  ShowPng(normal);

  auto image = std::make_unique<TPngImage>();
  TPngImage small;
  const TFont* font = nullptr;
  if (m_bEnable) {
    *image = normal;
    // Style 1 asks for the mouse-on picture and 2 for mouse-down; any other value, or a missing
    // picture, keeps the normal one.
    if (nPngStyle == 1 && HasGraphic(m_PicMouseOn.get()))
      *image = vcl::PictureToPng(m_PicMouseOn.get());
    else if (nPngStyle == 2 && HasGraphic(m_PicMouseDown.get()))
      *image = vcl::PictureToPng(m_PicMouseDown.get());
    // A small picture passed in overrides the stored one for either state.
    if (PngSmallTo)
      small = *PngSmallTo;
    else if (HasGraphic(m_PicSmallNormal.get()))
      small = vcl::PictureToPng(m_PicSmallNormal.get());
    m_nTmpLeft = m_nCaptionLeft;
    m_nTmpTop = m_nCaptionTop;
    font = m_CaptionFont.get();
  } else {
    // Without a disabled picture the plain normal picture stays.
    if (!HasGraphic(m_PicDisabled.get())) return;
    *image = vcl::PictureToPng(m_PicDisabled.get());
    if (PngSmallTo)
      small = *PngSmallTo;
    else if (HasGraphic(m_PicSmallDisabled.get()))
      small = vcl::PictureToPng(m_PicSmallDisabled.get());
    m_nTmpLeft = m_nCaptionDisableLeft;
    m_nTmpTop = m_nCaptionDisableTop;
    font = m_CaptionDisableFont.get();
  }

  // A press shifts the overlay and the caption one pixel right and down; a small offset of (4, 3)
  // then draws at (5, 4).
  const int pressed = bMouseDown ? 1 : 0;
  if (!small.Empty()) DrawOver(*image, small, m_nPicSmallLeft + pressed, m_nPicSmallTop + pressed);
  m_nTmpLeft += pressed;
  m_nTmpTop += pressed;

  m_tmpFont->Assign(font);
  m_lblTmp->Font->Assign(m_tmpFont.get());
  if (!m_sCaption.empty()) {
    int x = m_nTmpLeft;
    int y = m_nTmpTop;
    // taCustom uses the stored offsets, already shifted on a press. Other alignments centre the
    // caption vertically and add the caption offsets to the aligned position, without the press
    // shift. For a width of 100, a label of 40 centred and an offset of 2, x is 30 + 2 = 32.
    if (m_CaptionAlign != taCustom) {
      const int top = (GetHeight() - m_lblTmp->GetHeight()) / 2;
      int left = 1;
      if (m_CaptionAlign == taRight)
        left = GetWidth() - m_lblTmp->GetWidth() - 1;
      else if (m_CaptionAlign == taCenter)
        left = (GetWidth() - m_lblTmp->GetWidth()) / 2;
      x = left + m_nCaptionLeft;
      y = top + m_nCaptionTop;
    }
    image->Paint([&](HDC dc) {
      vcl::TCanvas canvas(dc);
      // With a clear brush only the glyphs are drawn onto the composed picture.
      canvas.Brush->Style = vcl::bsClear;
      canvas.Font->Assign(m_tmpFont.get());
      canvas.TextOut(x, y, m_sCaption);
    });
  }

  vcl::TPngGraphic* shown = Displayed();
  // When disabled, or when the shown graphic is not a PNG, the composition is shown as it is, with
  // no blend.
  if (!m_bEnable || !shown) {
    ShowPng(*image);
    return;
  }
  *m_png = shown->Png();
  const int width = m_PicNormal->Width();
  const int height = m_PicNormal->Height();
  if (!m_bAnimationActive) {
    // Without animation the normal picture is blended to the composition in one step at factor
    // 255.
    BlendPngImages(m_png.get(), image.get(), &shown->Png(), width, height, 255);
    shown->Modified();
    Repaint();
  } else if (m_bThreadCreated && AThread) {
    // The worker is idle (stopped above): the job's pictures are free to replace.
    m_jobImage = std::move(image);
    AThread->m_bSpeedAdd = bSpeedAdd;
    AThread->m_nAnimationStart = AnimationStart;
    AThread->m_nAnimationEnd = AnimationEnd;
    AThread->m_nAnimationParam = AnimationParam;
    AThread->m_PngFrom = m_png.get();
    AThread->m_PngTo = m_jobImage.get();
    *AThread->m_Png = shown->Png();
    AThread->m_nWidth = width;
    AThread->m_nHeight = height;
    // The status is stored last, so the worker sees the job only after every field is set.
    AThread->m_nStatus.store(TTwAnimationThread::stPosted);
  } else {
    // Without a worker the fade runs here, blending and repainting at each factor the step helper
    // yields.
    ForEachFadeStep(AnimationStart, AnimationEnd, AnimationParam, bSpeedAdd, [&](int factor) {
      BlendPngImages(m_png.get(), image.get(), &shown->Png(), width, height, factor);
      shown->Modified();
      Repaint();
      return true;
    });
  }
}

void TTwVclImageButton::BoundsChanged() {
  vcl::TImage::BoundsChanged();
  // m_bWidening blocks re-entry, since widening replaces the pictures while bounds may change.
  if (m_bNeedStretch && !m_bWidening) WidenPictures();
}

void TTwVclImageButton::WidenPictures() {
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(m_bWidening);
  StopAnimation();
  // Each edge spans a quarter of the normal picture's width, so a width of 40 gives 10 on each
  // side; with no normal picture it is 1.
  m_nLeft = m_nRight = HasGraphic(m_PicNormal.get()) ? m_PicNormal->Width() / 4 : 1;
  const int width = GetWidth();
  // Only the four state pictures are widened, not the small overlays.
  for (TPicture* picture : {m_PicNormal.get(), m_PicMouseOn.get(), m_PicMouseDown.get(), m_PicDisabled.get()}) {
    if (!HasGraphic(picture)) continue;
    m_tmpImage->Picture = picture;
    TPngImage widened;
    StretchPngEdges(vcl::PictureToPng(picture), widened, width, m_nRight, m_nLeft);
    vcl::TPngGraphic graphic(widened);
    m_tmpImage->GetPicture()->SetGraphic(&graphic);
    picture->Assign(m_tmpImage->GetPicture());
  }
  Redraw();
}

void TTwVclImageButton::Click() {
  if (!m_bEnable) return;
  m_bClick = true;
  const TPngImage small = vcl::PictureToPng(m_PicSmallNormal.get());
  // A click shows the normal state with the small normal picture passed in explicitly, and with
  // the speed flag set.
  ReDrawAll(0, small.Empty() ? nullptr : &small, false, true);
  vcl::TImage::Click();
}

void TTwVclImageButton::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  if (!m_bEnable) return;
  ReDrawAll(2, nullptr, true, false);
  vcl::TImage::MouseDown(button, shift, x, y);
}

void TTwVclImageButton::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  if (!m_bEnable) return;
  // After a click the normal state returns; otherwise the pointer is still over the button, so
  // mouse-on is shown.
  if (m_bClick) {
    const TPngImage small = vcl::PictureToPng(m_PicSmallNormal.get());
    ReDrawAll(0, small.Empty() ? nullptr : &small, false, false);
    m_bClick = false;
  } else {
    ReDrawAll(1, nullptr, false, false);
  }
  vcl::TImage::MouseUp(button, shift, x, y);
}

void TTwVclImageButton::MouseEnter() {
  if (!m_bEnable) {
    // The designed cursor is kept, and the arrow shown, until SetEnabled(true) restores it.
    if (GetCursor() != vcl::crDefault) m_nDesignCursor = GetCursor();
    Cursor = vcl::crDefault;
    return;
  }
  if (m_bEnableAnimation) m_bAnimationActive = true;
  m_bClick = false;
  ReDrawAll(1, nullptr, false, false);
  vcl::TImage::MouseEnter();
}

void TTwVclImageButton::MouseLeave() {
  if (!m_bEnable) return;
  ReDrawAll(0, nullptr, false, false);
  vcl::TImage::MouseLeave();
}
