/*
 * Runs the picture viewer's form and its zoom worker. Opening a file reads all its bytes and asks
 * the zoom library for a handle. It then shows one of three things: an error picture, an animated
 * GIF at its own size, or a fitted zoom request. Buttons, the wheel, turns and resizes append
 * percentages to m_ListZoom and wake the worker. The worker takes the newest request, zooms and
 * copies pixels under m_csZoom, and hands drawing to the user-interface thread through
 * Synchronize. m_nPicGeneration, raised on every open, close and turn, lets the worker drop pixels
 * that belong to a picture that changed meanwhile, and the worker is always stopped before the
 * handle is closed or the bytes are freed.
 */
#include "ImageViewer.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "Dialogs.h"
#include "FormShape.h"
#include "GifImage.h"
#include "Helpers.h"
#include "SysUtils.h"

using namespace imageviewer;

TfrmImageViewer* frmImageViewer = nullptr;

namespace {

// How long a wheel request waits, so that a quick series of notches leads to
// one zoom.
constexpr DWORD kWheelSettleMs = 30;

}  // namespace

// ============================================================================ the zoom worker

TThreadZoomPic::TThreadZoomPic(TfrmImageViewer* viewer) : m_viewer(viewer) { Start(); }

// Terminate also wakes the worker through TerminatedSet, so a worker waiting on m_wake sees the
// stop; WaitFor then blocks until Execute returns.
TThreadZoomPic::~TThreadZoomPic() {
  Terminate();
  WaitFor();
}

// Sleeps on m_wake while the queue has nothing; otherwise zooms to the percent Newest reports and
// then removes exactly the count it reported. If Newest reports a count of 2 and a third request
// arrives during the zoom, only the first two are removed and the loop runs again for the third.
void TThreadZoomPic::Execute() {
  while (!Terminated()) {
    int percent = 0, count = 0;
    if (!m_viewer->m_ListZoom.Newest(percent, count)) {
      m_wake.WaitFor();
      continue;
    }
    ZoomPic(percent);
    // Requests queued meanwhile stay for the next round.
    m_viewer->m_ListZoom.RemoveOldest(count);
  }
}

// Checked between the slow steps of ZoomPic so that a request overtaken by a newer one is
// abandoned early; always false once a stop has been asked.
bool TThreadZoomPic::IsLastZoomRequest(int percent) {
  if (Terminated()) return false;
  if (m_viewer->m_ListZoom.IsLast(percent)) return true;
  DebugTrace(L"Zoom to " + std::to_wstring(percent) + L"% overtaken");
  return false;
}

// Synchronize keeps this worker waiting until the step has run on the user-interface thread.
void TThreadZoomPic::OnUiThread(void (TThreadZoomPic::*step)()) {
  if (!Terminated()) Synchronize([this, step] { (this->*step)(); });
}

