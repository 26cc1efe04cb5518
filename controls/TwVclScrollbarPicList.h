// The skins of the skinned scroll bar: five sets of pictures, colours and
// fonts, chosen by a bar's Picstyle (1 to 5). Only a container; its own
// image list images are not used.
#pragma once

#include <array>
#include <memory>

#include "Graphics.h"

class TTwVclScrollbarPicList : public vcl::TImageList {
 public:
  // Style numbers run 1 to kStyles and map to index n - 1 of every array, so Picstyle 3 reads slot
  // 2.
  static constexpr int kStyles = 5;
  explicit TTwVclScrollbarPicList(vcl::TComponent* AOwner);
  // Defined out of line as the default; the arrays of unique pointers free each owned picture and
  // font.
  ~TTwVclScrollbarPicList() override;

  // n = 1..5; other values give null pictures and clBtnFace / black colours,
  // and writes to them are ignored.
  vcl::TPicture* GetPic(int n) const { return Pick(m_Pic, n); }
  vcl::TPicture* GetPicThumb(int n) const { return Pick(m_PicThumb, n); }
  vcl::TPicture* GetPicSplit(int n) const { return Pick(m_PicSplit, n); }
  vcl::TPicture* GetPicHeaderBGNormal(int n) const { return Pick(m_PicHeaderBGNormal, n); }
  vcl::TPicture* GetPicHeaderBGOver(int n) const { return Pick(m_PicHeaderBGOver, n); }
  vcl::TPicture* GetPicHeaderBGDown(int n) const { return Pick(m_PicHeaderBGDown, n); }
  vcl::TPicture* GetPicHeaderBGDisable(int n) const { return Pick(m_PicHeaderBGDisable, n); }
  // Unlike the picture writers, SetMyFont ignores a null font and leaves the style's font as it
  // was.
  vcl::TFont* GetMyFont(int n) const { return Valid(n) ? m_MyFont[n - 1].get() : nullptr; }
  // Writers copy the given object into the list's own.
  void SetPic(int n, const vcl::TPicture* v) { Copy(m_Pic, n, v); }
  void SetPicThumb(int n, const vcl::TPicture* v) { Copy(m_PicThumb, n, v); }
  void SetPicSplit(int n, const vcl::TPicture* v) { Copy(m_PicSplit, n, v); }
  void SetPicHeaderBGNormal(int n, const vcl::TPicture* v) { Copy(m_PicHeaderBGNormal, n, v); }
  void SetPicHeaderBGOver(int n, const vcl::TPicture* v) { Copy(m_PicHeaderBGOver, n, v); }
  void SetPicHeaderBGDown(int n, const vcl::TPicture* v) { Copy(m_PicHeaderBGDown, n, v); }
  void SetPicHeaderBGDisable(int n, const vcl::TPicture* v) { Copy(m_PicHeaderBGDisable, n, v); }
  void SetMyFont(int n, const vcl::TFont* v);

  // An invalid style yields clBlack here; the stored values for valid styles start
  // value-initialised.
  vcl::TColor GetBorderColor(int n) const { return Valid(n) ? m_BorderColor[n - 1] : vcl::clBlack; }
  void SetBorderColor(int n, vcl::TColor v) { if (Valid(n)) m_BorderColor[n - 1] = v; }
  vcl::TColor GetHeaderFontColor(int n) const { return Valid(n) ? m_HeaderFontColor[n - 1] : vcl::clBlack; }
  void SetHeaderFontColor(int n, vcl::TColor v) { if (Valid(n)) m_HeaderFontColor[n - 1] = v; }
  // Header colours start at clBtnFace for all five styles, the same value an invalid style yields.
  vcl::TColor GetHeaderColor(int n) const { return Valid(n) ? m_HeaderColor[n - 1] : vcl::clBtnFace; }
  void SetHeaderColor(int n, vcl::TColor v) { if (Valid(n)) m_HeaderColor[n - 1] = v; }

  // Rejects 0, negatives and anything above kStyles, so 0 and 6 both fail and every caller's n - 1
  // stays within 0 to 4.
  static bool Valid(int n) { return n >= 1 && n <= kStyles; }

 private:
  using Pictures = std::array<std::unique_ptr<vcl::TPicture>, kStyles>;
  // Returns the owned picture, not a copy; writes through it change what the bar draws for that
  // style.
  static vcl::TPicture* Pick(const Pictures& set, int n) { return Valid(n) ? set[n - 1].get() : nullptr; }
  // Leaves the set untouched for an invalid n; otherwise assigns v into the existing picture or
  // clears it when v is null.
  static void Copy(Pictures& set, int n, const vcl::TPicture* v);

  // Each set holds one owned picture per style; writers change these objects in place rather than
  // replacing them, so a pointer from a getter keeps naming that style's picture.
  Pictures m_Pic, m_PicThumb, m_PicSplit, m_PicHeaderBGNormal, m_PicHeaderBGOver, m_PicHeaderBGDown,
      m_PicHeaderBGDisable;
  std::array<std::unique_ptr<vcl::TFont>, kStyles> m_MyFont;
  // Border and header-font colours start value-initialised for every style until a writer sets
  // them.
  std::array<vcl::TColor, kStyles> m_BorderColor{}, m_HeaderFontColor{};
  std::array<vcl::TColor, kStyles> m_HeaderColor{vcl::clBtnFace, vcl::clBtnFace, vcl::clBtnFace, vcl::clBtnFace,
                                                 vcl::clBtnFace};
};
