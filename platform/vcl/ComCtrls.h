// Common controls: list view (report view), tab row and progress bar.
#pragma once

#include <algorithm>

#include "StdCtrls.h"

namespace vcl {

class TListView;
class TListItems;

class TListItem {
 public:
  explicit TListItem(TListItems* owner);
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  std::wstring GetCaption() const { return caption_; }
  void SetCaption(const std::wstring& v);
  int GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);
  bool GetSelected() const;
  void SetSelected(bool v);
  Property<&TListItem::GetCaption, &TListItem::SetCaption> Caption{this};
  Property<&TListItem::GetImageIndex, &TListItem::SetImageIndex> ImageIndex{this};
  Property<&TListItem::GetSelected, &TListItem::SetSelected> Selected{this};
  // The texts of columns 1, 2, ...; kept also beyond the last column.
  TStrings* GetSubItems() const { return subItems_.get(); }
  ReadOnlyProperty<&TListItem::GetSubItems> SubItems{this};
  int GetIndex() const;
  ReadOnlyProperty<&TListItem::GetIndex> Index{this};
  TListView* ListView() const;
  void* Data = nullptr;

 private:
  friend class TListItems;
  friend class TListView;
  void Changed();
  TListItems* owner_;
  std::wstring caption_;
  int imageIndex_ = -1;
  bool selected_ = false;  // while the list view has no window
  std::unique_ptr<TStringList> subItems_;
  mutable int index_ = -1;  // the row's place, while the owner counts it valid
};

class TListItems {
 public:
  explicit TListItems(TListView* view) : view_(view) {}
  TListItem* Add();
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  int GetCount() const { return static_cast<int>(items_.size()); }
  ReadOnlyProperty<&TListItems::GetCount> Count{this};
  TListItem* Item(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
  TListItem* operator[](int i) const { return Item(i); }
  // The row of an item of this list (-1 for nullptr or another list's item).
  int IndexOf(const TListItem* item) const;
  TListView* Owner() const { return view_; }
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TListView;
  friend class TListItem;
  // Rows from `from` on have moved: their places are counted again when asked.
  void Renumber(size_t from) const { numbered_ = std::min(numbered_, from); }
  TListView* view_;
  std::vector<std::unique_ptr<TListItem>> items_;
  // Items below this position know their place (index_); finding a row's
  // place is then a look-up, not a walk over ten thousand rows.
  mutable size_t numbered_ = 0;
};

class TListColumn {
 public:
  TListColumn(TListView* view) : view_(view) {}
  TListColumn(const TListColumn&) = delete;
  TListColumn& operator=(const TListColumn&) = delete;
  std::wstring GetCaption() const { return caption_; }
  void SetCaption(const std::wstring& v);
  int GetWidth() const;
  void SetWidth(int v);
  Property<&TListColumn::GetCaption, &TListColumn::SetCaption> Caption{this};
  Property<&TListColumn::GetWidth, &TListColumn::SetWidth> Width{this};
  TAlignment Alignment = taLeftJustify;
  int GetIndex() const;
  ReadOnlyProperty<&TListColumn::GetIndex> Index{this};

 private:
  friend class TListView;
  // Caption, width and alignment as the window takes them.
  LVCOLUMNW WindowColumn() const;
  void Push() const;
  TListView* view_;
  std::wstring caption_;
  int width_ = 50;
};

class TListColumns {
 public:
  explicit TListColumns(TListView* view) : view_(view) {}
  TListColumn* Add();
  void Clear();
  int GetCount() const { return static_cast<int>(columns_.size()); }
  ReadOnlyProperty<&TListColumns::GetCount> Count{this};
  TListColumn* Items(int i) const { return columns_.at(static_cast<size_t>(i)).get(); }
  TListColumn* operator[](int i) const { return Items(i); }

