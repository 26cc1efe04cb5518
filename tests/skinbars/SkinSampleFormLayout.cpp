// Design values of TfrmSkinSample.
#include "SkinSampleForm.h"

using namespace vcl;

// Builds every child control at once. The two picture lists start empty and get their images only
// from LoadSkins.
TfrmSkinSample::TfrmSkinSample(TComponent* AOwner) : TForm(AOwner) { InitializeLayout(); }

void TfrmSkinSample::InitializeLayout() {
  Name = L"frmSkinSample";
  BorderStyle = bsNone;
  ClientWidth = 520;
  ClientHeight = 340;
  Color = 15266542;
  // Away from the other sample windows of tests running side by side.
  Left = 1070;
  Top = 620;
  Font->Name = L"Tahoma";
  Font->Height = -11;

  // The picture lists get no Parent. They are shared stores that every bar reads through PicList
  // and every button through XPicList.
  plScroll = new TTwVclScrollbarPicList(this);
  plScroll->Name = L"plScroll";
  plButtons = new TTwVclImageButtonPicList(this);
  plButtons->Name = L"plButtons";

  lbCaption = new TLabel(this);
  lbCaption->Name = L"lbCaption";
  lbCaption->Parent = this;
  lbCaption->SetBounds(12, 10, 300, 16);
  lbCaption->Transparent = true;
  lbCaption->Font->Height = -13;
  lbCaption->Font->Style = TFontStyles() << fsBold;
  lbCaption->Caption = L"Skinned scroll bars, combo box and colour buttons";

  // Each bar gets the form as owner and parent, and a Picstyle that picks its skin in plScroll.
  // Bounds are left to the caller or, for the bars laid over other windows, to SkinWindow in
  // MakeSkinnedWindows.
  auto bar = [this](const wchar_t* name, TScrollBarKind kind, int style) {
    auto* b = new TTwVclScrollBar(this);
    b->Name = name;
    b->Kind = kind;
    b->Parent = this;
    b->PicList = plScroll;
    b->Picstyle = style;
    return b;
  };
  sbVert = bar(L"sbVert", sbVertical, 1);
  sbVert->SetBounds(12, 40, 17, 220);
  sbVert->SetParams(30, 0, 99);
  sbVert->PageSize = 20;
  sbHorz = bar(L"sbHorz", sbHorizontal, 2);
  sbHorz->SetBounds(40, 243, 200, 17);
  sbHorz->SetParams(70, 0, 99);
  sbHorz->PageSize = 25;
  sbListV = bar(L"sbListV", sbVertical, 3);
  sbListH = bar(L"sbListH", sbHorizontal, 3);
  sbFiles = bar(L"sbFiles", sbVertical, 4);
  // Hidden here. LoadSkins hands it to cmbSkin as MyScrollbar, and it shows over the combo box's
  // open list.
  sbCombo = bar(L"sbCombo", sbVertical, 5);
  sbCombo->Visible = false;

  cmbSkin = new TTwVclComboBox(this);
  cmbSkin->Name = L"cmbSkin";
  cmbSkin->Style = csDropDownList;
  cmbSkin->Parent = this;
  cmbSkin->SetBounds(260, 160, 180, 24);
  cmbSkin->DropDownCount = 8;
  // Twenty items against a drop-down count of 8 give the open list a scroll range for sbCombo to
  // show.
  for (int i = 1; i <= 20; ++i) cmbSkin->Items->Add(L"Skin choice " + std::to_wstring(i));
  cmbSkin->ItemIndex = 0;
  cmbSkin->Picstyle = 5;

  // No Parent or bounds: LoadSkins makes it cmbSkin's MyButton.
  btnDrop = new TTwVclButton(this);
  btnDrop->Name = L"btnDrop";
  btnDrop->XPicList = plButtons;
  btnDrop->ButtonColor = fBlue;

  const TButtonColor colors[5] = {fBlue, fGreen, fBlack, fYellow, fRed};
  for (int i = 0; i < 5; ++i) {
    auto* b = new TTwVclButton(this);
    b->Name = L"btnColor" + std::to_wstring(i);
    b->Parent = this;
    // The buttons sit 30 pixels apart from x 40, at 40, 70, 100, 130 and 160, each 24 by 26 at y
    // 285. So the blue and green faces meet pixels 44 and 74 apart.
    b->SetBounds(40 + i * 30, 285, 24, 26);
    b->XPicList = plButtons;
    b->ButtonColor = colors[i];
    btnColors[i] = b;
  }
}
