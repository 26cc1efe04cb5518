// The image viewer: shows a listed picture before packaging, fitted or at
// real size, zoomed by buttons and the wheel, turned in quarter steps and
// dragged. The zoom library Lenslab.dll decodes and zooms; a worker thread
// (TThreadZoomPic) carries out the newest zoom request so that the window
// stays responsive with large pictures. A GIF is shown animated at its own
// size through the class layer's GIF picture instead.
// This file holds the fields; the design values and the building of the
// controls are in ImageViewerLayout.cpp, the handlers in ImageViewer.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImageViewerRules.h"
#include "LenslabApi.h"
#include "PreviewFrame.h"
#include "StdCtrls.h"
#include "SyncObjs.h"
#include "TransPanel.h"
#include "TwVclImageButton.h"

class TfrmImageViewer;

class TThreadZoomPic : public vcl::TThread {
 public:
  // Starts at once.
  explicit TThreadZoomPic(TfrmImageViewer* viewer);
  ~TThreadZoomPic() override;
  // A new request is queued (or a stop asked): look at the queue again.
  void Wake() { m_wake.SetEvent(); }

  std::atomic<bool> IsFromWheel{false};   // the newest request came from the wheel
  std::atomic<bool> IsPosInCenter{true};  // centre the new size, else anchor it at the cursor

 protected:
  void Execute() override;
  void TerminatedSet() override { Wake(); }

 private:
  bool IsLastZoomRequest(int percent);
  void ZoomPic(int percent);
  void PrepareView();
  // The steps that run on the user-interface thread; skipped once a stop
  // is asked, so that stopping never waits for them.
  void OnUiThread(void (TThreadZoomPic::*step)());
  void SetZoomPicPos();
  void DrawThumbImg();
  void DrawImg();
  void ShowZoomPercent();

  TfrmImageViewer* m_viewer;
  vcl::TEvent m_wake{false, false};
  int32_t m_nWidth = 0, m_nHeight = 0;          // display size of the request
  int32_t m_nZoomWidth = 0, m_nZoomHeight = 0;  // size the library made
  std::vector<uint8_t> pPicData;                // copy of the library's pixels
  DWORD m_startTicks = 0;
};

// The frame (skin, edges, title bar, maximise, full screen) is the shared
// preview frame's.
class TfrmImageViewer : public TPreviewFrameForm {
 public:
  explicit TfrmImageViewer(vcl::TComponent* AOwner);
  ~TfrmImageViewer() override;

  std::wstring m_strPlayFile;  // the file to show; set by the caller, emptied on close
  std::wstring m_strIniPath;   // the language file; set by the caller
  HMODULE m_hMoudleLenslab = nullptr;
  void* m_hZoom = nullptr;               // the shown picture's handle; only under m_csZoom
  imageviewer::TZoomQueue m_ListZoom;    // zoom requests in percent, shared with the worker
  std::atomic<int32_t> m_nZoom{100};     // current zoom in percent
  int32_t m_nAngle = 0;                  // 0, 90, 180 or 270
  int32_t m_bIsGif = 0;
  int32_t m_bIsHasThumbPic = 0;
  SIZE m_PicSrcSize{0, 0};              // size at 100 % in the current rotation
  int32_t m_bRealSize = 0;
  int32_t m_bInvalidPic = 1;
  std::vector<uint8_t> m_PicStream;      // the whole file, held while the picture is shown
  SIZE m_PicOriginSize{0, 0};           // unrotated, as the library reports it
  std::unique_ptr<TThreadZoomPic> m_ThreadZoomPic;
  int32_t m_nSlipDownX = 0, m_nSlipDownY = 0;
  int32_t m_bIsSlipDown = 0;

  PFN_Lenslab_Create m_pfLenslab_Create = nullptr;
  PFN_Lenslab_GetSize m_pfLenslab_GetSize = nullptr;
  PFN_Lenslab_GetImageBuff m_pfLenslab_GetImageBuff = nullptr;
  PFN_Lenslab_Zoom m_pfLenslab_Zoom = nullptr;
  PFN_Lenslab_Rotate m_pfLenslab_Rotate = nullptr;
  PFN_Lenslab_Close m_pfLenslab_Close = nullptr;
  PFN_Lenslab_GetViewSize m_pfLenslab_GetViewSize = nullptr;
  PFN_Lenslab_GetThumb m_pfLenslab_GetThumb = nullptr;

