// Standard controls: label, edit, button, check box, radio button, group box
// and combo box (its entries are a TStringList the control follows).
#pragma once

#include "Classes.h"
#include "Controls.h"

namespace vcl {

// epNone draws the whole text. The other values choose DT_PATH_ELLIPSIS, DT_END_ELLIPSIS or
// DT_WORD_ELLIPSIS in TLabel::TextFlags.
enum TEllipsisPosition { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };

// A windowless text. Auto-sized, opaque and left-aligned unless told otherwise.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  bool GetTransparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool GetWordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TTextLayout GetLayout() const { return layout_; }
  void SetLayout(TTextLayout v);
  TEllipsisPosition GetEllipsisPosition() const { return ellipsis_; }
  void SetEllipsisPosition(TEllipsisPosition v);
  Property<&TLabel::GetTransparent, &TLabel::SetTransparent> Transparent{this};
  Property<&TLabel::GetWordWrap, &TLabel::SetWordWrap> WordWrap{this};
  Property<&TLabel::GetAlignment, &TLabel::SetAlignment> Alignment{this};
  Property<&TLabel::GetLayout, &TLabel::SetLayout> Layout{this};
  Property<&TLabel::GetEllipsisPosition, &TLabel::SetEllipsisPosition> EllipsisPosition{this};
  // When false, an ampersand in the caption is drawn as itself (DT_NOPREFIX) instead of marking an
  // accelerator.
  bool ShowAccelChar = true;

 protected:
  void Paint() override;
  bool CanAutoSize(int& width, int& height) override;

 private:
  UINT TextFlags() const;
  // Each setter repaints only when the value really changes; a change to word wrap also re-runs
  // auto-size.
  bool transparent_ = false, wordWrap_ = false;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  TEllipsisPosition ellipsis_ = epNone;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  std::wstring GetText() const { return GetCaption(); }
  void SetText(const std::wstring& v) { SetCaption(v); }
  Property<&TEdit::GetText, &TEdit::SetText> Text{this};
  int GetMaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  wchar_t GetPasswordChar() const { return passwordChar_; }
  void SetPasswordChar(wchar_t v);
  bool GetReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  Property<&TEdit::GetMaxLength, &TEdit::SetMaxLength> MaxLength{this};
  Property<&TEdit::GetPasswordChar, &TEdit::SetPasswordChar> PasswordChar{this};
  Property<&TEdit::GetReadOnly, &TEdit::SetReadOnly> ReadOnly{this};
  Property<&TEdit::GetBorderStyle, &TEdit::SetBorderStyle> BorderStyle{this};
  void SelectAll();
  // Goes through SetText, so OnChange runs as it does for any other new text.
  void Clear() { SetText(L""); }
  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void InitHandle() override;
  void SaveHandleState() override;
  bool CommandNotify(WORD code) override;
  void TextChanged() override;
  virtual void Change();

 private:
  // 0 leaves the edit control's own default limit in place. Negative values are raised to 0.
  int maxLength_ = 0;
  // 0 means plain text. A nonzero character masks what the user types.
  wchar_t passwordChar_ = 0;
  bool readOnly_ = false;
  TBorderStyle borderStyle_ = bsSingle;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  // Clicking sets the form's ModalResult to this when it is not mrNone.
  int ModalResult = 0;
  bool GetDefault() const { return default_; }
  void SetDefault(bool v);
  Property<&TButton::GetDefault, &TButton::SetDefault> Default{this};
  bool Cancel = false;
  void Click() override;

 protected:
  void CreateParams(TCreateParams& params) override;
  bool CommandNotify(WORD code) override;

 private:
  bool default_ = false;
};

// Check box and radio button: setting Checked from code runs OnClick as a
// user's click does (a radio's only when it was not checked).
class TButtonControl : public TWinControl {
 public:
  TButtonControl(TComponent* AOwner, DWORD buttonStyle);
  bool GetChecked() const { return checked_; }
  // Each subclass decides which events a change runs.
  virtual void SetChecked(bool v) = 0;
  Property<&TButtonControl::GetChecked, &TButtonControl::SetChecked> Checked{this};

 protected:
  void CreateParams(TCreateParams& params) override;
  bool CommandNotify(WORD code) override;
  void InitHandle() override;
  void PushCheck();
  // The stored check state, which PushCheck sends to the window whenever it exists.
  bool checked_ = false;

 private:
  // Given at construction and used only in CreateParams.
  DWORD buttonStyle_;
};

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  void SetChecked(bool v) override;
};

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  void SetChecked(bool v) override;
};

// A framed group with a caption; a parent for other controls.
class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* AOwner);

 protected:
  void Paint() override;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