// Computes the display size for the clamped percent. For a non-GIF picture with a handle it then
// shows the thumbnail, zooms in the library and copies the pixels, and finally hands drawing and
// the percent label to the user-interface thread.
void TThreadZoomPic::ZoomPic(int request) {
  TfrmImageViewer& v = *m_viewer;
  // The file's bytes and the sizes change only while this worker is stopped.
  if (v.m_PicStream.empty()) return;
  // Start time for the timing traces in DrawThumbImg and DrawImg.
  m_startTicks = GetTickCount();
  const int a = ClampZoom(request);
  m_nWidth = ZoomedSide(v.m_PicSrcSize.cx, a);
  m_nHeight = ZoomedSide(v.m_PicSrcSize.cy, a);
  // ShowZoomPercent and the wheel handler read this value.
  v.m_nZoom = a;
  if (!IsLastZoomRequest(a)) return;
  pPicData.clear();
  bool hasHandle;
  {
    vcl::TLockGuard hold(v.m_csZoom);
    hasHandle = v.m_hZoom != nullptr;
  }
  // A GIF, or a picture without a handle, gets no pixels. For a valid non-GIF picture, DrawImg
  // then finds pPicData empty and clears imgView.
  if (hasHandle && !v.m_bIsGif) {
    PrepareView();
    // A wheel request waits kWheelSettleMs so that further notches can overtake it at the next
    // check.
    if (IsFromWheel) Sleep(kWheelSettleMs);
    if (!IsLastZoomRequest(a)) return;
    uint32_t generation;
    int32_t result;
    {
      vcl::TLockGuard hold(v.m_csZoom);
      if (v.m_hZoom == nullptr) return;
      // Kept so that the copy below can tell whether a turn or another open came between the zoom
      // and the read.
      generation = v.m_nPicGeneration;
      // The library writes the size it produced into m_nZoomWidth and m_nZoomHeight.
      result = v.m_pfLenslab_Zoom(v.m_hZoom, LibraryFactor(a), &m_nZoomWidth, &m_nZoomHeight);
    }
    if (result != kLenslabOk) {
      DebugTrace(L"Zoom to " + std::to_wstring(a) + L"% failed: " + std::to_wstring(result));
      return;
    }
    // At or below 100 % the view takes the library's exact size. Above it, the size computed from
    // m_PicSrcSize stays and imgView stretches the pixels to it.
    if (a <= 100) {
      m_nWidth = m_nZoomWidth;
      m_nHeight = m_nZoomHeight;
    }
    if (!IsLastZoomRequest(a)) return;
    {
      vcl::TLockGuard hold(v.m_csZoom);
      // A turn or another picture since the zoom: its size no longer fits.
      if (v.m_hZoom == nullptr || v.m_nPicGeneration != generation) return;
      const auto* pixels = static_cast<const uint8_t*>(v.m_pfLenslab_GetImageBuff(v.m_hZoom));
      if (pixels == nullptr) {
        DebugTrace(L"Zoom to " + std::to_wstring(a) + L"% gave no pixels");
        return;
      }
      try {
        // Four bytes per pixel: a 1000 x 800 result copies 3,200,000 bytes, read while the lock
        // still ties the buffer to this handle.
        pPicData.assign(pixels, pixels + static_cast<size_t>(m_nZoomWidth) * m_nZoomHeight * 4);
      } catch (const std::bad_alloc&) {
        DebugTrace(L"Zoom to " + std::to_wstring(a) + L"%: no memory for a copy");
        pPicData.clear();
        return;
      }
    }
  }
  if (!IsLastZoomRequest(a)) return;
  // Neither a GIF nor the error picture is replaced by zoomed pixels; the percent label is updated
  // in every case that gets this far.
  if (!v.m_bIsGif && !v.m_bInvalidPic) OnUiThread(&TThreadZoomPic::DrawImg);
  OnUiThread(&TThreadZoomPic::ShowZoomPercent);
}

// Runs before the library zoom so that the thumbnail appears at once. When a wheel request has a
// thumbnail, FormMouseWheel has already placed the view at the cursor, so it is not moved again.
void TThreadZoomPic::PrepareView() {
  if (!(m_viewer->m_bIsHasThumbPic && IsFromWheel)) OnUiThread(&TThreadZoomPic::SetZoomPicPos);
  OnUiThread(&TThreadZoomPic::DrawThumbImg);
}

void TThreadZoomPic::SetZoomPicPos() {
  TfrmImageViewer& v = *m_viewer;
  // Button, fit and turn requests centre the new size; wheel requests anchor it at the cursor
  // instead.
  if (IsPosInCenter) {
    const Box box = Centred(v.PlImgView->GetWidth(), v.PlImgView->GetHeight(), m_nWidth, m_nHeight);
    v.imgView->SetBounds(box.left, box.top, box.width, box.height);
  } else {
    v.SetImgViewPos_Mouse();
  }
  // Painted now rather than by a nested message loop: a loop here could run
  // a close of the window, which waits for this very worker.
  v.PlImgView->Update();
}

void TThreadZoomPic::DrawThumbImg() {
  TfrmImageViewer& v = *m_viewer;
  if (v.m_bIsGif) return;
  // imgView shows the thumbnail stretched to the new bounds until DrawImg replaces it.
  if (v.m_bIsHasThumbPic) {
    v.imgView->Picture->SetGraphic(v.imgViewThumb->Picture->Graphic);
    v.imgView->Visible = true;
    v.PlImgView->Update();
    DebugTrace(L"Thumbnail shown after " + std::to_wstring(GetTickCount() - m_startTicks) + L" ms");
    return;
  }
  // With no thumbnail yet the view is cleared, and LoadThumb tries to fetch one, which also sets
  // m_bIsHasThumbPic for later rounds.
  v.imgView->Picture->Clear();
  if (v.LoadThumb()) {
    v.imgView->Visible = true;
    v.PlImgView->Update();
  }
}

// Runs on the user-interface thread. The copy is freed right after drawing because it can be
// large; an empty copy (no handle) leaves imgView blank.
void TThreadZoomPic::DrawImg() {
  TfrmImageViewer& v = *m_viewer;
  if (pPicData.empty()) {
    v.imgView->Picture->Clear();
    return;
  }
  TfrmImageViewer::ShowPixels(v.imgView, pPicData.data(), m_nZoomWidth, m_nZoomHeight);
  pPicData.clear();
  pPicData.shrink_to_fit();
  DebugTrace(L"Zoomed picture shown after " + std::to_wstring(GetTickCount() - m_startTicks) + L" ms");
}

