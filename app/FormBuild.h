// Small builders of the main window's controls from their design values
// (pixels at 96 pixels per inch, scaled to the screen's density).
#pragma once

#include "Helpers.h"
#include "Skin.h"
#include "StdCtrls.h"
#include "TwImageButton.h"

namespace formbuild {

constexpr vcl::TColor kDisabledText = 0xB4AAA0;

template <class T>
T* Make(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left, int top, int width,
        int height) {
  T* c = new T(owner);
  c->Name = name;
  c->SetBounds(ScaleForDpi(left), ScaleForDpi(top), ScaleForDpi(width), ScaleForDpi(height));
  c->Parent = parent;
  return c;
}

inline vcl::TLabel* MakeLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left,
                              int top, vcl::TColor color, int fontHeight = -11) {
  auto* l = new vcl::TLabel(owner);
  l->Name = name;
  l->Left = ScaleForDpi(left);
  l->Top = ScaleForDpi(top);
  l->Parent = parent;
  l->ParentFont = false;
  l->Font->Name = std::wstring(L"Tahoma");
  l->Font->Height = -ScaleForDpi(-fontHeight);
  l->Font->Color = color;
  l->Transparent = true;
  return l;
}

inline TTwImageButton* MakeButton(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left,
                                  int top, int width, int height, const wchar_t* skin, vcl::TColor captionColor) {
  auto* b = Make<TTwImageButton>(owner, parent, name, left, top, width, height);
  b->Stretch = true;
  SetButtonSkin(b, skin);
  b->Font->Color = captionColor;
  b->FontDisable->Color = kDisabledText;
  return b;
}

}  // namespace formbuild
