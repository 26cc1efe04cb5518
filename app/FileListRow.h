// One new row of the main window's file list, as the add-file worker hands it
// over, and the call that appends it with the path list and the totals.
#pragma once

#include <cstdint>
#include <string>

class TfrmMain;
namespace vcl {
class TEdit;
}

struct TFileListRow {
  std::wstring caption;        // name and extension of the added file
  int imageIndex = 0;          // small system icon of the added file
  std::wstring sizeText;       // of the listed file
  std::wstring durationText;   // "00:01:02" or "--"
  std::wstring frameSizeText;  // "640 x 480" or "--"
  int previewKind = -1;        // 0 video or audio, 1 picture, 2 document, -1 none
  std::wstring path;           // the listed file
  int64_t size = 0;            // bytes, counted into the total size
  int64_t seconds = 0;         // counted into the total time
};

// Appends the row to lvFiles and its path to m_straryPath and adds its size
// and seconds to the totals (main thread).
void AppendFileListRow(TfrmMain& form, const TFileListRow& row);

// The project identifier edit of the settings page, when the window has one.
vcl::TEdit* ProjectIdEdit(TfrmMain& form);
