// Sealview.exe: the player template. Started as a self-contained executable
// it opens the package behind itself; started with a package path it opens
// that one. It lists the files and hands the chosen one, decrypted into a
// private temporary folder, to the shell; it decodes no video itself. A
// branded record beside it gives its title, home page, window icon and the
// picture behind its file list.
#include <windows.h>
#include <shellapi.h>
#include <commdlg.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BrandPictures.h"
#include "Helpers.h"
#include "PackageReader.h"
#include "PlayerRecordFile.h"
#include "ViewerCore.h"
#include "resource.h"

namespace {

using sealcore::PackageReader;
using sealcore::ReadStatus;

// Control IDs that WM_COMMAND uses to tell the list and the two buttons apart.
enum : int { kIdList = 1001, kIdOpen = 1002, kIdHome = 1003, kIdStatus = 1004 };

// Zeroes the characters before clearing, because clear keeps the string's memory. SecureZeroMemory
// is not removed by the optimiser the way a plain memset can be.
void Wipe(std::wstring& w) {
  if (!w.empty()) SecureZeroMemory(w.data(), w.size() * sizeof(wchar_t));
  w.clear();
}
void Wipe(std::string& s) {
  if (!s.empty()) SecureZeroMemory(s.data(), s.size());
  s.clear();
}

std::wstring OwnPath() {
  // 32768 wide characters holds the longest extended-length path. resize(n) drops the unused tail,
  // and a failed call (n == 0) gives an empty path.
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  return path;
}

// The branded player's record beside the program, when there is one.
struct Brand {
  std::wstring title;
  std::wstring homePage;
  std::wstring windowIcon;
  std::wstring background;
};

// Reads the brand record from "Sealview.dll" in the program's folder. A missing or unreadable
// file, or a record ParsePlayerRecord refuses, gives an empty Brand, so every default stays in
// place.
Brand LoadBrand() {
  Brand brand;
  const std::wstring path = GetProgramFolder() + L"Sealview.dll";
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return brand;
  // One byte more than a record file's size, so a longer file reaches the parser with more bytes
  // than a record rather than cut to fit.
  std::vector<uint8_t> bytes(sealcore::format::kPlayerRecordFileSize + 1);
  DWORD got = 0;
  const BOOL ok = ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(f);
  if (!ok) return brand;
  if (auto record = sealcore::format::ParsePlayerRecord(bytes.data(), got)) {
    brand.title = Utf8ToWide(record->szTitle);
    brand.homePage = Utf8ToWide(record->szHomePageUrl);
    brand.windowIcon = Utf8ToWide(record->szWindowIcon);
    brand.background = Utf8ToWide(record->szBgImg);
  }
  return brand;
}

std::wstring StatusText(ReadStatus status) { return Utf8ToWide(sealcore::ReadStatusText(status)); }

// The bare template carries no package and asks for one; a package cut off or
// damaged behind a self-contained player is refused like any other.
bool CarriesNoPackage(const PackageReader& reader, ReadStatus status) {
  // NotAPackage while IsExecutable is false means a file that is not a long-enough executable. A
  // player whose package was cut reports another status, or has IsExecutable set, so it is not
  // taken for bare.
  return status == ReadStatus::NotAPackage && !reader.IsExecutable();
}

// /list: the listing for tests and scripts; exit code 0, or 10 + the status.
// A bare player (no package given, none carried) lists only its brand.
int RunList(const sealview::CommandLine& cmd) {
  PackageReader reader;
  // With no package given the program reads itself, as a self-contained player would.
  const std::wstring path = cmd.package.empty() ? OwnPath() : cmd.package;
  ReadStatus st = reader.Open(path);
  // Bare only when no package was named: a named file that is not a package is an error.
  const bool bare = cmd.package.empty() && CarriesNoPackage(reader, st);
  std::string password = WideToUtf8(cmd.password);
  // Unlock runs only after a successful Open, and the UTF-8 copy of the password is wiped straight
  // after.
  if (st == ReadStatus::Ok) st = reader.Unlock(password);
  Wipe(password);
  if (st != ReadStatus::Ok && !bare) {
    std::fprintf(stderr, "%s\n", sealcore::ReadStatusText(st));
    // The status's position in ReadStatus plus 10, so WrongPassword (7) exits with 17 and
    // Truncated (5) with 15.
    return 10 + static_cast<int>(st);
  }
  std::vector<sealview::ListedFile> files;
  if (!bare) {
    for (const auto& f : reader.Files()) files.push_back({f.name, f.size});
  }
  const Brand brand = LoadBrand();
  // The home page the window's button opens: the brand's before the package's.
  const std::wstring home = !brand.homePage.empty() || bare ? brand.homePage : reader.HomePage();
  const std::string text = sealview::FormatListing(WideToUtf8(home), WideToUtf8(brand.title), files);
  HANDLE out = CreateFileW(cmd.listOutput.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // 2 when the listing cannot be written, kept apart from the 10-plus status codes.
  if (out == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  const BOOL ok = WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(out);
  return ok && written == text.size() ? 0 : 2;
}

// ---- the window ----

struct Viewer {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  HWND list = nullptr;
  HWND openButton = nullptr;
  HWND homeButton = nullptr;
  HWND status = nullptr;
  HFONT font = nullptr;
  HICON icon = nullptr;
  // Set only when LoadBrandIcon made the icon from a picture. Icons from the icon loader or from
  // the resources are not destroyed.
  HICON ownIcon = nullptr;     // made from a picture: destroyed at the end
  HBITMAP background = nullptr;  // the brand's picture as loaded
  // Rebuilt by Layout at each resize, because it is sized to the list's client area.
  HBRUSH listBrush = nullptr;    // the picture fitted into the list's client area
  // The list's own window procedure, kept when ListProc subclasses it; set only when there is a
  // background picture.
  WNDPROC listProc = nullptr;
  std::wstring title = L"Sealview";
  std::wstring homePage;
  PackageReader reader;
  // Empty until the first file is opened. It is deleted with its contents when the window loop
  // ends.
  std::wstring tempFolder;  // made on the first opened file
};

// The only way the window procedures reach the Viewer. It points into RunWindow's stack frame and
// is valid only while RunWindow runs.
Viewer* g_viewer = nullptr;

// Points at the caller's strings, which live until the modal dialog returns.
struct PasswordRequest {
  const std::wstring* prompt;
  std::wstring* password;
};

// The password text is read from the dialog (and cleared there) before it closes.
INT_PTR CALLBACK PasswordProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Keeps the request pointer with the dialog, so WM_COMMAND can find it again.
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      const auto* request = reinterpret_cast<const PasswordRequest*>(lp);
      // An empty prompt keeps the dialog template's own text; the retry loop later passes the
      // wrong-password prompt.
      if (!request->prompt->empty()) SetDlgItemTextW(dlg, IDC_PROMPT, request->prompt->c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        auto* request = reinterpret_cast<PasswordRequest*>(GetWindowLongPtrW(dlg, DWLP_USER));
        // One extra character for the terminating zero GetDlgItemTextW writes; resize then drops
        // it.
        const int n = GetWindowTextLengthW(GetDlgItem(dlg, IDC_PASSWORD));
        request->password->assign(static_cast<size_t>(n) + 1, L'\0');
        GetDlgItemTextW(dlg, IDC_PASSWORD, request->password->data(), n + 1);
        request->password->resize(static_cast<size_t>(n));
        // Clears the edit control, so the password is not left in the dialog's memory once it
        // closes.
        SetDlgItemTextW(dlg, IDC_PASSWORD, L"");
      }
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        // The button's ID becomes DialogBoxParamW's return value, which AskPassword compares with
        // IDOK.
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

bool AskPassword(Viewer& v, const std::wstring& prompt, std::wstring& password) {
  PasswordRequest request{&prompt, &password};
  return DialogBoxParamW(v.instance, MAKEINTRESOURCEW(IDD_PASSWORD), v.window, PasswordProc,
                         reinterpret_cast<LPARAM>(&request)) == IDOK;
}

void ShowError(Viewer& v, const std::wstring& text) {
  MessageBoxW(v.window, text.c_str(), v.title.c_str(), MB_OK | MB_ICONERROR);
}

// Rebuilds the rows from the unlocked file table and selects the first, so Open works at once. The
// status line shows the count, e.g. "3 file(s)".
void FillList(Viewer& v) {
  SendMessageW(v.list, LB_RESETCONTENT, 0, 0);
  for (const auto& f : v.reader.Files()) {
    const std::wstring line = Utf8ToWide(f.name) + L"    (" + FormatByteSize(static_cast<int64_t>(f.size)) + L")";
    SendMessageW(v.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  if (!v.reader.Files().empty()) SendMessageW(v.list, LB_SETCURSEL, 0, 0);
  wchar_t text[128];
  swprintf(text, 128, L"%u file(s)", static_cast<unsigned>(v.reader.Files().size()));
  SetWindowTextW(v.status, text);
}

// Opens and unlocks a package, asking again only after WrongPassword. Cancel returns false at
// once, and any other failure is shown and ends the attempt.
bool OpenPackage(Viewer& v, const std::wstring& path) {
  ReadStatus st = v.reader.Open(path);
  if (st != ReadStatus::Ok) {
    ShowError(v, L"Cannot open " + path + L":\n" + StatusText(st));
    return false;
  }
  // The package's home page is used only when the brand gave none.
  if (v.homePage.empty()) v.homePage = v.reader.HomePage();
  if (!v.reader.HasPassword()) {
    // A package without a password is unlocked with the empty one.
    st = v.reader.Unlock("");
  } else {
    std::wstring prompt;
    for (;;) {
      std::wstring password;
      if (!AskPassword(v, prompt, password)) return false;
      std::string utf8 = WideToUtf8(password);
      Wipe(password);
      // The wait cursor covers key derivation, which takes a while by design.
      HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      st = v.reader.Unlock(utf8);
      SetCursor(old);
      Wipe(utf8);
      if (st != ReadStatus::WrongPassword) break;
      prompt = L"Wrong password. Enter the package's password:";
    }
  }
  if (st != ReadStatus::Ok) {
    ShowError(v, StatusText(st));
    return false;
  }
  FillList(v);
  return true;
}

void OpenSelected(Viewer& v) {
  const LRESULT index = SendMessageW(v.list, LB_GETCURSEL, 0, 0);
  // LB_ERR when nothing is selected; the size check guards against a row with no file behind it.
  if (index == LB_ERR || static_cast<size_t>(index) >= v.reader.Files().size()) return;
  // A folder of our own under the user's temporary folder, made on first use.
  if (v.tempFolder.empty()) v.tempFolder = CreateUniqueTempFolder();
  if (v.tempFolder.empty()) {
    ShowError(v, L"Cannot create a temporary folder.");
    return;
  }
  const std::wstring target = sealview::ExtractedFilePath(v.tempFolder, static_cast<size_t>(index),
                                                          v.reader.Files()[static_cast<size_t>(index)].name);
  // Everything up to and including the last backslash. CreateDirectoryW's result is not checked,
  // so an existing folder does not stop the extraction.
  const std::wstring folder = target.substr(0, target.rfind(L'\\') + 1);
  CreateDirectoryW(folder.c_str(), nullptr);
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const ReadStatus st =
      FileExists(target) ? ReadStatus::Ok : v.reader.ExtractTo(static_cast<size_t>(index), target);
  SetCursor(old);
  if (st != ReadStatus::Ok) {
    ShowError(v, StatusText(st));
    return;
  }
  const HINSTANCE r = ShellExecuteW(v.window, L"open", target.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
  // ShellExecuteW returns a value above 32 on success; anything lower means no program took the
  // file.
  if (reinterpret_cast<INT_PTR>(r) <= 32) ShowError(v, L"No program is set up to open this file.");
}

// The list's background: white, with the brand's picture centred in it, made
// smaller (keeping its proportions) when the list is smaller than the picture.
void MakeListBrush(Viewer& v) {
  // Without a picture the list keeps its normal background and no brush is made.
  if (!v.background) return;
  if (v.listBrush) DeleteObject(v.listBrush);
  v.listBrush = nullptr;
  RECT rc;
  GetClientRect(v.list, &rc);
  // A list with no client area, e.g. while minimised, gets no brush until the next resize.
  if (rc.right <= 0 || rc.bottom <= 0) return;
  BITMAP pic{};
  GetObjectW(v.background, sizeof pic, &pic);
  HDC screen = GetDC(v.list);
  HDC dst = CreateCompatibleDC(screen);
  HDC src = CreateCompatibleDC(screen);
  HBITMAP fill = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
  ReleaseDC(v.list, screen);
  HGDIOBJ oldDst = SelectObject(dst, fill);
  HGDIOBJ oldSrc = SelectObject(src, v.background);
  FillRect(dst, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  int w = pic.bmWidth, h = pic.bmHeight;
  // Only shrinks, never enlarges. An 800x600 picture in a 400x500 list: scale = min(0.5, 0.833) =
  // 0.5, drawn 400x300 at (0, 100). The max(1, …) keeps a very thin picture at least one pixel
  // wide.
  if (w > rc.right || h > rc.bottom) {
    const double scale = std::min(static_cast<double>(rc.right) / w, static_cast<double>(rc.bottom) / h);
    w = std::max(1, static_cast<int>(w * scale));
    h = std::max(1, static_cast<int>(h * scale));
  }
  SetStretchBltMode(dst, HALFTONE);
  // HALFTONE stretching needs the brush origin set again after the mode is chosen.
  SetBrushOrgEx(dst, 0, 0, nullptr);
  StretchBlt(dst, (rc.right - w) / 2, (rc.bottom - h) / 2, w, h, src, 0, 0, pic.bmWidth, pic.bmHeight, SRCCOPY);
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  v.listBrush = CreatePatternBrush(fill);
  DeleteObject(fill);  // the brush keeps its own copy
  // Repaints the list with the new brush.
  InvalidateRect(v.list, nullptr, TRUE);
}

// Scrolling moves the painted rows; the picture behind them must stay put.
LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Viewer* v = g_viewer;
  // The list does its own processing first. Afterwards the whole list is invalidated, so the
  // picture is repainted in place instead of being scrolled along with the rows.
  const LRESULT r = CallWindowProcW(v->listProc, hwnd, msg, wp, lp);
  if (v->listBrush && (msg == WM_VSCROLL || msg == WM_MOUSEWHEEL || msg == WM_KEYDOWN || msg == LB_SETCURSEL ||
                       msg == LB_SETTOPINDEX)) {
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return r;
}

void Layout(Viewer& v) {
  RECT rc;
  GetClientRect(v.window, &rc);
  // A client area of 544x361 gives a 528x311 list at (8, 8), buttons at y = 327, and a status line
  // from x = 244 that is 292 wide.
  const int w = rc.right, h = rc.bottom, m = 8, bh = 26, bw = 110;
  MoveWindow(v.list, m, m, w - 2 * m, h - 3 * m - bh, TRUE);
  MoveWindow(v.openButton, m, h - m - bh, bw, bh, TRUE);
  MoveWindow(v.homeButton, 2 * m + bw, h - m - bh, bw, bh, TRUE);
  MoveWindow(v.status, 3 * m + 2 * bw, h - m - bh + 5, w - 4 * m - 2 * bw, bh - 5, TRUE);
  // The brush depends on the list's size, so it is rebuilt after every move.
  MakeListBrush(v);
}

LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Viewer* v = g_viewer;
  switch (msg) {
    case WM_CREATE: {
      v->window = hwnd;
      // Over a picture the rows are drawn here, so that it shows between them.
      const DWORD drawn = v->background ? LBS_OWNERDRAWFIXED | LBS_HASSTRINGS : 0;
      v->list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | drawn, 0, 0,
                                0, 0, hwnd, reinterpret_cast<HMENU>(kIdList), v->instance, nullptr);
      v->openButton = CreateWindowExW(0, L"BUTTON", L"&Open", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                                      hwnd, reinterpret_cast<HMENU>(kIdOpen), v->instance, nullptr);
      v->homeButton = CreateWindowExW(0, L"BUTTON", L"&Home page", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0,
                                      0, hwnd, reinterpret_cast<HMENU>(kIdHome), v->instance, nullptr);
      v->status = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                  reinterpret_cast<HMENU>(kIdStatus), v->instance, nullptr);
      for (HWND c : {v->list, v->openButton, v->homeButton, v->status}) {
        // Without WM_SETFONT the child controls would draw in the system font.
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(v->font), TRUE);
      }
      if (v->background) {
        // Subclassed only when there is a picture, since only then does scrolling need the extra
        // repaint.
        v->listProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(v->list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
      }
      return 0;
    }
    case WM_MEASUREITEM: {
      // Sent for the fixed owner-drawn list while it is being created: rows are the font's height
      // plus 4 pixels.
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      HDC dc = GetDC(hwnd);
      HGDIOBJ old = SelectObject(dc, v->font);
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(hwnd, dc);
      mis->itemHeight = static_cast<UINT>(tm.tmHeight + 4);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      // Other owner-drawn controls go to the default handling.
      if (dis->hwndItem != v->list) break;
      RECT rc = dis->rcItem;
      const bool selected = (dis->itemState & ODS_SELECTED) != 0;
      // Unselected rows are filled with the picture brush. Its pattern is aligned to the list's
      // own client origin, so each row shows the part of the picture that lies behind it.
      FillRect(dis->hDC, &rc, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : v->listBrush);
      // An itemID of -1 means an empty list being drawn only for its focus rectangle.
      if (dis->itemID != static_cast<UINT>(-1)) {
        const LRESULT n = SendMessageW(v->list, LB_GETTEXTLEN, dis->itemID, 0);
        // One extra character for the terminating zero LB_GETTEXT writes.
        std::wstring text(n > 0 ? static_cast<size_t>(n) + 1 : 1, L'\0');
        SendMessageW(v->list, LB_GETTEXT, dis->itemID, reinterpret_cast<LPARAM>(text.data()));
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
        SetBkMode(dis->hDC, TRANSPARENT);
        SetTextColor(dis->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        rc.left += 2;
        DrawTextW(dis->hDC, text.c_str(), static_cast<int>(text.size()), &rc,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      if (dis->itemState & ODS_FOCUS) DrawFocusRect(dis->hDC, &dis->rcItem);
      return TRUE;
    }
    case WM_CTLCOLORLISTBOX:
      // The area below the last row is painted with the same brush; a transparent background mode
      // keeps the text from painting over it.
      if (v->listBrush && reinterpret_cast<HWND>(lp) == v->list) {
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return reinterpret_cast<LRESULT>(v->listBrush);
      }
      break;
    case WM_SIZE:
      Layout(*v);
      return 0;
    case WM_COMMAND:
      // The Open button, or a double click on a row.
      if (LOWORD(wp) == kIdOpen || (LOWORD(wp) == kIdList && HIWORD(wp) == LBN_DBLCLK)) {
        OpenSelected(*v);
      } else if (LOWORD(wp) == kIdHome && sealview::IsWebAddress(v->homePage)) {
        ShellExecuteW(hwnd, L"open", v->homePage.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      }
      return 0;
    case WM_DESTROY:
      // Ends the message loop in RunWindow, which then cleans up.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Nothing may unwind through the system's window code.
  try {
    return HandleMessage(hwnd, msg, wp, lp);
  } catch (...) {
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

std::wstring ChoosePackage(HWND owner) {
  wchar_t file[MAX_PATH * 4] = L"";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  // Pairs of display name and pattern; the list ends with a double zero.
  ofn.lpstrFilter = L"Packages (*.vlp)\0*.vlp\0All files\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = static_cast<DWORD>(std::size(file));
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  // Empty when the user cancels.
  return GetOpenFileNameW(&ofn) ? std::wstring(file) : std::wstring();
}

int RunWindow(HINSTANCE instance, const sealview::CommandLine& cmd) {
  Viewer v;
  // Set before the window exists, because WM_CREATE arrives inside CreateWindowExW.
  g_viewer = &v;
  v.instance = instance;
  const Brand brand = LoadBrand();
  if (!brand.title.empty()) v.title = brand.title;
  v.homePage = brand.homePage;
  v.font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma");
  Gdiplus::GdiplusStartupInput gdiplusInput;
  ULONG_PTR gdiplusToken = 0;
  // The brand's pictures need GDI+. Without it the window keeps the resource icon and no
  // background.
  const bool gdiplus = Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr) == Gdiplus::Ok;
  if (gdiplus && !brand.windowIcon.empty()) {
    bool own = false;
    v.icon = sealview::LoadBrandIcon(brand.windowIcon, own);
    // Only an icon made from a picture is owned and destroyed at the end.
    if (own) v.ownIcon = v.icon;
  }
  if (gdiplus && !brand.background.empty()) v.background = sealview::LoadBrandPicture(brand.background);
  if (!v.icon) v.icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_SEALVIEW));

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hIcon = v.icon;
  wc.hIconSm = v.icon;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one, as WNDCLASSEXW expects.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"SealviewMain";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, v.title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 560, 400, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(v.icon));
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(v.icon));
  // Enabled first for the brand's page, and again after opening, since the package may supply one.
  EnableWindow(v.homeButton, sealview::IsWebAddress(v.homePage));
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);

  std::wstring package = cmd.package;
  if (package.empty()) {
    // A self-contained player carries its package; a bare one asks for a file.
    PackageReader probe;
    // A separate reader tests the program's own file, leaving v.reader untouched; OpenPackage then
    // opens it again.
    const ReadStatus own = probe.Open(OwnPath());
    package = CarriesNoPackage(probe, own) ? ChoosePackage(hwnd) : OwnPath();
  }
  if (package.empty() || !OpenPackage(v, package)) {
    // DestroyWindow posts the quit message through WM_DESTROY, so the loop below ends at once.
    DestroyWindow(hwnd);
  } else {
    EnableWindow(v.homeButton, sealview::IsWebAddress(v.homePage));
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Gives the window Tab navigation between its controls and Enter for the default Open button.
    if (!IsDialogMessageW(hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Files still open in another program stay; the system's clean-up takes them later.
  DeleteFolderTree(v.tempFolder);
  // The window is gone by now, so the GDI objects it used can be deleted.
  if (v.font) DeleteObject(v.font);
  if (v.listBrush) DeleteObject(v.listBrush);
  if (v.background) DeleteObject(v.background);
  if (v.ownIcon) DestroyIcon(v.ownIcon);
  // GDI+ is shut down only after everything it loaded has been released.
  if (gdiplus) Gdiplus::GdiplusShutdown(gdiplusToken);
  g_viewer = nullptr;
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> args;
  // argv[0] is the program itself and is skipped.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  try {
    const auto cmd = sealview::ParseCommandLine(args);
    // Parsing failed: the usage text is shown and the program exits with 1.
    if (!cmd) {
      MessageBoxW(nullptr, L"Usage: Sealview [package.vlp]\n       Sealview /list <password> <output file> [package]",
                  L"Sealview", MB_OK | MB_ICONINFORMATION);
      return 1;
    }
    if (cmd->list) return RunList(*cmd);
    return RunWindow(instance, *cmd);
  } catch (...) {
    // Exits with 3 when an exception escapes; window messages have their own catch in WndProc.
    return 3;
  }
}