void TThreadZoomPic::ShowZoomPercent() {
  m_viewer->lblPercent->Caption = std::to_wstring(m_viewer->m_nZoom.load()) + L"%";
  m_viewer->SetLableInfoPos();
  m_viewer->pnImgControl->Update();
}

// ============================================================================ the viewer

TfrmImageViewer::TfrmImageViewer(vcl::TComponent* AOwner) : TPreviewFrameForm(AOwner) { CreateControls(); }

// FreeImageData stops the worker before the handle goes. FormClose and FormDestroy run it too, and
// a repeated run finds nothing left to stop or close.
TfrmImageViewer::~TfrmImageViewer() { FreeImageData(); }

std::wstring TfrmImageViewer::MainText(const std::wstring& key) const {
  // Reads a text from section Main of the language file, passing "error" as the default.
  return ReadIniString(m_strIniPath, L"Main", key, L"error");
}

// Loads Lenslab.dll from the program folder and binds its functions by ordinal. Returns 1 when the
// library or any function is missing; the functions after the first missing one are then never
// bound. m_bLibraryBound is cleared first, so a failed load leaves the library unusable.
int TfrmImageViewer::LoadPlayerDll() {
  m_bLibraryBound = false;
  m_hMoudleLenslab = LoadLibraryW((GetProgramFolder() + L"Lenslab.dll").c_str());
  if (m_hMoudleLenslab == nullptr) return 1;
  auto bind = [this](LenslabOrdinal ordinal, auto& field) {
    field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(
        GetProcAddress(m_hMoudleLenslab, MAKEINTRESOURCEA(ordinal)));
    return field != nullptr;
  };
  // In binding order, stopping at the first that is missing.
  const bool all = bind(kLenslabCreate, m_pfLenslab_Create) && bind(kLenslabGetSize, m_pfLenslab_GetSize) &&
                   bind(kLenslabGetImageBuff, m_pfLenslab_GetImageBuff) && bind(kLenslabZoom, m_pfLenslab_Zoom) &&
                   bind(kLenslabRotate, m_pfLenslab_Rotate) && bind(kLenslabGetThumb, m_pfLenslab_GetThumb) &&
                   bind(kLenslabClose, m_pfLenslab_Close) && bind(kLenslabGetViewSize, m_pfLenslab_GetViewSize);
  m_bLibraryBound = all;
  return all ? 0 : 1;
}