// Bit flags that DrawItem ORs together into a TOwnerDrawState.
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odDisabled = 2, odFocused = 4, odComboBoxEdit = 8 };
using TOwnerDrawState = unsigned;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  TComboBoxStyle GetStyle() const { return style_; }
  void SetStyle(TComboBoxStyle v);
  Property<&TComboBox::GetStyle, &TComboBox::SetStyle> Style{this};
  TStrings* GetItems() const { return items_.get(); }
  // Changes made through Items reach the window, or the stored index, through ItemsChanged.
  ReadOnlyProperty<&TComboBox::GetItems> Items{this};
  // Selecting from code runs no event.
  int GetItemIndex() const;
  void SetItemIndex(int v);
  Property<&TComboBox::GetItemIndex, &TComboBox::SetItemIndex> ItemIndex{this};
  int GetItemHeight() const { return itemHeight_; }
  void SetItemHeight(int v);
  Property<&TComboBox::GetItemHeight, &TComboBox::SetItemHeight> ItemHeight{this};
  // Rows of room that WindowHeight leaves for the open list. Values below 1 count as 1.
  int DropDownCount = 8;
  std::wstring GetText() const;
  ReadOnlyProperty<&TComboBox::GetText> Text{this};
  // The canvas that OnDrawItem draws on.
  TCanvas* GetCanvas() const { return canvas_.get(); }
  ReadOnlyProperty<&TComboBox::GetCanvas> Canvas{this};

  // OnChange runs for typed text, and for a selection when OnSelect is unset. OnSelect runs only
  // for a user's selection.
  TNotifyEvent OnChange, OnSelect, OnDropDown, OnCloseUp;
  // When set, it draws the whole item. Otherwise DrawItem fills the row and draws the entry's
  // text.
  TDrawItemEvent OnDrawItem;

 protected:
  void CreateParams(TCreateParams& params) override;
  int WindowHeight(int height) const override;
  void InitHandle() override;
  void SaveHandleState() override;
  bool CommandNotify(WORD code) override;
  bool DrawItem(DRAWITEMSTRUCT* dis) override;
  bool MeasureItem(MEASUREITEMSTRUCT* mis) override;

 private:
  void ItemsChanged(TStringList::Change change, int index);
  void PushItemHeight();
  std::unique_ptr<TStringList> items_;
  std::unique_ptr<TCanvas> canvas_;
  TComboBoxStyle style_ = csDropDown;
  // -1 means no selection. The value is the authority only while no window exists.
  int itemIndex_ = -1;
  // The setter keeps it at least 1. The window gets it only for the owner-drawn styles.
  int itemHeight_ = 16;
};

enum TScrollBarKind { sbHorizontal, sbVertical };
// The values follow the order of the SB_ scroll codes, because ScrollNotify casts LOWORD(wParam)
// straight to this type.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// The platform's scroll bar control. Range, page and position go to the
// window as SBM_SETSCROLLINFO, so a derived class that answers that message
// itself keeps them; the scroll messages its parent receives are reflected
// back and move the position by SmallChange / LargeChange.
class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* AOwner);
  TScrollBarKind GetKind() const { return kind_; }
  void SetKind(TScrollBarKind v);
  int GetMin() const { return min_; }
  // Min, Max and Position all go through SetParams, so the clamping and OnChange apply to each of
  // them.
  void SetMin(int v) { SetParams(position_, v, max_); }
  int GetMax() const { return max_; }
  void SetMax(int v) { SetParams(position_, min_, v); }
  int GetPosition() const { return position_; }
  void SetPosition(int v) { SetParams(v, min_, max_); }
  int GetPageSize() const { return pageSize_; }
  void SetPageSize(int v);
  int GetSmallChange() const { return smallChange_; }
  // The step for the line codes; ScrollNotify is its only reader.
  void SetSmallChange(int v) { smallChange_ = v; }
  int GetLargeChange() const { return largeChange_; }
  // The step for the page codes; ScrollNotify is its only reader.
  void SetLargeChange(int v) { largeChange_ = v; }
  Property<&TScrollBar::GetKind, &TScrollBar::SetKind> Kind{this};
  Property<&TScrollBar::GetMin, &TScrollBar::SetMin> Min{this};
  Property<&TScrollBar::GetMax, &TScrollBar::SetMax> Max{this};
  Property<&TScrollBar::GetPosition, &TScrollBar::SetPosition> Position{this};
  Property<&TScrollBar::GetPageSize, &TScrollBar::SetPageSize> PageSize{this};
  Property<&TScrollBar::GetSmallChange, &TScrollBar::SetSmallChange> SmallChange{this};
  Property<&TScrollBar::GetLargeChange, &TScrollBar::SetLargeChange> LargeChange{this};
  // Position kept within Min..Max (a maximum below the minimum is raised to it).
  void SetParams(int position, int min, int max);
  // Runs only when the position really changes, whether that comes from code or from the user.
  TNotifyEvent OnChange;
  // Runs before the position is applied and may change ScrollPos. SetParams still clamps that
  // value to Min..Max.
  TScrollEvent OnScroll;

 protected:
  void CreateParams(TCreateParams& params) override;
  void InitHandle() override;
  bool ScrollNotify(UINT msg, WPARAM wp) override;
  virtual void Change();
  virtual void Scroll(TScrollCode code, int& pos);
  void PushScrollInfo(UINT mask);
  // Takes values the window already holds: nothing is sent, no event runs.
  void AssignParams(int position, int min, int max, int pageSize);

 private:
  TScrollBarKind kind_ = sbHorizontal;
  // A page size of 0 or 1 lets the position reach max; a larger page stops user scrolling at max -
  // page + 1.
  int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
  int smallChange_ = 1, largeChange_ = 1;
};

}  // namespace vcl
