// Small builders of the windows' controls from their design values (pixels at
// 96 pixels per inch, scaled to the screen's density unless named Fixed).
#pragma once

#include "Helpers.h"
#include "Skin.h"
#include "StdCtrls.h"
#include "TwImageButton.h"
#include "TwVclImageButton.h"

namespace formbuild {

constexpr vcl::TColor kDisabledText = 0xB4AAA0;

// The builders take design values as they stand, for the small boxes that
// keep their design size; the Make* builders below scale them first.
template <class T>
T* MakeFixed(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left, int top, int width,
             int height) {
  T* c = new T(owner);
  c->Name = name;
  c->SetBounds(left, top, width, height);
  c->Parent = parent;
  return c;
}

inline vcl::TLabel* MakeFixedLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left,
                                   int top, vcl::TColor color, int fontHeight = -11) {
  auto* l = new vcl::TLabel(owner);
  l->Name = name;
  l->Left = left;
  l->Top = top;
  l->Parent = parent;
  l->ParentFont = false;
  l->Font->Name = std::wstring(L"Tahoma");
  l->Font->Height = fontHeight;
  l->Font->Color = color;
  l->Transparent = true;
  return l;
}

inline TTwImageButton* MakeFixedButton(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name,
                                       int left, int top, int width, int height, const wchar_t* skin,
                                       vcl::TColor captionColor) {
  auto* b = MakeFixed<TTwImageButton>(owner, parent, name, left, top, width, height);
  b->Stretch = true;
  SetButtonSkin(b, skin);
  b->Font->Color = captionColor;
  b->FontDisable->Color = kDisabledText;
  return b;
}

// A PNG picture button at the size of its skin pictures, its caption centred.
inline TTwVclImageButton* MakeFixedPngButton(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name,
                                             int left, int top, const wchar_t* skin, vcl::TColor captionColor) {
  auto* b = MakeFixed<TTwVclImageButton>(owner, parent, name, left, top, 0, 0);
  b->EnableAnimation = false;
  b->CaptionAlign = taCenter;
  b->CaptionLeft = 0;
  b->CaptionTop = 0;
  b->Font->Color = captionColor;
  b->FontDisable->Color = kDisabledText;
  SetButtonSkin(b, skin);
  return b;
}

template <class T>
T* Make(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left, int top, int width,
        int height) {
  return MakeFixed<T>(owner, parent, name, ScaleForDpi(left), ScaleForDpi(top), ScaleForDpi(width),
                      ScaleForDpi(height));
}

inline vcl::TLabel* MakeLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left,
                              int top, vcl::TColor color, int fontHeight = -11) {
  return MakeFixedLabel(owner, parent, name, ScaleForDpi(left), ScaleForDpi(top), color, -ScaleForDpi(-fontHeight));
}

inline TTwImageButton* MakeButton(vcl::TComponent* owner, vcl::TWinControl* parent, const wchar_t* name, int left,
                                  int top, int width, int height, const wchar_t* skin, vcl::TColor captionColor) {
  return MakeFixedButton(owner, parent, name, ScaleForDpi(left), ScaleForDpi(top), ScaleForDpi(width),
                         ScaleForDpi(height), skin, captionColor);
}

}  // namespace formbuild