bool TfrmImageViewer::GetPicStream_Local(const std::wstring& strPicFile, std::vector<uint8_t>& PicStream) {
  // The GIF decision rests only on the extension, compared in lower case.
  m_bIsGif = vcl::LowerCase(vcl::ExtractFileExt(strPicFile)) == L".gif";
  PicStream.clear();
  // Sharing for writing lets a file that another program holds open still be read.
  HANDLE f = CreateFileW(strPicFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(f, &size) != 0;
  // The library takes its length as a 32-bit number and has a limit of its
  // own: a larger file is refused here rather than cut or wrapped.
  if (ok && size.QuadPart > kLenslabMaxDataBytes) {
    CloseHandle(f);
    vcl::ShowMessageBox(Handle, MainText(L"strPictureTooLarge"), vcl::Application->Title, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (ok) {
    try {
      // resize throws for a file larger than the free memory, which is treated as an ordinary
      // failure.
      PicStream.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  // Reads at most 1 << 24 bytes (16 MiB) per call because ReadFile takes a 32-bit count, so a 40
  // MiB file is read as 16, 16 and 8 MiB. A read that returns zero bytes ends the loop as a
  // failure instead of spinning.
  size_t done = 0;
  while (ok && done < PicStream.size()) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(PicStream.size() - done, 1u << 24));
    if (!ReadFile(f, PicStream.data() + done, chunk, &got, nullptr) || got == 0) ok = false;
    done += got;
  }
  CloseHandle(f);
  // On any failure no partial bytes are kept.
  if (!ok) {
    PicStream.clear();
    PicStream.shrink_to_fit();
  }
  return ok;
}

void TfrmImageViewer::StopWorker() {
  if (!m_ThreadZoomPic) return;
  // WaitFor runs what the worker hands over meanwhile, so this never stalls.
  m_ThreadZoomPic->Terminate();
  m_ThreadZoomPic->WaitFor();
  m_ThreadZoomPic.reset();
}

// The order matters. The worker is stopped first. Then the old handle is closed and the generation
// raised under the lock. Only after that are the queue and the old bytes dropped.
bool TfrmImageViewer::OpenFile(const std::wstring& strFile) {
  if (!FileExists(strFile)) return false;
  // The worker may still use the old picture: stopped before it goes.
  StopWorker();
  {
    vcl::TLockGuard hold(m_csZoom);
    if (m_hZoom) m_pfLenslab_Close(m_hZoom);
    m_hZoom = nullptr;
    ++m_nPicGeneration;
  }
  m_ListZoom.Clear();
  m_PicStream.clear();
  imgViewThumb->Picture->Clear();
  imgView->Picture->Clear();
  m_bIsHasThumbPic = 0;
  m_nAngle = 0;
  m_PicOriginSize = SIZE{0, 0};
  if (!GetPicStream_Local(strFile, m_PicStream)) {
    // Nothing of the file is held: the view stays empty and takes no requests.
    m_bInvalidPic = 1;
    EnableStripButtons(false);
    return false;
  }
  // With no bound library or an empty file no handle is made, and the size stays 0 x 0.
  if (!m_PicStream.empty() && LibraryUsable()) {
    vcl::TLockGuard hold(m_csZoom);
    m_hZoom = m_pfLenslab_Create(m_PicStream.data(), static_cast<int32_t>(m_PicStream.size()));
    if (m_hZoom) {
      int32_t w = 0, h = 0;
      m_pfLenslab_GetViewSize(m_hZoom, &w, &h);
      m_PicOriginSize = SIZE{w, h};
    }
  }
  // Any zero side marks the picture invalid, which includes an unusable library or a failed
  // Create; a GIF therefore also needs the library's size in order to be shown.
  m_bInvalidPic = m_PicOriginSize.cx == 0 || m_PicOriginSize.cy == 0;
  auto closeHandle = [this] {
    vcl::TLockGuard hold(m_csZoom);
    if (m_hZoom) m_pfLenslab_Close(m_hZoom);
    m_hZoom = nullptr;
    ++m_nPicGeneration;
  };
  // The error picture is shown centred at its own size, and that size becomes the one reported.
  if (m_bInvalidPic) {
    closeHandle();
    EnableStripButtons(false);
    imgView->Picture->SetGraphic(imgErrorPic->Picture->Graphic);
    m_PicOriginSize = SIZE{imgErrorPic->GetWidth(), imgErrorPic->GetHeight()};
    const Box box = Centred(PlImgView->GetWidth(), PlImgView->GetHeight(), imgErrorPic->GetWidth(), imgErrorPic->GetHeight());
    imgView->SetBounds(box.left, box.top, box.width, box.height);
    imgView->Visible = true;
  } else if (m_bIsGif) {
    closeHandle();
    EnableStripButtons(false);
    imgView->SetBounds(imgView->GetLeft(), imgView->GetTop(), m_PicOriginSize.cx, m_PicOriginSize.cy);
    // The picture's own copy animates until the picture is cleared (another
    // file, or closing).
    vcl::TGIFImage gif;
    // A GIF that the picture layer cannot load leaves imgView empty but visible.
    if (gif.LoadFromMemory(m_PicStream.data(), m_PicStream.size())) {
      gif.AnimationSpeed = 100;
      gif.Animate = true;
      imgView->Picture->SetGraphic(&gif);
    }
    imgView->Visible = true;
  } else {
    imgView->AutoSize = false;
    EnableStripButtons(true);
  }
  // No turn has happened since the open, so the 100 % size is the origin size.
  m_PicSrcSize = m_PicOriginSize;
  imgView->AutoSize = false;
  imgView->Stretch = true;
  lblPicSize->Caption = m_bInvalidPic ? std::wstring(L"0 x 0")
                                      : std::to_wstring(m_PicOriginSize.cx) + L" x " +
                                            std::to_wstring(m_PicOriginSize.cy);
  m_bRealSize = 0;
  // Queues the first fitted zoom (m_bRealSize is 0) and creates the worker if needed.
  ReSizePicToForm(true);
  BtnAdaptWindow->Visible = false;
  BtnRealSize->Visible = true;
  SetLableInfoPos();
  return true;
}

// A windowed 800 x 600 panel gives 792 x 592; in full screen the whole panel is used.
SIZE TfrmImageViewer::FitArea() const {
  if (m_bFullSrceen) return SIZE{PlImgView->GetWidth(), PlImgView->GetHeight()};
  return SIZE{PlImgView->GetWidth() - 8, PlImgView->GetHeight() - 8};
}

// Made on first use. StopWorker destroys it, so the first request after an open starts a new
// thread.
TThreadZoomPic& TfrmImageViewer::Worker() {
  if (!m_ThreadZoomPic) m_ThreadZoomPic = std::make_unique<TThreadZoomPic>(this);
  return *m_ThreadZoomPic;
}

// The argument is unused. A GIF is only re-centred at its current size, and nothing happens
// without a handle; otherwise the fit or real-size percent is queued and the worker is told to
// centre.
void TfrmImageViewer::ReSizePicToForm(bool) {
  bool hasHandle;
  {
    vcl::TLockGuard hold(m_csZoom);
    hasHandle = m_hZoom != nullptr;
  }
  if (m_bIsGif && !m_bInvalidPic) {
    const Box box = Centred(PlImgView->GetWidth(), PlImgView->GetHeight(), imgView->GetWidth(), imgView->GetHeight());
    imgView->SetBounds(box.left, box.top, box.width, box.height);
    return;
  }
  if (!hasHandle) return;
  const SIZE area = FitArea();
  m_nZoom = FitZoomPercent(m_PicSrcSize.cx, m_PicSrcSize.cy, area.cx, area.cy, m_bRealSize != 0);
  SetLableInfoPos();
  m_ListZoom.Append(m_nZoom);
  TThreadZoomPic& worker = Worker();
  worker.IsFromWheel = false;
  worker.IsPosInCenter = true;
  worker.Wake();
}

// Sizes imgView for m_nZoom and lets AnchorZoom place it from its current bounds and the cursor
// position in PlImgView's coordinates.
void TfrmImageViewer::SetImgViewPos_Mouse() {
  const int nw = ZoomedSide(m_PicSrcSize.cx, m_nZoom), nh = ZoomedSide(m_PicSrcSize.cy, m_nZoom);
  POINT cursor{};
  GetCursorPos(&cursor);
  const vcl::TPoint inView = PlImgView->ScreenToClient(vcl::TPoint(cursor.x, cursor.y));
  const Box box = AnchorZoom({imgView->GetLeft(), imgView->GetTop(), imgView->GetWidth(), imgView->GetHeight()}, PlImgView->GetWidth(),
                             PlImgView->GetHeight(), inView.X, inView.Y, nw, nh);
  imgView->SetBounds(box.left, box.top, box.width, box.height);
  PlImgView->Update();
}

// Writes one 32-bit value per source pixel; the size is set first so that Bits covers width *
// height entries.
void TfrmImageViewer::ShowPixels(vcl::TImage* image, const uint8_t* pixels, int width, int height) {
  vcl::TBitmap* bitmap = image->Picture->Bitmap();
  bitmap->SetSize(width, height);
  bitmap->SetHasAlpha(false);
  uint32_t* out = bitmap->Bits();
  if (out == nullptr) return;
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    const uint8_t* p = pixels + i * 4;
    const uint32_t a = p[3];
    // Over black: each colour times its alpha, the result opaque.
    const uint32_t b = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, r = (p[2] * a + 127) / 255;
    out[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
  image->Invalidate();
}

// The lock is held for the whole call because the thumbnail buffer comes from the handle, and
// ShowPixels reads it before the lock is released.
bool TfrmImageViewer::LoadThumb() {
  vcl::TLockGuard hold(m_csZoom);
  if (m_hZoom == nullptr || m_bIsGif) return false;
  int32_t w = 0, h = 0;
  const auto* pixels = static_cast<const uint8_t*>(m_pfLenslab_GetThumb(m_hZoom, &w, &h, m_nAngle));
  if (pixels == nullptr || w <= 0 || h <= 0) return false;
  ShowPixels(imgViewThumb, pixels, w, h);
  m_bIsHasThumbPic = 1;
  return true;
}

void TfrmImageViewer::RotateThumbPic() { LoadThumb(); }

// Used for the eight strip buttons together.
void TfrmImageViewer::EnableStripButtons(bool enabled) {
  for (TTwVclImageButton* b : {btnZoomOut, btnZoomIn, BtnRealSize, BtnAdaptWindow, btnRotateRight, btnRotateLeft,
                           BtnFullScreen, BtnFullScreen_Restore})
    b->Enabled = enabled;
}

// The flags come first: m_bInvalidPic makes the zoom buttons refuse requests. Then the worker is
// stopped, the handle closed and the bytes freed.
void TfrmImageViewer::FreeImageData() {
  m_bIsGif = 0;
  m_bInvalidPic = 1;
  m_bIsSlipDown = 0;
  m_bIsDblClick = 0;
  // Only after the worker has ended do the handle and the bytes go.
  StopWorker();
  {
    vcl::TLockGuard hold(m_csZoom);
    // m_pfLenslab_Close is tested because this also runs when the library was never bound.
    if (m_hZoom && m_pfLenslab_Close) m_pfLenslab_Close(m_hZoom);
    m_hZoom = nullptr;
    ++m_nPicGeneration;
  }
  m_ListZoom.Clear();
  m_PicStream.clear();
  m_PicStream.shrink_to_fit();
}

// ---------------------------------------------------------------------------- handlers

void TfrmImageViewer::FormCreate(vcl::TObject*) {
  // The library is loaded once per form; without it every picture is shown as invalid.
  m_nZoom = 100;
  LoadPlayerDll();
}

void TfrmImageViewer::FormShow(vcl::TObject*) {
  // Opening is left to the timer, so the file is opened after FormShow returns.
  TimerStart->Enabled = true;
  pnImgControl->DoubleBuffered = true;
  pnImgControl->SetTransparent(true);
  SetFormRoundRegion(this, 4);
  const std::wstring name = vcl::ExtractFileName(m_strPlayFile);
  lblTitle->Caption = name;
  lblPicName->Caption = name;
  SetLableInfoPos();
  SetImgCtrlPosition();
  const std::pair<TTwVclImageButton*, const wchar_t*> hints[] = {
      {btnRotateLeft, L"btnRotateLeft_Hint"},   {btnRotateRight, L"btnRotateRight_Hint"},
      {btnZoomOut, L"btnZoomOut_hint"},         {btnZoomIn, L"btnZoomIn_hint"},
      {BtnAdaptWindow, L"BtnAdaptWindow_Hint"}, {BtnRealSize, L"BtnRealSize_Hint"},
      {BtnFullScreen, L"BtnFullScreen_hint"},   {BtnFullScreen_Restore, L"BtnFullScreen_Restore_hint"}};
  for (const auto& [button, key] : hints) {
    button->Hint = MainText(key);
    button->ShowHint = true;
  }
}

void TfrmImageViewer::TimerStartTimer(vcl::TObject*) {
  // Disabled first, so the timer fires only once per show.
  TimerStart->Enabled = false;
  OpenFile(m_strPlayFile);
}

void TfrmImageViewer::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  FreeImageData();
  m_strPlayFile.clear();
  imgViewThumb->Picture->Clear();
  imgView->Picture->Clear();
}

// The handle is closed before FreeLibrary, while the close function is still loaded.
void TfrmImageViewer::FormDestroy(vcl::TObject*) {
  FreeImageData();
  if (m_hMoudleLenslab) FreeLibrary(m_hMoudleLenslab);
  m_hMoudleLenslab = nullptr;
  m_bLibraryBound = false;
}

void TfrmImageViewer::FormResize(vcl::TObject*) {
  SetCtrlPosition();
  Repaint();
}

// Serves both zoom buttons. Sender btnZoomIn queues zoom minus kZoomButtonStep; any other sender
// queues zoom plus the step and is refused once the zoom is at kMaxZoom.
void TfrmImageViewer::btnZoomOutClick(vcl::TObject* Sender) {
  if (m_bInvalidPic) return;
  const int zoom = m_nZoom;
  if (Sender == btnZoomIn) {
    // Limited here, so that the worker's 1 % counts as this request.
    m_ListZoom.Append(ClampZoom(zoom - kZoomButtonStep));
  } else {
    if (zoom >= kMaxZoom) return;
    m_ListZoom.Append(ClampZoom(zoom + kZoomButtonStep));
  }
  TThreadZoomPic& worker = Worker();
  worker.IsFromWheel = false;
  worker.Wake();
}

void TfrmImageViewer::FormMouseWheel(vcl::TObject*, vcl::TShiftState, int WheelDelta, vcl::TPoint, bool&) {
  bool hasHandle;
  {
    vcl::TLockGuard hold(m_csZoom);
    hasHandle = m_hZoom != nullptr;
  }
  if (!hasHandle || m_bIsGif || m_bInvalidPic || m_nZoom >= kMaxZoom) return;
  // The new percent is applied at once: imgView is resized around the cursor, the thumbnail
  // stretched into it and the label set, all before the worker makes the real pixels.
  const int zoom = WheelZoom(m_nZoom, WheelDelta);
  m_ListZoom.Append(zoom);
  m_nZoom = zoom;
  SetImgViewPos_Mouse();
  if (m_bIsHasThumbPic) imgView->Picture->SetGraphic(imgViewThumb->Picture->Graphic);
  lblPercent->Caption = std::to_wstring(zoom) + L"%";
  SetLableInfoPos();
  PlImgView->Update();
  pnImgControl->Update();
  TThreadZoomPic& worker = Worker();
  // IsFromWheel makes the worker wait and keep this cursor-anchored position.
  worker.IsFromWheel = true;
  worker.IsPosInCenter = false;
  worker.Wake();
}

void TfrmImageViewer::BtnRealSizeClick(vcl::TObject*) {
  if (m_bIsGif) return;
  m_bRealSize = 1;
  ReSizePicToForm(true);
  BtnAdaptWindow->Visible = true;
  BtnRealSize->Visible = false;
}

void TfrmImageViewer::BtnAdaptWindowClick(vcl::TObject*) {
  if (m_bIsGif) return;
  m_bRealSize = 0;
  BtnAdaptWindow->Visible = false;
  BtnRealSize->Visible = true;
  ReSizePicToForm(true);
}

// Serves both turn buttons. Right adds 90 degrees and left adds 270, kept below 360: from 0, left
// gives 270 and right then gives 0. The generation is raised under the lock, so pixels zoomed
// before the turn are dropped.
void TfrmImageViewer::btnRotateLeftClick(vcl::TObject* Sender) {
  {
    vcl::TLockGuard hold(m_csZoom);
    if (m_hZoom == nullptr) return;
    const bool right = Sender == btnRotateRight;
    m_pfLenslab_Rotate(m_hZoom, right ? 90 : 270, 1);
    m_nAngle = (m_nAngle + (right ? 90 : 270)) % 360;
    ++m_nPicGeneration;
  }
  RotateThumbPic();
  // At 90 or 270 degrees width and height swap: a 4000 x 3000 picture is fitted as 3000 x 4000.
  const bool turned = (m_nAngle / 90) % 2 != 0;
  m_PicSrcSize = turned ? SIZE{m_PicOriginSize.cy, m_PicOriginSize.cx} : m_PicOriginSize;
  ReSizePicToForm(true);
}

void TfrmImageViewer::BtnFullScreenClick(vcl::TObject*) { ToggleFullScreen(); }

void TfrmImageViewer::PlImgViewDblClick(vcl::TObject*) { ToggleFullScreen(); }

void TfrmImageViewer::PlImgViewMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y) {
  imgViewMouseMove(Sender, Shift, X, Y);
}

// A mouse-down that follows a double click starts no drag; otherwise the grab point is kept in
// imgView's coordinates.
void TfrmImageViewer::imgViewMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
  if (m_bIsDblClick) {
    m_bIsDblClick = 0;
    m_bIsSlipDown = 0;
  } else {
    m_bIsSlipDown = 1;
    m_nSlipDownX = X;
    m_nSlipDownY = Y;
  }
  if (!m_bFullSrceen && CanFocus()) SetFocus();
  if (Showing()) {
    // The picture follows the mouse only while the mouse is over it: a move
    // off it ends the drag (imgViewMouseLeave).
    ReleaseCapture();
    imgView->Cursor = vcl::crHandPoint;
  }
}

// In full screen the control strip appears while the cursor is within the strip's height of the
// bottom edge and hides elsewhere. A drag moves imgView by the offset from the grab point; because
// the image moves with the cursor, X and Y stay near that point, so each move adds only the new
// motion.
void TfrmImageViewer::imgViewMouseMove(vcl::TObject* Sender, vcl::TShiftState, int X, int Y) {
  auto* control = dynamic_cast<vcl::TControl*>(Sender);
  if (m_bFullSrceen && control != nullptr) {
    const vcl::TPoint p = ScreenToClient(control->ClientToScreen(vcl::TPoint(X, Y)));
    const bool nearBottom = p.Y > Height - pnImgControl->GetHeight();
    if (nearBottom && !pnImgControl->Visible) {
      pnImgControl->Visible = true;
      pnImgControl->BringToFront();
    } else if (!nearBottom && pnImgControl->Visible) {
      pnImgControl->Visible = false;
    }
  }
  if (m_bIsDblClick) return;
  // So that the wheel reaches the viewer.
  if (!m_bFullSrceen && CanFocus() && !Focused()) SetFocus();
  if (!imgView->Visible) m_bIsSlipDown = 0;
  if (!m_bIsSlipDown || control != imgView) return;
  // No limits: the picture may go partly or wholly out of view.
  const int dx = X - m_nSlipDownX, dy = Y - m_nSlipDownY;
  if (dx != 0 || dy != 0) {
    imgView->SetBounds(imgView->GetLeft() + dx, imgView->GetTop() + dy, imgView->GetWidth(), imgView->GetHeight());
    PlImgView->Update();
  }
}

void TfrmImageViewer::imgViewMouseUp(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
  imgViewMouseLeave(imgView);
}

void TfrmImageViewer::imgViewMouseLeave(vcl::TObject*) {
  m_bIsSlipDown = 0;
  // Taken and given back, so that no control is left holding the mouse.
  if (HandleAllocated()) {
    SetCapture(GetHandle());
    ReleaseCapture();
  }
  imgView->Cursor = vcl::crArrow;
}

// ---------------------------------------------------------------------------- layout

void TfrmImageViewer::SetLableInfoPos() {
  // lblExample measures the full name. When the name and the other labels exceed the strip width
  // less 50, the name is cut in the middle to the room left. For a strip of 600, others of 200 and
  // a name of 150: 550 is at least 350, so there is no cut, the name goes to (600 - 200 - 150) / 2
  // = 125, and each following label starts 4 pixels after the previous one.
  const int gap = 4, slack = 16;
  const int split = lblSplit1->GetWidth();
  lblExample->Caption = lblPicName->Caption;
  const int n = lblExample->GetWidth();
  const int others = lblPicSize->GetWidth() + lblPercent->GetWidth() + 2 * split + slack;
  if (pnImgControl->GetWidth() - 50 < n + others) {
    const int room = pnImgControl->GetWidth() - ScaleForDpi(50) - others;
    lblPicName->AutoSize = false;
    lblPicName->Width = std::max(0, room);
    vcl::TCanvas* canvas = lblExample->Canvas;
    canvas->Font->Assign(lblPicName->GetFont());
    lblPicName->Caption = GetMidEllipsisText(lblPicName->Caption, room,
                                             [canvas](const std::wstring& s) { return canvas->TextWidth(s); });
    lblPicName->AutoSize = true;
  } else {
    lblPicName->Width = n;
  }
  lblPicName->Left = (pnImgControl->GetWidth() - others - lblPicName->GetWidth()) / 2;
  vcl::TLabel* row[] = {lblPicName, lblSplit1, lblPicSize, lblSplit2, lblPercent};
  for (size_t i = 1; i < std::size(row); ++i) row[i]->Left = row[i - 1]->GetLeft() + row[i - 1]->GetWidth() + gap;
}

// Places the zoom and size buttons left of the strip's centre and the turn and full-screen buttons
// right of it, 20 pixels apart. BtnRealSize and BtnAdaptWindow share a place and are shown in
// turn. Each button is centred vertically, then moved 7 pixels lower.
void TfrmImageViewer::SetImgCtrlPosition() {
  const int half = pnImgControl->GetWidth() / 2;
  BtnRealSize->Left = half - BtnRealSize->GetWidth() - 10;
  BtnAdaptWindow->Left = BtnRealSize->GetLeft();
  btnZoomIn->Left = BtnRealSize->GetLeft() - btnZoomIn->GetWidth() - 20;
  btnZoomOut->Left = btnZoomIn->GetLeft() - btnZoomOut->GetWidth() - 20;
  btnRotateLeft->Left = half + 10;
  btnRotateRight->Left = btnRotateLeft->GetLeft() + btnRotateLeft->GetWidth() + 20;
  BtnFullScreen->Left = btnRotateRight->GetLeft() + btnRotateRight->GetWidth() + 20;
  BtnFullScreen_Restore->Left = BtnFullScreen->GetLeft();
  for (TTwVclImageButton* b : {btnZoomOut, btnZoomIn, BtnRealSize, BtnAdaptWindow, btnRotateLeft, btnRotateRight,
                           BtnFullScreen, BtnFullScreen_Restore})
    b->Top = (pnImgControl->GetHeight() - b->GetHeight()) / 2 + 7;
}

// Windowed, the strip sits at the bottom inside the frame margin and the view fills the space
// between the 35-pixel top area and the strip. In full screen the view fills the form and the
// strip is hidden until the cursor nears the bottom. Both layouts refit the picture.
void TfrmImageViewer::SetCtrlPosition() {
  const int m = m_nFrameMargin;
  if (!m_bFullSrceen) {
    pnImgControl->SetBounds(m, Height - pnImgControl->GetHeight() - m, Width - 2 * m, pnImgControl->GetHeight());
    pnImgControl->Visible = true;
    PlImgView->SetBounds(2, ScaleForDpi(35), Width - 4,
                         Height - pnImgControl->GetHeight() - ScaleForDpi(35) - m - ScaleForDpi(4));
    ReSizePicToForm(true);
    SetImgCtrlPosition();
    LayoutFrameWindowed();
  } else {
    PlImgView->SetBounds(0, 0, Width, Height);
    PlImgView->Visible = true;
    PlImgView->BringToFront();
    pnImgControl->SetBounds(0, Height - pnImgControl->GetHeight(), Width, pnImgControl->GetHeight());
    SetImgCtrlPosition();
    pnImgControl->Visible = false;
    ReSizePicToForm(true);
    LayoutFrameFullScreen();
  }
}
