#include "PlayerConfigFill.h"

#include <cstring>

#include "Helpers.h"
#include "SysUtils.h"

namespace {

// Copies a text's UTF-8 bytes to the start of a zeroed field; false when
// they do not fit with the terminating NUL.
bool PutText(char (&field)[1024], const std::wstring& text) {
  const std::string utf8 = WideToUtf8(text);
  if (utf8.size() > kPlayerTextBytes) return false;
  memcpy(field, utf8.data(), utf8.size());
  return true;
}

// A numeric edit's value: its text as a decimal number; an empty text leaves
// the field as it is, and a text that is no number counts as 0 (the numeric
// edits take digits only, but a settings file may hold anything).
void PutNumber(int32_t& field, const TEditText& edit) {
  const std::wstring text = edit.Value();
  if (text.empty()) return;
  field = vcl::StrToIntDef(vcl::Trim(text), 0);
}

}  // namespace

bool PageAddressGiven(bool ticked, const TEditText& edit) { return ticked && !edit.Value().empty(); }

bool PageAddressTooLong(bool ticked, const TEditText& edit) {
  return PageAddressGiven(ticked, edit) && WideToUtf8(edit.Text).size() > kPlayerTextBytes;
}

bool CreatePlayerConfig(const TBuildSettings& s, const std::wstring& strProjectID,
                        const std::wstring& strBatchMakeIdentify, VIDEO_PLAYER_CONFIG& cfg) {
  memset(&cfg, 0, sizeof cfg);

  if (s.rdSamePw) cfg.dwCPFileType = 2;
  if (s.rdNoPw) cfg.dwCPFileType = 1;

  cfg.dwDeviceType = s.rdUSB ? 2 : (s.rdCDROM ? 3 : 1);

  if (PageAddressGiven(s.cbStartPlayUrl, s.edStartPlayUrl) && !PutText(cfg.szStartPlayUrl, s.edStartPlayUrl.Text))
    return false;
  if (PageAddressGiven(s.cbEndPlayUrl, s.edEndPlayUrl) && !PutText(cfg.szEndPlayUrl, s.edEndPlayUrl.Text))
    return false;

  if (s.rdAspectOrg) cfg.dwApsectType = 0;
  if (s.rdAspectSize) cfg.dwApsectType = 1;
  if (s.rdAspect169) cfg.dwApsectType = 2;

  cfg.nAutoFullScreen = s.cbFullScreen ? 1 : 0;

  PutNumber(cfg.nWatermarkTop, s.edLogoTop);
  PutNumber(cfg.nWatermarkLeft, s.edLogoLeft);
  PutNumber(cfg.nWatermarkFontSize, s.edLogoFontSize);

  cfg.nWatermarkClr = s.lbDemoClr;

  if (s.rdLogoAllScreen) {
    cfg.nWatermarkRandom = 2;
    PutNumber(cfg.nWatermarkFreq, s.edLogoAutoFreq);
  } else if (s.rdLogoAutoPos) {
    cfg.nWatermarkRandom = 1;
    PutNumber(cfg.nWatermarkFreq, s.edLogoAutoFreq);
  } else if (s.rdLogoFixPos) {
    cfg.nWatermarkRandom = 0;
    cfg.nWatermarkFreq = 0;
    if (s.cmbFixCorner >= 1 && s.cmbFixCorner <= 3) cfg.nWatermarkRandom = 2 + s.cmbFixCorner;
  }

  const std::wstring projectId = !strProjectID.empty() ? strProjectID : vcl::Trim(s.edProjectID.Value());
  if (!PutText(cfg.szProjectID, projectId)) return false;

  if (!strBatchMakeIdentify.empty()) {
    // The identity ends at byte 1022 and a NUL stands in front of it, so both
    // texts read as NUL-terminated; byte 1023 stays 0.
    const std::string batch = WideToUtf8(strBatchMakeIdentify);
    const size_t n = batch.size();
    if (n > kPlayerTextBytes - 1) return false;
    memcpy(cfg.szProjectID + (kPlayerTextBytes - n), batch.data(), n);
    cfg.szProjectID[kPlayerTextBytes - 1 - n] = 0;
  }
  return true;
}
