// The add-file worker: reads every chosen file through the kernel's media
// probe, converts documents to PDF and some pictures to JPEG, and appends one
// file list row per accepted file. Every change to a window runs on the main
// thread by a synchronous call during which the worker waits; at its end the
// worker closes the add-file dialog and posts WMADDTHREADFINISH to the main
// window, which frees it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "Classes.h"
#include "Conversion.h"

constexpr UINT WMADDTHREADFINISH = 0x081E;

class TThreadAddFile : public vcl::TThread {
 public:
  // Keeps the reference (the main window's list itself) and starts at once.
  explicit TThreadAddFile(vcl::TStringList& strFileList);
  ~TThreadAddFile() override;

  vcl::TStringList& FstrFileList;
  float FfPercent = 0;
  int64_t FnDduration = 0;
  int32_t FnWidth = 0;
  int32_t FnHeight = 0;
  int32_t FnImageIndex = 0;
  int32_t FnPreviewType = -1;
  int64_t FnFileSize = 0;  // of the listed file, for the total

 protected:
  void Execute() override;

 private:
  enum class Step { Next, Skip, Leave };
  Step AddOneFile(const ConversionContext& context, const std::wstring& f);
  Step ConvertDocument(const ConversionContext& context, const std::wstring& f, std::wstring& listed);

  int IconIndexOf(const std::wstring& path);
  std::map<std::wstring, int> m_iconByExtension;  // small icon index by extension

  // The file after the one being read, whose progress the row's call shows
  // too: one wait for the main thread per listed file instead of two.
  bool m_hasFollowing = false;
  std::wstring m_following;
  float m_followingPercent = 0;
  bool m_progressShown = false;  // the current file's progress came with the last row

  // Run on the main thread while the worker waits.
  void ShowAddProgressText();
  void ShowAddProgressPercent();
  void AddFileRow();
  void FinishAdding();
};

// The worker of the add now running, if any (one at a time).
extern TThreadAddFile* g_addFileThread;
// The file as the author added it, and the file that is listed and packaged.
extern std::wstring g_addSourcePath;
extern std::wstring g_addFilePath;