 private:
  friend class TListView;
  friend class TListColumn;
  TListView* view_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TCustomDrawStateFlag : unsigned { cdsSelected = 1, cdsGrayed = 2, cdsDisabled = 4, cdsFocused = 16, cdsHot = 64 };
using TCustomDrawState = unsigned;
using TLVCustomDrawSubItemEvent =
    std::function<void(TObject* Sender, TListItem* Item, int SubItem, TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent =
    std::function<void(TObject* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVInfoTipEvent = std::function<void(TObject* Sender, TListItem* Item, std::wstring& InfoTip)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
// Negative when a goes before b, positive when after.
using TListCompare = std::function<int(TListItem* a, TListItem* b)>;

class TListView : public TWinControl {
 public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;

  TListColumns* GetColumns() const { return columns_.get(); }
  TListItems* GetItems() const { return items_.get(); }
  ReadOnlyProperty<&TListView::GetColumns> Columns{this};
  ReadOnlyProperty<&TListView::GetItems> Items{this};
  TImageList* GetSmallImages() const { return smallImages_; }
  void SetSmallImages(TImageList* v);
  Property<&TListView::GetSmallImages, &TListView::SetSmallImages> SmallImages{this};
  TListItem* GetSelected() const;
  void SetSelected(TListItem* item);
  Property<&TListView::GetSelected, &TListView::SetSelected> Selected{this};
  int GetItemIndex() const;
  void SetItemIndex(int v);
  Property<&TListView::GetItemIndex, &TListView::SetItemIndex> ItemIndex{this};

  // Window styles: set them before the window is made (or it is remade).
  TViewStyle ViewStyle = vsReport;
  bool RowSelect = false;
  bool ReadOnly = true;
  bool MultiSelect = false;
  bool HideSelection = true;
  bool ShowColumnHeaders = true;
  bool GridLines = false;

  // Sorts the rows with the comparison; the window's order and Items follow.
  void CustomSort(const TListCompare& compare);
  // The item under a client point, or nullptr.
  TListItem* GetItemAt(int x, int y) const;
  // A cell's rectangle: LVIR_BOUNDS, LVIR_ICON or LVIR_LABEL.
  TRect SubItemRect(const TListItem* item, int subItem, int code = LVIR_LABEL) const;
  TCanvas* GetCanvas() const { return canvas_.get(); }
  ReadOnlyProperty<&TListView::GetCanvas> Canvas{this};

  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem;
  TLVColumnClickEvent OnColumnClick;
  TLVInfoTipEvent OnInfoTip;
  TLVSelectItemEvent OnSelectItem;

 protected:
  void CreateParams(TCreateParams& params) override;
  void InitHandle() override;
  void SaveHandleState() override;
  bool Notify(NMHDR* header, LRESULT& result) override;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  void InsertRow(int index, TListItem* item);
  void InsertColumn(int index, TListColumn* column);
  void RefreshRow(const TListItem* item);
  void PushImageList();
  bool CustomDraw(NMLVCUSTOMDRAW* cd, LRESULT& result);
  std::unique_ptr<TListColumns> columns_;
  std::unique_ptr<TListItems> items_;
  std::unique_ptr<TCanvas> canvas_;
  TImageList* smallImages_ = nullptr;
  int updateCount_ = 0;
};

// A row of tabs; TabIndex set from code runs no event, a click runs OnChange.
class TTabControl : public TWinControl {
 public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;
  TStrings* GetTabs() const { return tabs_.get(); }
  ReadOnlyProperty<&TTabControl::GetTabs> Tabs{this};
  int GetTabIndex() const;
  void SetTabIndex(int v);
  Property<&TTabControl::GetTabIndex, &TTabControl::SetTabIndex> TabIndex{this};
  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void InitHandle() override;
  void SaveHandleState() override;
  bool Notify(NMHDR* header, LRESULT& result) override;

 private:
  void TabsChanged();
  std::unique_ptr<TStringList> tabs_;
  int tabIndex_ = -1;
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* AOwner);
  int GetMin() const { return min_; }
  void SetMin(int v) { min_ = v; Push(); }
  int GetMax() const { return max_; }
  void SetMax(int v) { max_ = v; Push(); }
  int GetPosition() const { return position_; }
  void SetPosition(int v);
  Property<&TProgressBar::GetMin, &TProgressBar::SetMin> Min{this};
  Property<&TProgressBar::GetMax, &TProgressBar::SetMax> Max{this};
  Property<&TProgressBar::GetPosition, &TProgressBar::SetPosition> Position{this};

 protected:
  void CreateParams(TCreateParams& params) override;
  void InitHandle() override;

 private:
  void Push();
  int min_ = 0, max_ = 100, position_ = 0;
};

// A track bar holding a position within Min..Max; setting the position (from
// code too) fires OnChange when it changes. The user's moves of a shown one
// are not read back.
enum TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* AOwner);
  int GetMin() const { return min_; }
  void SetMin(int v) { min_ = v; SetPosition(position_); Push(); }
  int GetMax() const { return max_; }
  void SetMax(int v) { max_ = v; SetPosition(position_); Push(); }
  int GetPosition() const { return position_; }
  void SetPosition(int v);
  Property<&TTrackBar::GetMin, &TTrackBar::SetMin> Min{this};
  Property<&TTrackBar::GetMax, &TTrackBar::SetMax> Max{this};
  Property<&TTrackBar::GetPosition, &TTrackBar::SetPosition> Position{this};
  TTrackBarOrientation Orientation = trHorizontal;
  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& params) override;
  void InitHandle() override;

 private:
  void Push();
  int min_ = 0, max_ = 10, position_ = 0;
};

}  // namespace vcl
