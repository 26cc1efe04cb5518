// The window, skins and colour-button faces that the skinned combo box tests
// share: a colour button face is one solid colour per colour and state, so
// that a pixel tells which picture was drawn.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "SkinTestSupport.h"
#include "TwVclButton.h"
#include "TwVclComboBox.h"
#include "TwVclImageButtonPicList.h"

namespace skintest {

constexpr TButtonColor kColors[] = {fBlue, fGreen, fBlack, fYellow, fRed};
constexpr TButtonPicState kStates[] = {bpsNormal, bpsMouseOn, bpsMouseDown, bpsDisabled};

// Starts from 0x102030 and adds 0x28 to the red byte per colour step and 0x30 to the blue byte per
// state step, so colour 1 in state 2 gives 0x382090.
inline uint32_t FaceOf(TButtonColor c, TButtonPicState s) {
  return 0x102030u + static_cast<uint32_t>(c) * 0x280000u + static_cast<uint32_t>(s) * 0x000030u;
}

class SkinCombo : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->SetBounds(60, 60, 420, 320);
    buttons = new TTwVclImageButtonPicList(form);
    for (TButtonColor c : kColors)
      for (TButtonPicState s : kStates) {
        vcl::TBitmap face(6, 6);
        // Each pixel carries full alpha over the face colour, which the tests mask off with
        // 0xFFFFFF when reading back.
        for (int i = 0; i < 36; ++i) face.Bits()[i] = 0xFF000000u | FaceOf(c, s);
        vcl::TPicture pic;
        pic.Graphic = &face;
        buttons->SetPicture(c, s, &pic);
      }
    skins = new TTwVclScrollbarPicList(form);
    for (int n = 1; n <= 5; ++n) LoadScrollSkin(skins, n);
    // Style 1's red border and blue header font are the exact colours the combo box tests expect.
    skins->SetBorderColor(1, vcl::clRed);
    skins->SetHeaderFontColor(1, vcl::clBlue);
    form->Show();
    // During a test the scroll bars read the pointer through ReadFakePointer; TearDown puts
    // GetCursorPos back for whatever runs next.
    TTwVclScrollBar::ReadPointer = &ReadFakePointer;
  }
  void TearDown() override {
    form->Free();
    TTwVclScrollBar::ReadPointer = &GetCursorPos;
  }
  TTwVclButton* MakeButton() {
    auto* b = new TTwVclButton(form);
    b->SetBounds(10, 10, 24, 24);
    b->Parent = form;
    b->XPicList = buttons;
    return b;
  }
  TTwVclComboBox* MakeCombo(int left, int items) {
    auto* c = new TTwVclComboBox(form);
    c->Style = vcl::csDropDownList;
    c->SetBounds(left, 60, 150, 24);
    c->Parent = form;
    for (int i = 0; i < items; ++i) c->Items->Add(L"Choice " + std::to_wstring(i));
    return c;
  }

  vcl::TForm* form = nullptr;
  TTwVclImageButtonPicList* buttons = nullptr;
  TTwVclScrollbarPicList* skins = nullptr;
};

}  // namespace skintest
