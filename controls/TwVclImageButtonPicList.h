// The twenty pictures of the colour button: four states for each of five
// colours. Only a container; its own image list images are not used.
#pragma once

#include <array>
#include <memory>

#include "Graphics.h"
#include "TwVclImageButtonColor.h"

enum TButtonPicState { bpsNormal = 0, bpsMouseOn = 1, bpsMouseDown = 2, bpsDisabled = 3 };

class TTwVclImageButtonPicList : public vcl::TImageList {
 public:
  explicit TTwVclImageButtonPicList(vcl::TComponent* AOwner);
  ~TTwVclImageButtonPicList() override;

  // The picture of a colour and state (PicRedNormal ... PicYellowDisabled).
  vcl::TPicture* GetPicture(TButtonColor color, TButtonPicState state) const;
  // Copies the given picture into the list's own (null clears it).
  void SetPicture(TButtonColor color, TButtonPicState state, const vcl::TPicture* v);

 private:
  // Red, Green, Blue, Black, Yellow; each Normal, MouseOn, MouseDown, Disabled.
  std::array<std::unique_ptr<vcl::TPicture>, 20> m_Pics;
};
