// The encryption page, the play settings page and the packaging choice:
// what each handler sets, enables or disables, and which ones save the
// settings at once.
#include "FileListRules.h"
#include "MainForm.h"
#include "PlaceholderEdit.h"
#include "SettingsRules.h"
#include "SysUtils.h"

void TfrmMain::rdSamePwClick(vcl::TObject*) {
  // The radio is checked again here because GetUserConfig also calls this handler directly.
  // lbPlayerConfigHit is shown only for rdNoPw.
  rdSamePw->Checked = true;
  SetEncyptSetCtrlStatus();
  lbPlayerConfigHit->Visible = false;
  SaveUserConfig();
}

void TfrmMain::rdNoPwClick(vcl::TObject*) {
  rdNoPw->Checked = true;
  SetEncyptSetCtrlStatus();
  lbPlayerConfigHit->Visible = true;
  SaveUserConfig();
}

void TfrmMain::SetEncyptSetCtrlStatus() {
  // Only the output panels change here: the disc panel when rdCDROM is checked, and otherwise the
  // hard-disk panel. A null rdCDROM counts as not disc.
  const bool disc = rdCDROM && rdCDROM->Checked;
  PlOutputDisc->Visible = disc;
  PlOutputHard->Visible = !disc;
}

void TfrmMain::cbVlpClick(vcl::TObject*) {
  // The save comes first, then the home-page controls follow cbVlp. When cbVlp is checked, the box
  // is disabled and edHomePage is disabled too, even if the box stays checked.
  SaveUserConfig();
  chkSetHomePage->Enabled = !cbVlp->Checked;
  lblSetHomePage->Enabled = chkSetHomePage->Enabled;
  edHomePage->Enabled = chkSetHomePage->Checked ? chkSetHomePage->GetEnabled() : false;
}

// The label acts as a second click target for cbVlp.
void TfrmMain::lbVlpClick(vcl::TObject*) { cbVlp->Checked = !cbVlp->Checked; }

// Nothing is saved here; the box's state reaches the file with the next save.
void TfrmMain::chkSetHomePageClick(vcl::TObject*) { edHomePage->Enabled = chkSetHomePage->Checked; }

void TfrmMain::lblSetHomePageClick(vcl::TObject*) {
  // While cbVlp disables the label, clicks on it change nothing.
  if (!lblSetHomePage->Enabled) return;
  chkSetHomePage->Checked = !chkSetHomePage->Checked;
}

// Tag becomes 1 on any key press and is not reset in this method.
void TfrmMain::edProjectIDKeyPress(vcl::TObject*, wchar_t&) { edProjectID->Tag = 1; }

void TfrmMain::rdAspectOrgClick(vcl::TObject*) { SaveUserConfig(); }

// marginsEnabled switches the top and left margin controls, and intervalEnabled switches the
// auto-move interval. Fixed placement gives margins on and interval off; the other two placements
// give the reverse.
void TfrmMain::ApplyPlacementRule(bool marginsEnabled, bool intervalEnabled) {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{lbLogoTop, edLogoTop, lbLogoLeft, edLogoLeft,
                                                                btnLogoTop_Up, btnLogoTop_Down, btnLogoLeft_Up,
                                                                btnLogoLeft_Down})
    c->Enabled = marginsEnabled;
  // This copies edLogoLeft's new state, so it must follow the loop above.
  cmbFixCorner->Enabled = edLogoLeft->GetEnabled();
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{lbLogoAutoFreq, edLogoAutoFreq,
                                                                btnLogoAutoFreq_Down, btnLogoAutoFreq_Up})
    c->Enabled = intervalEnabled;
}

void TfrmMain::rdLogoAllScreenClick(vcl::TObject*) {
  const bool chosen = rdLogoAllScreen->Checked;
  ApplyPlacementRule(!chosen, chosen);
  SaveUserConfig();
}

void TfrmMain::rdLogoAutoPosClick(vcl::TObject*) {
  const bool chosen = rdLogoAutoPos->Checked;
  ApplyPlacementRule(!chosen, chosen);
  SaveUserConfig();
}

void TfrmMain::rdLogoFixPosClick(vcl::TObject*) {
  const bool chosen = rdLogoFixPos->Checked;
  ApplyPlacementRule(chosen, !chosen);
  SaveUserConfig();
}

