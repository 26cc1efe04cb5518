/*
 * Gives every style slot of each picture set and the font array its own empty object at
 * construction, so any getter called with a valid style returns a non-null object, and the writers
 * copy into it in place.
 */
#include "TwVclScrollbarPicList.h"

TTwVclScrollbarPicList::TTwVclScrollbarPicList(vcl::TComponent* AOwner) : vcl::TImageList(AOwner) {
  for (auto* set : {&m_Pic, &m_PicThumb, &m_PicSplit, &m_PicHeaderBGNormal, &m_PicHeaderBGOver, &m_PicHeaderBGDown,
                    &m_PicHeaderBGDisable})
    for (auto& p : *set) p = std::make_unique<vcl::TPicture>();
  for (auto& f : m_MyFont) f = std::make_unique<vcl::TFont>();
}

TTwVclScrollbarPicList::~TTwVclScrollbarPicList() = default;

void TTwVclScrollbarPicList::Copy(Pictures& set, int n, const vcl::TPicture* v) {
  if (!Valid(n)) return;
  // A null source clears that style's picture rather than dropping it, so GetPic keeps returning
  // the same object.
  if (v) set[n - 1]->Assign(v);
  else set[n - 1]->Clear();
}

void TTwVclScrollbarPicList::SetMyFont(int n, const vcl::TFont* v) {
  if (Valid(n) && v) m_MyFont[n - 1]->Assign(v);
}