  vcl::TPanel* PlImgView = nullptr;
  vcl::TImage* imgView = nullptr;
  vcl::TImage* imgViewThumb = nullptr;
  vcl::TImage* imgErrorPic = nullptr;
  TImagePanel* pnImgControl = nullptr;
  TTwVclImageButton* btnZoomOut = nullptr;
  TTwVclImageButton* btnZoomIn = nullptr;
  TTwVclImageButton* BtnRealSize = nullptr;
  TTwVclImageButton* BtnAdaptWindow = nullptr;
  TTwVclImageButton* btnRotateLeft = nullptr;
  TTwVclImageButton* btnRotateRight = nullptr;
  TTwVclImageButton* BtnFullScreen = nullptr;
  TTwVclImageButton* BtnFullScreen_Restore = nullptr;
  vcl::TLabel* lblPicName = nullptr;
  vcl::TLabel* lblSplit1 = nullptr;
  vcl::TLabel* lblPicSize = nullptr;
  vcl::TLabel* lblSplit2 = nullptr;
  vcl::TLabel* lblPercent = nullptr;
  vcl::TLabel* lblExample = nullptr;
  vcl::TTimer* TimerStart = nullptr;

  // 0 when all eight functions of the zoom library are bound.
  int LoadPlayerDll();
  // False when the file is missing or cannot be read; the view stays empty.
  bool OpenFile(const std::wstring& strFile);
  // Reads the whole file; false when it is missing, too large for the
  // library (after a message) or does not fit into memory.
  bool GetPicStream_Local(const std::wstring& strPicFile, std::vector<uint8_t>& PicStream);
  void ReSizePicToForm(bool bReDraw);
  void SetImgViewPos_Mouse();
  void RotateThumbPic();
  void SetLableInfoPos();
  void SetImgCtrlPosition();
  void SetCtrlPosition() override;
  void FreeImageData();
  // The library counts as usable only when it was bound completely.
  bool LibraryUsable() const { return m_bLibraryBound; }

  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormDestroy(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void FormMouseWheel(vcl::TObject* Sender, vcl::TShiftState Shift, int WheelDelta, vcl::TPoint MousePos,
                      bool& Handled);
  void TimerStartTimer(vcl::TObject* Sender);
  void btnZoomOutClick(vcl::TObject* Sender);
  void BtnRealSizeClick(vcl::TObject* Sender);
  void BtnAdaptWindowClick(vcl::TObject* Sender);
  void btnRotateLeftClick(vcl::TObject* Sender);
  void BtnFullScreenClick(vcl::TObject* Sender);
  void PlImgViewDblClick(vcl::TObject* Sender);
  void PlImgViewMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void imgViewMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void imgViewMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void imgViewMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void imgViewMouseLeave(vcl::TObject* Sender);

 protected:
  vcl::TControl* FullScreenEnterButton() const override { return BtnFullScreen; }
  vcl::TControl* FullScreenLeaveButton() const override { return BtnFullScreen_Restore; }

 private:
  friend class TThreadZoomPic;
  void CreateControls();
  void EnableStripButtons(bool enabled);
  // Queues a request and wakes the worker (made when missing).
  TThreadZoomPic& Worker();
  void StopWorker();
  // The view area the fit uses: the panel, less a margin when windowed.
  SIZE FitArea() const;
  // Thumbnail pixels at the current angle into imgViewThumb; false when the
  // library gives none.
  bool LoadThumb();
  // The picture's pixels (B, G, R, A) composed over black into `image`.
  static void ShowPixels(vcl::TImage* image, const uint8_t* pixels, int width, int height);
  std::wstring MainText(const std::wstring& key) const;

  // Guards every call on m_hZoom and every read of a buffer it returned.
  // Never held while the queue's lock is taken or the worker is waited for.
  vcl::TCriticalSection m_csZoom;
  // Counts the changes of the picture behind m_hZoom (open, close, turn),
  // so that the worker drops pixels it zoomed before a change.
  uint32_t m_nPicGeneration = 0;
  bool m_bLibraryBound = false;
};

extern TfrmImageViewer* frmImageViewer;
