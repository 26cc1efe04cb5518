/*
 * Checks how Discflow reads its command line, then runs the built program against a folder-backed
 * virtual drive that VirtualDrives.ini describes beside it, and checks the exit code for each kind
 * of request.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "../support/TestPaths.h"
#include "DiscflowArgs.h"
#include "Helpers.h"

namespace {

// The table expects a lower-case drive letter to come back upper-case, blanks around the line to
// be dropped, an unquoted path with blanks to be taken whole to its end, and the leading /q to be
// optional; a missing path, a two-letter drive or a digit is refused.
TEST(DiscflowCommandLine, DriveAndUnquotedPathWithBlanks) {
  const struct {
    const wchar_t* line;
    bool ok;
    wchar_t letter;
    const wchar_t* path;
  } cases[] = {
      {L"/q E: C:\\tmp_file_dir\\player.iso", true, L'E', L"C:\\tmp_file_dir\\player.iso"},
      {L" /q e: C:\\My Files\\player 1.iso ", true, L'E', L"C:\\My Files\\player 1.iso"},
      {L"/q F: \"C:\\quoted path\\a.iso\"", true, L'F', L"C:\\quoted path\\a.iso"},
      {L"G: C:\\a.iso", true, L'G', L"C:\\a.iso"},
      {L"/q E:", false, 0, L""},
      {L"/q EE: C:\\a.iso", false, 0, L""},
      {L"/q 1: C:\\a.iso", false, 0, L""},
      {L"", false, 0, L""},
  };
  for (const auto& c : cases) {
    BurnRequest r;
    EXPECT_EQ(ParseBurnCommandLine(c.line, r), c.ok) << c.line;
    // Fields are compared only for lines the parser accepts.
    if (c.ok) {
      EXPECT_EQ(r.letter, c.letter) << c.line;
      EXPECT_EQ(r.imagePath, c.path) << c.line;
    }
  }
}

// The real program, copied into a folder with a virtual burner beside it.
TEST(Discflow, BurnsIntoTheVirtualDiscOnlyWhenBlank) {
  const std::wstring folder = testsupport::WinPath(SF_TEST_TMP) + L"discflow\\";
  DeleteFolderTree(folder);
  ASSERT_TRUE(ForceDirectoryChecked(folder + L"images with blanks"));
  ASSERT_TRUE(CopyFileW((testsupport::WinPath(SF_DIST_DIR) + L"Discflow.exe").c_str(), (folder + L"Discflow.exe").c_str(), FALSE));
  // Letters names only E, so the run with F: below is expected to end with 3.
  std::ofstream((folder + L"VirtualDrives.ini").c_str(), std::ios::binary)
      << "[Drives]\r\nLetters=E\r\n[E]\r\nDisc=1\r\nBlank=1\r\nMediumKind=1024\r\nDiscFolder=DiscE\r\n";
  const std::wstring image = folder + L"images with blanks\\player.iso";
  std::ofstream(image.c_str(), std::ios::binary) << std::string(5000, 'i');

  const std::wstring exe = folder + L"Discflow.exe";
  EXPECT_EQ(RunAndWait(exe, L"/q E: " + image), 0u);
  // The image's 5000 bytes must arrive whole under DiscE.
  EXPECT_EQ(GetFileSize64(folder + L"DiscE\\player.iso"), 5000u);
  // The disc is no longer blank: a second burn is refused.
  EXPECT_EQ(RunAndWait(exe, L"/q E: " + image), 4u);
  EXPECT_EQ(RunAndWait(exe, L"/q F: " + image), 3u);
  EXPECT_EQ(RunAndWait(exe, L"/q E: " + folder + L"missing.iso"), 2u);
  EXPECT_EQ(RunAndWait(exe, L"/q"), 1u);
  // A disc folder that holds the program and its description is never emptied.
  std::ofstream((folder + L"VirtualDrives.ini").c_str(), std::ios::binary)
      << "[Drives]\r\nLetters=E\r\n[E]\r\nDisc=1\r\nBlank=1\r\nMediumKind=1024\r\nDiscFolder=.\r\n";
  // DiscFolder=. names the program's own folder: the burn must end with 5 and leave both the image
  // and the description in place.
  EXPECT_EQ(RunAndWait(exe, L"/q E: " + image), 5u);
  EXPECT_TRUE(FileExists(image));
  EXPECT_TRUE(FileExists(folder + L"VirtualDrives.ini"));
  DeleteFolderTree(folder);
}

}  // namespace
