// Pagelook.exe: the stand-in PDF viewer. It shows the document's name, size
// and page count in a small window; it does not draw the pages.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Helpers.h"
#include "PdfPages.h"
#include "StdCtrls.h"
#include "WholeFile.h"

namespace {

// The path of the document to show. wWinMain sets it before the form is created, and the form's
// constructor reads it from here because the constructor takes only an owner.
std::wstring g_documentPath;

class TfrmPagelook : public vcl::TForm {
 public:
  explicit TfrmPagelook(vcl::TComponent* owner) : vcl::TForm(owner) {
    const std::wstring& path = g_documentPath;
    Name = L"frmPagelook";
    Caption = std::wstring(L"Pagelook");
    Position = vcl::poScreenCenter;
    ClientWidth = 420;
    ClientHeight = 130;
    Color = static_cast<vcl::TColor>(0xFFFFFF);
    std::wstring info;
    if (path.empty()) {
      info = L"No document was given.";
    } else if (!FileExists(path)) {
      info = L"The document cannot be found.";
    } else {
      // Documents beyond 256 MiB are counted from their first 256 MiB only.
      std::vector<uint8_t> bytes;
      // The size shown below comes from GetFileSize64, so it is the whole file's size, not the
      // length of what was read here.
      standin::ReadFileStart(path, 256ull << 20, bytes, false);
      // Only data that begins with %PDF- gets a page count; anything else is reported as not a PDF
      // document.
      const bool pdf = LooksLikePdf(bytes.data(), bytes.size());
      info = L"Size: " + FormatByteSize(static_cast<int64_t>(GetFileSize64(path))) + L"\nPages: " +
             (pdf ? std::to_wstring(CountPdfPages(bytes.data(), bytes.size())) : std::wstring(L"not a PDF document"));
    }
    // The name label shows what follows the last backslash or slash, or else the whole path; with
    // no document its caption is empty.
    const size_t slash = path.find_last_of(L"\\/");
    auto* name = new vcl::TLabel(this);
    name->Name = L"lbName";
    name->SetBounds(16, 16, 390, 20);
    name->AutoSize = false;
    // With AutoSize off and a path ellipsis, a long name is shortened to fit the 390-pixel width.
    name->EllipsisPosition = vcl::epPathEllipsis;
    name->Font->Style = vcl::TFontStyles(vcl::fsBold);
    name->Caption = slash == std::wstring::npos ? path : path.substr(slash + 1);
    name->Parent = this;
    auto* details = new vcl::TLabel(this);
    details->Name = L"lbDetails";
    // Forty pixels high, so the two lines "Size: ..." and "Pages: ..." both fit.
    details->SetBounds(16, 44, 390, 40);
    details->AutoSize = false;
    details->Caption = info;
    details->Parent = this;
    auto* note = new vcl::TLabel(this);
    note->Name = L"lbNote";
    note->SetBounds(16, 96, 390, 20);
    note->Caption = std::wstring(L"Pages are not shown by this viewer.");
    note->Font->Color = vcl::clGray;
    note->Parent = this;
  }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // argv[0] is the program itself. With no further argument, or when parsing fails, the path stays
  // empty and the form says that no document was given.
  g_documentPath = argv && argc > 1 ? argv[1] : L"";
  // CommandLineToArgvW allocates the array with LocalAlloc, so it is released with LocalFree.
  if (argv) LocalFree(argv);
  vcl::Application->Initialize();
  vcl::Application->Title = std::wstring(L"Pagelook");
  TfrmPagelook* form = nullptr;
  // The form's constructor reads g_documentPath, which is why the path is set above, before the
  // form is created.
  vcl::Application->CreateForm(form);
  vcl::Application->Run();
  return 0;
}
