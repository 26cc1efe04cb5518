// TfrmSkinSample: its skins, and the plain windows its overlay bars cover.
#include <windows.h>
#include <commctrl.h>

#include "SkinSampleForm.h"

using namespace vcl;

// Only the two plain Win32 windows made by MakeSkinnedWindows are destroyed here, because they are
// not components owned by the form. Null handles are skipped.
TfrmSkinSample::~TfrmSkinSample() {
  if (m_hList) DestroyWindow(m_hList);
  if (m_hFiles) DestroyWindow(m_hFiles);
}

// The folder is joined to the file names with no separator, so it must end in one, as in folder +
// scroll_pic3.png. Each style n from 1 to kStyles takes its own grid and thumb picture, and every
// style gets the same border and header font colours.
void TfrmSkinSample::LoadSkins(const std::wstring& folder) {
  for (int n = 1; n <= TTwVclScrollbarPicList::kStyles; ++n) {
    TPicture grid, thumb;
    grid.LoadFromFile(folder + L"scroll_pic" + std::to_wstring(n) + L".png");
    thumb.LoadFromFile(folder + L"scroll_thumb" + std::to_wstring(n) + L".png");
    plScroll->SetPic(n, &grid);
    plScroll->SetPicThumb(n, &thumb);
    plScroll->SetBorderColor(n, static_cast<TColor>(0x8C6E4A));
    plScroll->SetHeaderFontColor(n, static_cast<TColor>(0x54382D));
  }
  const struct {
    TButtonColor color;
    const wchar_t* name;
  } colors[] = {{fBlue, L"blue"}, {fGreen, L"green"}, {fBlack, L"black"}, {fYellow, L"yellow"}, {fRed, L"red"}};
  const struct {
    TButtonPicState state;
    const wchar_t* name;
  } states[] = {{bpsNormal, L"normal"}, {bpsMouseOn, L"mouseon"}, {bpsMouseDown, L"mousedown"},
                {bpsDisabled, L"disabled"}};
  // Five colours by four states load 20 button faces, with names like drop_green_mousedown.png.
  for (const auto& c : colors)
    for (const auto& s : states) {
      TPicture pic;
      pic.LoadFromFile(folder + L"drop_" + c.name + L"_" + s.name + L".png");
      plButtons->SetPicture(c.color, s.state, &pic);
    }
  // Links the combo box to the scroll skins, to the hidden sbCombo that covers its open list's
  // bar, and to btnDrop.
  cmbSkin->PicList = plScroll;
  cmbSkin->MyScrollbar = sbCombo;
  cmbSkin->MyButton = btnDrop;
}

void TfrmSkinSample::MakeSkinnedWindows() {
  // A plain list box on the form's Handle with both scroll styles, so that native bars exist for
  // sbListV and sbListH to cover.
  m_hList = CreateWindowExW(0, L"LISTBOX", L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                LBS_NOINTEGRALHEIGHT,
                            40, 40, 200, 190, Handle, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(Font->Handle()), FALSE);
  // Forty rows overflow the 190-pixel height, which gives the vertical bar a range.
  for (int i = 1; i <= 40; ++i)
    SendMessageW(m_hList, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>((L"A long list row that scrolls sideways, number " + std::to_wstring(i)).c_str()));
  // A 400-pixel extent against the 200-pixel-wide list gives it a horizontal range for sbListH to
  // mirror.
  SendMessageW(m_hList, LB_SETHORIZONTALEXTENT, 400, 0);
  // The brother is set before SkinWindow so that the same call can lay sbListH over the horizontal
  // bar. SetBrother takes the address of the member pointer, not the bar itself.
  sbListV->SetBrother(&sbListH);
  sbListV->SkinWindow(m_hList, nullptr, 0);

  m_hFiles = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_REPORT,
                             260, 40, 240, 110, Handle, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(m_hFiles, WM_SETFONT, reinterpret_cast<WPARAM>(Font->Handle()), FALSE);
  LVCOLUMNW col{};
  col.mask = LVCF_WIDTH | LVCF_TEXT;
  col.cx = 200;
  col.pszText = const_cast<wchar_t*>(L"File");
  SendMessageW(m_hFiles, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  // Thirty rows in a 110-pixel-high report view overflow it, so its vertical bar has a range.
  for (int i = 0; i < 30; ++i) {
    std::wstring text = L"Movie " + std::to_wstring(i + 1) + L".mp4";
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    // text outlives the SendMessageW call, and the list view copies the item text it is given.
    item.pszText = text.data();
    SendMessageW(m_hFiles, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // Unlike the list box, the list view is passed as the second argument as well.
  sbFiles->SkinWindow(m_hFiles, m_hFiles, 0);
}
