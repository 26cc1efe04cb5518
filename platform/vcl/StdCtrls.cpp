/*
 * Implements the standard controls. TLabel has no window and draws its caption with DrawText,
 * using flags built by TextFlags. The windowed controls fill their creation params, send their
 * stored state to the window in InitHandle, and keep that state in fields while no handle exists.
 * The window's notifications come back through CommandNotify. The combo box follows its
 * TStringList through the OnItemChange callback. Without a window it shifts the stored selection
 * index; with a window it sends the matching CB_ message.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "ControlsInternal.h"
#include "Forms.h"

namespace vcl {

// =========================================================================== TLabel
TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // With auto-size on, the label's size comes from CanAutoSize.
  autoSize_ = true;
  parentColor_ = true;
  width_ = 65;
  height_ = 17;
}

void TLabel::SetTransparent(bool v) { if (v != transparent_) { transparent_ = v; Invalidate(); } }
void TLabel::SetWordWrap(bool v) { if (v != wordWrap_) { wordWrap_ = v; AdjustSize(); Invalidate(); } }
void TLabel::SetAlignment(TAlignment v) { if (v != alignment_) { alignment_ = v; Invalidate(); } }
void TLabel::SetLayout(TTextLayout v) { if (v != layout_) { layout_ = v; Invalidate(); } }
void TLabel::SetEllipsisPosition(TEllipsisPosition v) { if (v != ellipsis_) { ellipsis_ = v; Invalidate(); } }

UINT TLabel::TextFlags() const {
  // DT_NOCLIP lets text run past the client rectangle. Each ellipsis mode removes it, so shortened
  // text is clipped to the rectangle.
  UINT flags = DT_EXPANDTABS | DT_NOCLIP;
  if (wordWrap_) flags |= DT_WORDBREAK;
  // When ShowAccelChar is false, an ampersand is drawn as itself instead of underlining the next
  // character.
  if (!ShowAccelChar) flags |= DT_NOPREFIX;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  switch (ellipsis_) {
    case epPathEllipsis: flags |= DT_PATH_ELLIPSIS; flags &= ~DT_NOCLIP; break;
    case epEndEllipsis: flags |= DT_END_ELLIPSIS; flags &= ~DT_NOCLIP; break;
    case epWordEllipsis: flags |= DT_WORD_ELLIPSIS; flags &= ~DT_NOCLIP; break;
    default: break;
  }
  return flags;
}

bool TLabel::CanAutoSize(int& width, int& height) {
  WindowDC screen(nullptr);
  TCanvas canvas(screen.Get());
  canvas.Font->Assign(font_.get());
  // An empty caption is measured as one space, so an empty label still keeps one line of height.
  std::wstring text = caption_.empty() ? L" " : caption_;
  // When wrapping, text is measured inside the current width (at least 1) so that only the height
  // grows. Otherwise the width is 0 and DT_CALCRECT widens the rectangle to fit the text.
  TRect r(0, 0, wordWrap_ ? std::max(width_, 1) : 0, 0);
  // The ellipsis flags are removed so that the full text is measured, not its shortened form.
  canvas.DrawText(text, r, (TextFlags() & ~(DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) | DT_CALCRECT);
  // With word wrap the width is left as it is and only the height follows the text.
  if (!wordWrap_) width = r.Width();
  height = r.Height();
  return true;
}

void TLabel::Paint() {
  TCanvas* canvas = Canvas;
  TRect r = ClientRect();
  if (!transparent_) {
    canvas->Brush->Color = GetColor();
    canvas->Brush->Style = bsSolid;
    canvas->FillRect(r);
  }
  canvas->Brush->Style = bsClear;
  UINT flags = TextFlags();
  if (layout_ != tlTop) {
    TRect calc = r;
    canvas->DrawText(caption_, calc, flags | DT_CALCRECT);
    // For example, with a client height of 40 and a text height of 16, tlCenter moves the text
    // down 12 and tlBottom moves it down 24.
    int offset = layout_ == tlCenter ? (r.Height() - calc.Height()) / 2 : r.Height() - calc.Height();
    r.Top += offset;
  }
  // When disabled, the caption is drawn one pixel down and right in the highlight colour. The
  // final DrawText then draws it in the shadow colour, which gives an embossed look.
  if (!enabled_) {
    TRect shadow = r;
    shadow.Left += 1; shadow.Top += 1; shadow.Right += 1; shadow.Bottom += 1;
    canvas->Font->Color = clBtnHighlight;
    canvas->DrawText(caption_, shadow, flags);
    canvas->Font->Color = clBtnShadow;
  }
  canvas->DrawText(caption_, r, flags);
}

// =========================================================================== TEdit
TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 121;
  height_ = 21;
  color_ = clWindow;
  tabStop_ = true;
}

void TEdit::CreateParams(TCreateParams& params) {
  SystemClassParams(params, L"EDIT", ES_AUTOHSCROLL | (readOnly_ ? ES_READONLY : 0),
                    borderStyle_ == bsNone ? 0 : WS_EX_CLIENTEDGE);
}

void TEdit::InitHandle() {
  TWinControl::InitHandle();
  HWND h = Handle;
  // For EM_LIMITTEXT, a limit of 0 means the edit control's own default maximum.
  SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // A password character of 0 is not sent, so the text shows plainly.
  if (passwordChar_) SendMessageW(h, EM_SETPASSWORDCHAR, passwordChar_, 0);
  // The left and right margins are one pixel each.
  SendMessageW(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
}

// Copies the window's text into caption_ so that the field matches what the user typed. The buffer
// has room for the terminator, and the string is then cut back to len.
void TEdit::SaveHandleState() {
  int len = GetWindowTextLengthW(Handle);
  std::wstring text(static_cast<size_t>(len) + 1, L'\0');
  GetWindowTextW(Handle, text.data(), len + 1);
  text.resize(static_cast<size_t>(len));
  caption_ = text;
}

void TEdit::SetMaxLength(int v) {
  maxLength_ = std::max(v, 0);
  if (HandleAllocated()) SendMessageW(Handle, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

void TEdit::SetPasswordChar(wchar_t v) {
  passwordChar_ = v;
  if (HandleAllocated()) {
    SendMessageW(Handle, EM_SETPASSWORDCHAR, v, 0);
    // Repaints so that the text already there shows with the new mask.
    InvalidateRect(Handle, nullptr, TRUE);
  }
}

void TEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (HandleAllocated()) SendMessageW(Handle, EM_SETREADONLY, v, 0);
}

void TEdit::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  // The client edge is an extended style chosen at creation, so the window is made again.
  RecreateWnd();
}

void TEdit::SelectAll() {
  // A range of 0 to -1 selects all of the text.
  if (HandleAllocated()) SendMessageW(Handle, EM_SETSEL, 0, -1);
}

void TEdit::TextChanged() {
  // With a window the edit reports the change itself (EN_CHANGE).
  if (HandleAllocated()) {
    // The EN_CHANGE this causes arrives at CommandNotify, which copies the text back and runs
    // OnChange once.
    SetWindowTextW(Handle, caption_.c_str());
  } else {
    Change();
  }
}

bool TEdit::CommandNotify(WORD code) {
  if (code != EN_CHANGE) return false;
  SaveHandleState();
  Change();
  return true;
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

// =========================================================================== TButton
TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 75;
  height_ = 25;
  tabStop_ = true;
}

void TButton::CreateParams(TCreateParams& params) {
  // default_ chooses the style at creation; SetDefault changes it later with BM_SETSTYLE.
  SystemClassParams(params, L"BUTTON", default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::SetDefault(bool v) {
  default_ = v;
  // TRUE makes the button redraw itself with the new style.
  if (HandleAllocated()) SendMessageW(Handle, BM_SETSTYLE, v ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

bool TButton::CommandNotify(WORD code) {
  if (code != BN_CLICKED) return false;
  Click();
  return true;
}

void TButton::Click() {
  // The form's ModalResult is set before TWinControl::Click runs the click handling.
  if (ModalResult != mrNone)
    if (TCustomForm* form = GetParentForm()) form->ModalResult = ModalResult;
  TWinControl::Click();
}

// =========================================================================== check box, radio button
TButtonControl::TButtonControl(TComponent* AOwner, DWORD buttonStyle)
    : TWinControl(AOwner), buttonStyle_(buttonStyle) {
  width_ = 97;
  height_ = 17;
  parentColor_ = true;
  tabStop_ = true;
}

void TButtonControl::CreateParams(TCreateParams& params) { SystemClassParams(params, L"BUTTON", buttonStyle_); }

// A user's click: a check box toggles, a radio button gets checked.
bool TButtonControl::CommandNotify(WORD code) {
  if (code != BN_CLICKED) return false;
  // BS_CHECKBOX and BS_RADIOBUTTON are non-automatic styles, so the window never changes its own
  // check. SetChecked stores the new state and sends it.
  SetChecked(buttonStyle_ == BS_RADIOBUTTON || !checked_);
  return true;
}

void TButtonControl::InitHandle() {
  TWinControl::InitHandle();
  // Sends the stored check state, so a value set before the window existed shows.
  PushCheck();
}

void TButtonControl::PushCheck() {
  if (HandleAllocated()) SendMessageW(Handle, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner, BS_CHECKBOX) {}

void TCheckBox::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  PushCheck();
  // Click runs only after a real change, because an unchanged value returns early.
  Click();
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner, BS_RADIOBUTTON) {
  width_ = 113;
}

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  PushCheck();
  // Unchecking runs no Click and leaves the other buttons alone.
  if (!v) return;
  if (parent_) {
    // Unchecks every other TRadioButton with the same parent. Each of those takes the early return
    // for false, so none of them runs Click.
    for (int i = 0; i < parent_->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(parent_->Controls(i)); other && other != this)
        other->SetChecked(false);
  }
  Click();
}


// =========================================================================== TGroupBox
TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  width_ = 185;
  height_ = 105;
  parentColor_ = true;
}

void TGroupBox::Paint() {
  TCanvas* canvas = Canvas;
  int textHeight = canvas->TextHeight(L"0");
  // The frame's top edge sits at half the text height, so the caption line crosses it.
  RECT frame{0, textHeight / 2, width_, height_};
  DrawEdge(canvas->Handle, &frame, EDGE_ETCHED, BF_RECT);
  if (caption_.empty()) return;
  canvas->Brush->Color = GetColor();
  canvas->Brush->Style = bsSolid;
  // The caption starts 8 pixels in from each side.
  TRect r(8, 0, width_ - 8, textHeight);
  canvas->Font->Color = enabled_ ? font_->Color.Get() : clGrayText;
  // DT_CALCRECT narrows r to the caption padded with a space on each side, so the second call
  // draws within just that width.
  canvas->DrawText(L" " + caption_ + L" ", r, DT_SINGLELINE | DT_LEFT | DT_CALCRECT);
  canvas->DrawText(L" " + caption_ + L" ", r, DT_SINGLELINE | DT_LEFT);
}

// =========================================================================== TComboBox
TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<TStringList>()), canvas_(std::make_unique<TCanvas>()) {
  width_ = 145;
  height_ = 21;
  color_ = clWindow;
  tabStop_ = true;
  // Every insert, delete, set or clear on the items is routed to ItemsChanged.
  items_->OnItemChange = [this](TStringList::Change change, int index) { ItemsChanged(change, index); };
}

// The owned list outlives this body, so its callback is cleared to stop it calling into a control
// that is being destroyed.
TComboBox::~TComboBox() { items_->OnItemChange = nullptr; }

void TComboBox::CreateParams(TCreateParams& params) {
  SystemClassParams(params, L"COMBOBOX", WS_VSCROLL | CBS_AUTOHSCROLL);
  switch (style_) {
    case csDropDown: params.Style |= CBS_DROPDOWN; break;
    case csSimple: params.Style |= CBS_SIMPLE; break;
    case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
    // The owner-drawn styles are drop-down lists, and CBS_HASSTRINGS keeps each item's text in the
    // window.
    case csOwnerDrawFixed: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS; break;
    case csOwnerDrawVariable: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS; break;
  }
}

int TComboBox::WindowHeight(int height) const {
  // For example, a height of 21 with DropDownCount 8 and itemHeight_ 16 gives 21 + 128 + 4 = 153.
  return height + std::max(DropDownCount, 1) * std::max(itemHeight_, 1) + 4;  // room for the open list
}

void TComboBox::SetStyle(TComboBoxStyle v) {
  if (v == style_) return;
  style_ = v;
  RecreateWnd();
}

void TComboBox::InitHandle() {
  TWinControl::InitHandle();
  HWND h = Handle;
  // Adds the stored entries in list order, then selects the stored index.
  for (int i = 0; i < items_->Count(); ++i)
    SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_->Get(i).c_str()));
  SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
  PushItemHeight();
}

// The selection field and the list rows of an owner-drawn combo box.
void TComboBox::PushItemHeight() {
  if (!HandleAllocated() || (style_ != csOwnerDrawFixed && style_ != csOwnerDrawVariable)) return;
  // Index -1 sets the height of the selection field and index 0 sets the height of the list rows.
  SendMessageW(Handle, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight_);
  SendMessageW(Handle, CB_SETITEMHEIGHT, 0, itemHeight_);
}

void TComboBox::SaveHandleState() {
  // Stores the window's current selection in itemIndex_.
  itemIndex_ = static_cast<int>(SendMessageW(Handle, CB_GETCURSEL, 0, 0));
}

int TComboBox::GetItemIndex() const {
  // While a window exists its selection is the authority; itemIndex_ is used only without one.
  if (HandleAllocated()) return static_cast<int>(SendMessageW(Handle, CB_GETCURSEL, 0, 0));
  return itemIndex_;
}

void TComboBox::SetItemIndex(int v) {
  // An out-of-range index becomes -1 (no selection). For example, with 3 items, 3 becomes -1.
  if (v < -1 || v >= items_->Count()) v = -1;
  itemIndex_ = v;
  if (HandleAllocated()) SendMessageW(Handle, CB_SETCURSEL, static_cast<WPARAM>(v), 0);
}

void TComboBox::SetItemHeight(int v) {
  itemHeight_ = std::max(v, 1);
  PushItemHeight();
}

std::wstring TComboBox::GetText() const {
  int i = GetItemIndex();
  return i >= 0 && i < items_->Count() ? items_->Strings(i) : std::wstring();
}

void TComboBox::ItemsChanged(TStringList::Change change, int index) {
  // Without a window, the stored index is kept on the same entry. For example, with entry 2
  // selected, an insert at 1 moves it to 3, deleting entry 2 clears it to -1, and deleting entry 0
  // moves it to 1.
  if (!HandleAllocated()) {
    switch (change) {
      case TStringList::Change::Clear: itemIndex_ = -1; break;
      case TStringList::Change::Insert: if (index <= itemIndex_) ++itemIndex_; break;
      case TStringList::Change::Delete:
        if (index == itemIndex_) itemIndex_ = -1;
        else if (index < itemIndex_) --itemIndex_;
        break;
      default: break;
    }
    return;
  }
  HWND h = Handle;
  switch (change) {
    case TStringList::Change::Clear: SendMessageW(h, CB_RESETCONTENT, 0, 0); break;
    case TStringList::Change::Insert:
      SendMessageW(h, CB_INSERTSTRING, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(items_->Strings(index).c_str()));
      break;
    case TStringList::Change::Delete: SendMessageW(h, CB_DELETESTRING, static_cast<WPARAM>(index), 0); break;
    case TStringList::Change::Set: {
      // The entry is replaced by a delete and an insert, which can lose the selection, so the
      // selection is read first and restored afterwards.
      int selected = GetItemIndex();
      SendMessageW(h, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
      SendMessageW(h, CB_INSERTSTRING, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(items_->Strings(index).c_str()));
      SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
      break;
    }
  }
}

bool TComboBox::CommandNotify(WORD code) {
  switch (code) {
    case CBN_SELCHANGE:
      // A user's selection runs Click, then OnSelect. OnChange runs here only when there is no
      // OnSelect.
      Click();
      if (OnSelect) {
        OnSelect(this);
      } else if (OnChange) {
        OnChange(this);
      }
      return true;
    // Text typed into the edit field runs only OnChange.
    case CBN_EDITCHANGE:
      if (OnChange) OnChange(this);
      return true;
    case CBN_DROPDOWN:
      if (OnDropDown) OnDropDown(this);
      return true;
    case CBN_CLOSEUP:
      if (OnCloseUp) OnCloseUp(this);
      return true;
    default: return false;
  }
}

bool TComboBox::MeasureItem(MEASUREITEMSTRUCT* mis) {
  // Every item gets the same height, including in the variable-height style.
  mis->itemHeight = static_cast<UINT>(itemHeight_);
  return true;
}

bool TComboBox::DrawItem(DRAWITEMSTRUCT* dis) {
  TOwnerDrawState state = 0;
  if (dis->itemState & ODS_SELECTED) state |= odSelected;
  if (dis->itemState & ODS_DISABLED) state |= odDisabled;
  if (dis->itemState & ODS_FOCUS) state |= odFocused;
  if (dis->itemState & ODS_COMBOBOXEDIT) state |= odComboBoxEdit;
  // The canvas wraps the item's DC only while the item is drawn and is detached afterwards.
  canvas_->Handle = dis->hDC;
  canvas_->Font->Assign(font_.get());
  canvas_->Brush->Style = bsSolid;
  // The selected colours are set before OnDrawItem, so a handler finds them already on the canvas.
  canvas_->Brush->Color = (state & odSelected) ? clHighlight : GetColor();
  if (state & odSelected) canvas_->Font->Color = clHighlightText;
  TRect r(dis->rcItem);
  int index = static_cast<int>(dis->itemID);
  if (OnDrawItem) {
    OnDrawItem(this, index, r, state);
  } else {
    canvas_->FillRect(r);
    // itemID can be -1 when there is no item to draw, so only a valid index draws text.
    if (index >= 0 && index < items_->Count()) {
      TRect text = r;
      text.Left += 2;
      canvas_->Brush->Style = bsClear;
      canvas_->DrawText(items_->Strings(index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  canvas_->Handle = nullptr;
  return true;
}

}  // namespace vcl
