/*
 * Keeps twenty owned pictures, one per colour and state, in slots found as colour slot times four
 * plus state. For example, black (slot 3) in the mouse-down state (2) gives index 3*4+2 = 14.
 * Setting a picture copies it into the slot's own picture, so the caller keeps its own.
 */
#include "TwVclImageButtonPicList.h"

namespace {

// Place of a colour in the list's order (red, green, blue, black, yellow).
int ColorSlot(TButtonColor color) {
  switch (color) {
    case fRed: return 0;
    case fGreen: return 1;
    case fBlue: return 2;
    case fBlack: return 3;
    case fYellow: return 4;
  }
  // A value outside the five colours falls back to blue's slot instead of indexing out of the
  // array.
  return 2;
}

size_t Index(TButtonColor color, TButtonPicState state) {
  // The mask keeps the state in 0..3, so any state value lands in its colour's four slots.
  return static_cast<size_t>(ColorSlot(color) * 4 + (static_cast<int>(state) & 3));
}

}  // namespace

TTwVclImageButtonPicList::TTwVclImageButtonPicList(vcl::TComponent* AOwner) : vcl::TImageList(AOwner) {
  for (auto& p : m_Pics) p = std::make_unique<vcl::TPicture>();
}

TTwVclImageButtonPicList::~TTwVclImageButtonPicList() = default;

vcl::TPicture* TTwVclImageButtonPicList::GetPicture(TButtonColor color, TButtonPicState state) const {
  return m_Pics[Index(color, state)].get();
}

void TTwVclImageButtonPicList::SetPicture(TButtonColor color, TButtonPicState state, const vcl::TPicture* v) {
  vcl::TPicture* own = m_Pics[Index(color, state)].get();
  if (v) own->Assign(v);
  else own->Clear();
}