void TfrmMain::edLogoAutoFreqExit(vcl::TObject*) { SaveUserConfig(); }

void TfrmMain::edLogoFontSizeChange(vcl::TObject*) {
  // FontSizeRule either returns replacement text, which re-enters this handler, or a size to
  // apply.
  const FontSizeDecision d = FontSizeRule(edLogoFontSize->GetText());
  if (d.text) {
    edLogoFontSize->Text = *d.text;  // runs this handler again for the new text
    return;
  }
  // A size in points: 20 gives the page's design look (27 pixels at 96 per inch).
  if (d.size) PlWatermarkSample->Font->Size = *d.size;
}

void TfrmMain::ShowWatermarkChoice() {
  PlWatermarkSample->Font->Color = lbDemoClr->Color;
  // A stored size that is no whole number leaves the sample as it is.
  int32_t size = 0;
  // A text such as "abc" or "0" fails this test and leaves the sample's size unchanged.
  if (vcl::TryStrToInt(vcl::Trim(edLogoFontSize->GetText()), size) && size > 0) PlWatermarkSample->Font->Size = size;
  // A build stores the placement shown here: with none chosen it would store
  // the fixed one, which the page would not show.
  if (!rdLogoAutoPos->Checked && !rdLogoFixPos->Checked && !rdLogoAllScreen->Checked) rdLogoAutoPos->Checked = true;
}

void TfrmMain::lbDemoClrClick(vcl::TObject*) {
  ColorDialog->Color = static_cast<COLORREF>(lbDemoClr->Color.Get());
  // The dialog opens on the current colour. Cancelling changes and saves nothing.
  if (!ColorDialog->Execute(Handle)) return;
  lbDemoClr->Color = static_cast<vcl::TColor>(ColorDialog->Color);
  PlWatermarkSample->Font->Color = static_cast<vcl::TColor>(ColorDialog->Color);
  SaveUserConfig();
}

void TfrmMain::cbStartPlayUrlClick(vcl::TObject*) {
  edStartPlayUrl->Enabled = cbStartPlayUrl->Checked;
  SaveUserConfig();
}

void TfrmMain::cbEndPlayUrlClick(vcl::TObject*) {
  edEndPlayUrl->Enabled = cbEndPlayUrl->Checked;
  SaveUserConfig();
}

void TfrmMain::lbStartPlayUrlClick(vcl::TObject*) {
  // The edit is enabled here directly, and no save is called in this method.
  cbStartPlayUrl->Checked = !cbStartPlayUrl->Checked;
  edStartPlayUrl->Enabled = cbStartPlayUrl->Checked;
}

void TfrmMain::lbEndPlayUrlClick(vcl::TObject*) {
  cbEndPlayUrl->Checked = !cbEndPlayUrl->Checked;
  edEndPlayUrl->Enabled = cbEndPlayUrl->Checked;
}

// The three handlers serve any edit with a placeholder by casting Sender, and exiting one saves
// the settings.
void TfrmMain::edVerifyTitleEnter(vcl::TObject* Sender) { PlaceholderEnter(dynamic_cast<vcl::TEdit*>(Sender)); }

void TfrmMain::edVerifyTitleChange(vcl::TObject* Sender) { PlaceholderColour(dynamic_cast<vcl::TEdit*>(Sender)); }

void TfrmMain::edVerifyTitleExit(vcl::TObject* Sender) {
  PlaceholderExit(dynamic_cast<vcl::TEdit*>(Sender));
  SaveUserConfig();
}

void TfrmMain::rdEncryptPackageClick(vcl::TObject*) {
  // The packaging flag is false for one package, and the list size depends on whether the sources
  // share a folder. The select handler then runs for the new index.
  const OutputListState s = OutputListAfterPackaging(false, SourceIsSameDir(m_straryPath->ToVector()),
                                                     cmbOutputType->ItemIndex, cmbOutputType->Items->Count());
  FillOutputList(s.count, s.index);
  cmbOutputTypeSelect(cmbOutputType);
}

void TfrmMain::rdEncryptSeparateClick(vcl::TObject*) {
  // Separate packages always pass true for both flags, whatever folders the sources are in.
  const OutputListState s =
      OutputListAfterPackaging(true, true, cmbOutputType->ItemIndex, cmbOutputType->Items->Count());
  FillOutputList(s.count, s.index);
  cmbOutputTypeSelect(cmbOutputType);
}
