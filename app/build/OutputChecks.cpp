/*
 * Implements the make button's checks that need no window: size and space arithmetic, the
 * free-space texts, the choice of the temporary drive, and the disc conversation, which touches
 * drives and the author only through the calls it is given.
 */
#include "OutputChecks.h"

#include "TextFormat.h"

// Whole KiB truncate: 4 GiB plus 1023 bytes is still 4194304 KiB and passes, while 1024 more bytes
// make it too large.
bool ExecutableTooLarge(int64_t totalBytes) { return totalBytes / 1024 > kExecutableLimitKiB; }

int64_t SpaceNeeded(int64_t totalBytes, bool executable, bool& exeUseVlp) {
  if (!executable) return totalBytes;
  // exeUseVlp is written only for an executable; for a package file it keeps the caller's value.
  // Example: 3 GiB of content needs 6 GiB and leaves exeUseVlp false.
  exeUseVlp = totalBytes > kExeUseVlpThreshold;
  return 2 * totalBytes;
}

std::wstring GigabyteText(int64_t bytes) {
  return FormatText(L"%.1f GB", {static_cast<double>(bytes) / 1024.0 / 1024.0 / 1024.0});
}

std::wstring SpaceFailureLine(int64_t freeBytes, int64_t need, const SpaceTexts& texts) {
  return texts.freeLabel + GigabyteText(freeBytes) + L"  " + texts.needLabel + GigabyteText(need) + L"  " +
         texts.shortLabel;
}

bool FolderSpaceLine(int64_t freeBytes, int64_t need, const SpaceTexts& texts, std::wstring& line) {
  // Strict comparison: free bytes exactly equal to the need plus 10 MiB still fail.
  if (need + kSpaceMargin < freeBytes) {
    line = texts.freeLabel + GigabyteText(freeBytes);
    return true;
  }
  line = SpaceFailureLine(freeBytes, need, texts);
  return false;
}

int64_t QueryDriveFreeBytes(const std::wstring& root) {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  if (!GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) return 0;
  // The first factor is widened before multiplying, so the whole product is computed in 64 bits.
  return static_cast<int64_t>(freeClusters) * bytesPerSector * sectorsPerCluster;
}

std::function<int64_t(const std::wstring& root)> g_driveFreeBytes = QueryDriveFreeBytes;

std::wstring PickLargestFixedDrive(const std::vector<FixedDriveSpace>& drives) {
  std::wstring best = L"0";
  int64_t bestFree = -1;
  for (const FixedDriveSpace& d : drives) {
    // Strictly greater, so of two drives with equal free bytes the earlier letter stays; bestFree
    // starts at -1, so a drive with 0 free bytes can still be chosen.
    if (d.freeBytes > bestFree) {
      best.assign(1, static_cast<wchar_t>(towupper(d.letter)));
      bestFree = d.freeBytes;
    }
  }
  return best;
}

bool TempSpaceCheckSkipped(int outputCount, int outputIndex, bool packageFile) {
  // With four outputs, the first two indexes are folder outputs; otherwise only index 0 is.
  const bool folder = outputCount == 4 ? (outputIndex == 0 || outputIndex == 1) : outputIndex == 0;
  return folder && !packageFile;
}

uint32_t RunDiscCheck(const DiscCheckCalls& c) {
  // Asks the author to change the disc: Retry closes the tray and looks
  // again, Cancel gives up.
  const auto changeDisc = [&c](const wchar_t* key) {
    c.openTray();
    if (c.ask(key, MB_RETRYCANCEL) != IDRETRY) return false;
    c.closeTray();
    c.pump();
    return true;
  };
  // Each failed step asks for a disc change and goes round again; the loop ends only with a blank
  // disc (0) or a refusal (1).
  for (;;) {
    BURNING_DISC_INFO info{};
    if (c.query(info) == 0) {
      if (!changeDisc(L"strCheckDisc1")) return 1;
      continue;
    }
    if (info.nDiscPresent != 1) {
      if (!changeDisc(L"strCheckDisc2")) return 1;
      continue;
    }
    if (info.nDiscBlank == 1) return 0;
    if (!c.isKind(info.nMediumKind, kMediumRewritableCD) && !c.isKind(info.nMediumKind, kMediumRewritableDVD)) {
      if (!changeDisc(L"strCheckDisc5")) return 1;
      continue;
    }
    // A rewritable disc with data on it: offer to erase it.
    if (c.ask(L"strCheckDisc6", MB_YESNO) != IDYES) {
      if (!changeDisc(L"strCheckDisc9")) return 1;
      continue;
    }
    // Declining the second question leads back to a fresh look at the disc, where the erase offer
    // comes again; a failed erase also rereads the disc.
    if (c.ask(L"strCheckDisc7", MB_YESNO) != IDYES) continue;
    if (c.erase() == 0) continue;
    c.openTray();
    if (c.ask(L"strCheckDisc8", MB_YESNO) != IDYES) return 1;
    c.closeTray();
    c.pump();
  }
}
