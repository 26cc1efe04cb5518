/*
 * Wraps the system list view, tab control, progress bar and track bar as controls that keep their
 * state in their own objects and copy it into the window whenever one exists. A list view's items
 * live in TListItems as owned objects, and its columns live in TListColumns. Rows go into the
 * window with callback text and images and the item's pointer as their lParam, so the window asks
 * for captions, sub-item texts and images through LVN_GETDISPINFOW in Notify. An item change
 * redraws its row through RefreshRow unless an update is being held. SaveHandleState copies the
 * window's selection, widths and tab index back into fields, and InitHandle replays columns, rows
 * and selection into a new window.
 */
#include "ComCtrls.h"

#include <algorithm>
#include <cstring>

#include "ControlsInternal.h"

namespace vcl {

// =========================================================================== TListItem
TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {
  // Any change to the sub-item list redraws this row, whatever its kind or index. It fires even
  // inside the string list's own BeginUpdate/EndUpdate, so only the view's update count can hold
  // it back.
  subItems_->OnItemChange = [this](TStringList::Change, int) { Changed(); };
}

// The item's view is the owner of its TListItems, so owner_ must never be null.
TListView* TListItem::ListView() const { return owner_->Owner(); }

void TListItem::SetCaption(const std::wstring& v) {
  caption_ = v;
  Changed();
}

void TListItem::SetImageIndex(int v) {
  imageIndex_ = v;
  Changed();
}

// RefreshRow does nothing without a window or while the view holds an update, so this is cheap
// before the window exists.
void TListItem::Changed() { ListView()->RefreshRow(this); }

int TListItem::GetIndex() const { return owner_->IndexOf(this); }

// Without a window the stored flag answers. With one, the window's row state answers, and an item
// not found in the list counts as unselected.
bool TListItem::GetSelected() const {
  TListView* lv = ListView();
  if (!lv->HandleAllocated()) return selected_;
  int i = GetIndex();
  return i >= 0 && (ListView_GetItemState(lv->Handle, i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void TListItem::SetSelected(bool v) {
  selected_ = v;
  TListView* lv = ListView();
  if (!lv->HandleAllocated()) {
    // Without a window, single-select mode is kept by hand: selecting one item clears every other
    // stored flag. Deselecting touches no other item.
    if (v && !lv->MultiSelect)
      for (auto& other : owner_->items_)
        if (other.get() != this) other->selected_ = false;
    return;
  }
  int i = GetIndex();
  if (i < 0) return;
  // Selecting also focuses the row. The mask names both bits, so deselecting clears focus too.
  UINT state = v ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
  ListView_SetItemState(lv->Handle, i, state, LVIS_SELECTED | LVIS_FOCUSED);
}

// =========================================================================== TListItems
TListItem* TListItems::Add() { return Insert(GetCount()); }

// An index equal to the count is allowed and appends; Add relies on this.
TListItem* TListItems::Insert(int index) {
  if (index < 0 || index > GetCount()) throw std::out_of_range("list index out of bounds");
  auto item = std::make_unique<TListItem>(this);
  TListItem* raw = item.get();
  items_.insert(items_.begin() + index, std::move(item));
  // Every entry from index on has moved one place, so its stored position must be renewed from
  // there.
  Renumber(static_cast<size_t>(index));
  // Without a window this does nothing; InitHandle inserts the row later.
  view_->InsertRow(index, raw);
  return raw;
}

void TListItems::Delete(int index) {
  if (index < 0 || index >= GetCount()) throw std::out_of_range("list index out of bounds");
  // The row leaves the window before the item is destroyed, so the window never keeps a pointer to
  // a freed item in a row's lParam.
  if (view_->HandleAllocated()) ListView_DeleteItem(view_->Handle, index);
  items_.erase(items_.begin() + index);
  Renumber(static_cast<size_t>(index));
}

void TListItems::Clear() {
  // As in Delete, the window's rows go first so that no row outlives its item.
  if (view_->HandleAllocated()) ListView_DeleteAllItems(view_->Handle);
  items_.clear();
  Renumber(0);
}

int TListItems::IndexOf(const TListItem* item) const {
  if (!item || item->owner_ != this) return -1;
  // Stored positions below numbered_ are trusted. A position at or past it, including a negative
  // one turned into a huge unsigned value, numbers every slot from numbered_ to the end. For
  // example, with numbered_ at 1 and four items, asking for an item stored as 3 numbers slots 1 to
  // 3 and then answers with its fresh position.
  if (static_cast<size_t>(item->index_) >= numbered_) {
    for (; numbered_ < items_.size(); ++numbered_) items_[numbered_]->index_ = static_cast<int>(numbered_);
  }
  const size_t i = static_cast<size_t>(item->index_);
  // The slot is checked against the pointer, so a stale position gives -1 rather than another
  // item's index.
  return i < items_.size() && items_[i].get() == item ? item->index_ : -1;
}

void TListItems::BeginUpdate() {
  // The counter lives on the view, so nested pairs stop drawing only at the first BeginUpdate.
  // RefreshRow reads the same counter.
  if (view_->updateCount_++ == 0 && view_->HandleAllocated()) SendMessageW(view_->Handle, WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored. Turning redraw back on does not
  // repaint by itself, hence the Invalidate.
  if (view_->updateCount_ > 0 && --view_->updateCount_ == 0 && view_->HandleAllocated()) {
    SendMessageW(view_->Handle, WM_SETREDRAW, TRUE, 0);
    view_->Invalidate();
  }
}

// =========================================================================== columns
int TListColumn::GetIndex() const {
  // The column's position is found by identity; a column no longer in the list gives -1.
  auto& list = view_->columns_->columns_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void TListColumn::SetCaption(const std::wstring& v) {
  caption_ = v;
  Push();
}

int TListColumn::GetWidth() const {
  // The window's width wins while it exists, since the user can resize columns there.
  if (view_->HandleAllocated()) return ListView_GetColumnWidth(view_->Handle, GetIndex());
  return width_;
}

void TListColumn::SetWidth(int v) {
  width_ = v;
  Push();
}

LVCOLUMNW TListColumn::WindowColumn() const {
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  // The text points into caption_, so the structure is good only until the caption changes; every
  // caller sends it at once.
  col.pszText = const_cast<wchar_t*>(caption_.c_str());
  col.cx = width_;
  // Any alignment other than centre or right-justify maps to left.
  col.fmt = Alignment == taCenter ? LVCFMT_CENTER : Alignment == taRightJustify ? LVCFMT_RIGHT : LVCFMT_LEFT;
  return col;
}

void TListColumn::Push() const {
  if (!view_->HandleAllocated()) return;
  LVCOLUMNW col = WindowColumn();
  // The mask covers text, width and format, so one message renews all three at the column's
  // current position.
  SendMessageW(view_->Handle, LVM_SETCOLUMNW, static_cast<WPARAM>(GetIndex()), reinterpret_cast<LPARAM>(&col));
}

TListColumn* TListColumns::Add() {
  columns_.push_back(std::make_unique<TListColumn>(view_));
  TListColumn* c = columns_.back().get();
  // The new column is last, so its window position is count - 1.
  view_->InsertColumn(GetCount() - 1, c);
  return c;
}

void TListColumns::Clear() {
  if (view_->HandleAllocated())
    while (ListView_DeleteColumn(view_->Handle, 0)) {
    }
  columns_.clear();
}

// =========================================================================== TListView
TListView::TListView(TComponent* AOwner)
    : TWinControl(AOwner),
      columns_(std::make_unique<TListColumns>(this)),
      items_(std::make_unique<TListItems>(this)),
      canvas_(std::make_unique<TCanvas>()) {
  width_ = 250;
  height_ = 150;
  color_ = clWindow;
  tabStop_ = true;
}

TListView::~TListView() {
  // The window goes first, so that it asks nothing of the items while they go.
  DestroyHandle();
  // The image list's handler captures this view, so it is detached before the view goes.
  if (smallImages_) smallImages_->OnChange = nullptr;
}

void TListView::CreateParams(TCreateParams& params) {
  // Shared image lists are not destroyed with the window; the TImageList keeps them.
  SystemClassParams(params, WC_LISTVIEWW, LVS_SHAREIMAGELISTS, WS_EX_CLIENTEDGE);
  switch (ViewStyle) {
    case vsIcon: params.Style |= LVS_ICON; break;
    case vsSmallIcon: params.Style |= LVS_SMALLICON; break;
    case vsList: params.Style |= LVS_LIST; break;
    case vsReport: params.Style |= LVS_REPORT; break;
  }
  // Each property is named for the opposite of its style, so each style is added when its property
  // is false.
  if (!ReadOnly) params.Style |= LVS_EDITLABELS;
  if (!MultiSelect) params.Style |= LVS_SINGLESEL;
  if (!HideSelection) params.Style |= LVS_SHOWSELALWAYS;
  if (!ShowColumnHeaders) params.Style |= LVS_NOCOLUMNHEADER;
}

void TListView::InitHandle() {
  TWinControl::InitHandle();
  HWND h = Handle;
  // Extended styles can only be set by message after creation. The info-tip style makes the window
  // send LVN_GETINFOTIPW, which Notify answers.
  DWORD ex = LVS_EX_INFOTIP | (RowSelect ? LVS_EX_FULLROWSELECT : 0) | (GridLines ? LVS_EX_GRIDLINES : 0);
  ListView_SetExtendedListViewStyle(h, ex);
  COLORREF back = ColorToRGB(GetColor());
  ListView_SetBkColor(h, back);
  ListView_SetTextBkColor(h, back);
  ListView_SetTextColor(h, ColorToRGB(font_->Color));
  PushImageList();
  // Columns go in before rows, so InsertRow's callback texts for sub-items find their columns in
  // the window.
  for (int i = 0; i < columns_->GetCount(); ++i) InsertColumn(i, columns_->Items(i));
  for (int i = 0; i < items_->GetCount(); ++i) {
    TListItem* item = items_->Item(i);
    InsertRow(i, item);
    // Selection is replayed from the flag that SaveHandleState or SetSelected stored without a
    // window.
    if (item->selected_) item->SetSelected(true);
  }
}

void TListView::SaveHandleState() {
  // This must run while the window still exists, because GetSelected and GetWidth read it then.
  for (auto& item : items_->items_) item->selected_ = item->GetSelected();
  for (auto& col : columns_->columns_) col->width_ = col->GetWidth();
}

void TListView::InsertColumn(int index, TListColumn* column) {
  if (!HandleAllocated()) return;
  LVCOLUMNW col = column->WindowColumn();
  col.mask |= LVCF_SUBITEM;
  // Column n shows sub-item n. Notify maps sub-item 0 to the caption and n to sub-item text n - 1.
  col.iSubItem = index;
  SendMessageW(Handle, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
  // Texts of the new column come from the items too.
  if (index > 0)
    for (int i = 0; i < items_->GetCount(); ++i) ListView_SetItemText(Handle, i, index, LPSTR_TEXTCALLBACKW);
}

void TListView::InsertRow(int index, TListItem* item) {
  if (!HandleAllocated()) return;
  LVITEMW lvi{};
  lvi.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  lvi.iItem = index;
  // Text and image are callbacks and lParam holds the item, so notifications reach the item
  // without a lookup by index.
  lvi.pszText = LPSTR_TEXTCALLBACKW;
  lvi.iImage = I_IMAGECALLBACK;
  lvi.lParam = reinterpret_cast<LPARAM>(item);
  int at = static_cast<int>(SendMessageW(Handle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lvi)));
  // Column 0 already uses callback text; the other columns are set at the position the window
  // reports for the new row.
  for (int c = 1; c < columns_->GetCount(); ++c) ListView_SetItemText(Handle, at, c, LPSTR_TEXTCALLBACKW);
}

void TListView::RefreshRow(const TListItem* item) {
  // While drawing is held, EndUpdate redraws the whole list once.
  if (!HandleAllocated() || updateCount_ > 0) return;
  // The window redraws by position, so the item's index is needed.
  int i = items_->IndexOf(item);
  if (i >= 0) ListView_RedrawItems(Handle, i, i);
}

void TListView::SetSmallImages(TImageList* v) {
  // One image list feeds one view's handler: setting it replaces any earlier handler, and the
  // previous list stops refreshing this view.
  if (smallImages_) smallImages_->OnChange = nullptr;
  smallImages_ = v;
  if (v) v->OnChange = [this](TObject*) { PushImageList(); };
  PushImageList();
}

void TListView::PushImageList() {
  // A null image list removes the small image list from the window.
  if (HandleAllocated()) ListView_SetImageList(Handle, smallImages_ ? smallImages_->Handle.Get() : nullptr, LVSIL_SMALL);
}

TListItem* TListView::GetSelected() const {
  // Without a window, the first item with a stored flag, in list order, is the answer.
  if (!HandleAllocated()) {
    for (auto& item : items_->items_)
      if (item->selected_) return item.get();
    return nullptr;
  }
  int i = ListView_GetNextItem(Handle, -1, LVNI_SELECTED);
  return i >= 0 && i < items_->GetCount() ? items_->Item(i) : nullptr;
}

void TListView::SetSelected(TListItem* item) {
  if (HandleAllocated()) {
    // The window names its selected rows: asking every row would cost a
    // message per row.
    std::vector<TListItem*> selected;
    for (int i = ListView_GetNextItem(Handle, -1, LVNI_SELECTED); i >= 0 && i < items_->GetCount();
         i = ListView_GetNextItem(Handle, i, LVNI_SELECTED))
      selected.push_back(items_->Item(i));
    // Rows are gathered before any is cleared, so clearing states cannot disturb the walk through
    // the window's selected rows.
    for (TListItem* other : selected)
      if (other != item) other->SetSelected(false);
  } else {
    for (auto& other : items_->items_)
      if (other.get() != item && other->selected_) other->SetSelected(false);
  }
  // A null item leaves nothing selected.
  if (item) item->SetSelected(true);
}

int TListView::GetItemIndex() const {
  TListItem* item = GetSelected();
  return item ? item->GetIndex() : -1;
}

// An index out of range, such as -1, clears the selection.
void TListView::SetItemIndex(int v) { SetSelected(v >= 0 && v < items_->GetCount() ? items_->Item(v) : nullptr); }

namespace {
// Bottom-up merge sort: stable, and safe with comparisons that never say
// "equal" or contradict themselves (each step only picks one of two heads).
void MergeSort(std::vector<std::unique_ptr<TListItem>>& list, const TListCompare& compare) {
  // Each pass merges pairs of runs of the current width from list into other and then swaps the
  // two. A lone tail run is copied as it stands. With 5 items the widths are 1, 2 and 4, and the
  // last pass merges [0,4) with [4,5).
  std::vector<std::unique_ptr<TListItem>> other(list.size());
  for (size_t width = 1; width < list.size(); width *= 2) {
    for (size_t left = 0; left < list.size(); left += 2 * width) {
      const size_t middle = std::min(left + width, list.size()), right = std::min(left + 2 * width, list.size());
      // Ties take the left run's head, because b is taken only when compare(b, a) is negative;
      // this keeps the sort stable.
      size_t a = left, b = middle, out = left;
      while (a < middle && b < right) other[out++] = std::move(compare(list[b].get(), list[a].get()) < 0 ? list[b++] : list[a++]);
      while (a < middle) other[out++] = std::move(list[a++]);
      while (b < right) other[out++] = std::move(list[b++]);
    }
    list.swap(other);
  }
}

// The window hands over each row's lParam, which is its item, and rows are ordered by the items'
// new positions.
int CALLBACK CompareByPlace(LPARAM a, LPARAM b, LPARAM) {
  const int x = reinterpret_cast<const TListItem*>(a)->GetIndex(), y = reinterpret_cast<const TListItem*>(b)->GetIndex();
  return x < y ? -1 : (x > y ? 1 : 0);
}
}  // namespace

void TListView::CustomSort(const TListCompare& compare) {
  // The items are sorted here; the window then follows their new places, one
  // message for all rows (asking it afterwards for each row's item would cost
  // a message per row).
  // A failing comparison counts as "equal": no item may be lost half way.
  MergeSort(items_->items_, [&compare](TListItem* a, TListItem* b) {
    try {
      return compare(a, b);
    } catch (...) {
      ReportCallbackException(L"a list comparison");
      return 0;
    }
  });
  // Every position has changed, so numbering restarts at 0 before CompareByPlace asks for
  // positions.
  items_->Renumber(0);
  if (HandleAllocated()) ListView_SortItems(Handle, &CompareByPlace, 0);
}

TListItem* TListView::GetItemAt(int x, int y) const {
  if (!HandleAllocated()) return nullptr;
  LVHITTESTINFO hit{};
  hit.pt = POINT{x, y};
  // The window gives -1 for a point off every row; the range check maps that to null.
  int i = ListView_HitTest(Handle, &hit);
  return i >= 0 && i < items_->GetCount() ? items_->Item(i) : nullptr;
}

// code is passed to the window as the kind of rectangle wanted. Without a window, or for an item
// not in the list, the rectangle stays empty.
TRect TListView::SubItemRect(const TListItem* item, int subItem, int code) const {
  RECT r{};
  int i = items_->IndexOf(item);
  if (HandleAllocated() && i >= 0) ListView_GetSubItemRect(Handle, i, subItem, code, &r);
  return TRect(r);
}

bool TListView::CustomDraw(NMLVCUSTOMDRAW* cd, LRESULT& result) {
  // At item stages this holds the row's lParam, which is its item. At other stages it may be null,
  // and the handlers are skipped for a null item.
  auto* item = reinterpret_cast<TListItem*>(cd->nmcd.lItemlParam);
  TCustomDrawState state = 0;
  if (cd->nmcd.uItemState & CDIS_SELECTED) state |= cdsSelected;
  if (cd->nmcd.uItemState & CDIS_FOCUS) state |= cdsFocused;
  if (cd->nmcd.uItemState & CDIS_HOT) state |= cdsHot;
  if (cd->nmcd.uItemState & CDIS_DISABLED) state |= cdsDisabled;
  // The canvas borrows the stage's device context with the control's font and background only
  // while the handler runs, and is detached afterwards.
  auto run = [&](auto&& handler) {
    canvas_->Handle = cd->nmcd.hdc;
    canvas_->Font->Assign(font_.get());
    canvas_->Brush->Color = GetColor();
    canvas_->Brush->Style = bsSolid;
    bool defaultDraw = true;
    handler(defaultDraw);
    canvas_->Handle = nullptr;
    return defaultDraw;
  };
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Per-item notifications are asked for only when some handler wants them.
      result = (OnCustomDrawItem || OnCustomDrawSubItem) ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
      return true;
    case CDDS_ITEMPREPAINT: {
      bool def = true;
      if (OnCustomDrawItem && item)
        def = run([&](bool& d) { OnCustomDrawItem(this, item, state, d); });
      // A handler that turns off default drawing skips the whole row; otherwise sub-item stages
      // are asked for only when their handler exists.
      result = !def ? CDRF_SKIPDEFAULT : (OnCustomDrawSubItem ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT);
      return true;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      bool def = true;
      if (OnCustomDrawSubItem && item)
        def = run([&](bool& d) { OnCustomDrawSubItem(this, item, cd->iSubItem, state, d); });
      result = def ? CDRF_DODEFAULT : CDRF_SKIPDEFAULT;
      return true;
    }
    default:
      result = CDRF_DODEFAULT;
      return true;
  }
}

bool TListView::Notify(NMHDR* header, LRESULT& result) {
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
      auto* item = reinterpret_cast<TListItem*>(info->item.lParam);
      // A row without an item pointer falls back to its position, and a position out of range
      // leaves the request unanswered.
      if (!item) {
        int i = info->item.iItem;
        if (i < 0 || i >= items_->GetCount()) return true;
        item = items_->Item(i);
      }
      if (info->item.mask & LVIF_TEXT) {
        std::wstring text;
        int sub = info->item.iSubItem;
        if (sub == 0) {
          text = item->caption_;
        } else if (sub - 1 < item->subItems_->Count()) {
          text = item->subItems_->Strings(sub - 1);
        }
        // lstrcpynW cuts the text to the buffer size, terminator included.
        if (info->item.pszText && info->item.cchTextMax > 0) lstrcpynW(info->item.pszText, text.c_str(), info->item.cchTextMax);
      }
      if (info->item.mask & LVIF_IMAGE) info->item.iImage = item->imageIndex_;
      return true;
    }
    case NM_CUSTOMDRAW:
      return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header), result);
    case LVN_GETINFOTIPW: {
      auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
      // Without a handler or with a bad row the notification is left unhandled.
      if (!OnInfoTip || tip->iItem < 0 || tip->iItem >= items_->GetCount()) return false;
      std::wstring text;
      OnInfoTip(this, items_->Item(tip->iItem), text);
      if (tip->pszText && tip->cchTextMax > 0) lstrcpynW(tip->pszText, text.c_str(), tip->cchTextMax);
      return true;
    }
    case LVN_COLUMNCLICK: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
      if (OnColumnClick && nm->iSubItem >= 0 && nm->iSubItem < columns_->GetCount())
        OnColumnClick(this, columns_->Items(nm->iSubItem));
      return true;
    }
    case LVN_ITEMCHANGED: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
      // The XOR picks out a flip of the selected bit, so the handler runs for selection and for
      // deselection with the new state.
      if (OnSelectItem && (nm->uChanged & LVIF_STATE) && ((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED) &&
          nm->iItem >= 0 && nm->iItem < items_->GetCount())
        OnSelectItem(this, items_->Item(nm->iItem), (nm->uNewState & LVIS_SELECTED) != 0);
      return true;
    }
    case NM_CLICK:
      Click();
      return true;
    case NM_DBLCLK:
      DblClick();
      return true;
    default: return false;
  }
}

// =========================================================================== TTabControl
TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner), tabs_(std::make_unique<TStringList>()) {
  width_ = 289;
  height_ = 193;
  tabStop_ = true;
  // Any change to the tab texts rebuilds every tab.
  tabs_->OnItemChange = [this](TStringList::Change, int) { TabsChanged(); };
}

// The handler is dropped before members go, so nothing the list does while it is destroyed calls
// back into this control.
TTabControl::~TTabControl() { tabs_->OnItemChange = nullptr; }

void TTabControl::CreateParams(TCreateParams& params) {
  // WS_EX_CONTROLPARENT lets dialog keyboard navigation enter controls placed on the tab row.
  SystemClassParams(params, WC_TABCONTROLW, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

void TTabControl::InitHandle() {
  TWinControl::InitHandle();
  TabsChanged();
}

// This reads the window, so it must run while a handle exists.
void TTabControl::SaveHandleState() { tabIndex_ = TabCtrl_GetCurSel(Handle); }

void TTabControl::TabsChanged() {
  int count = tabs_->Count();
  // Examples: 3 tabs and index 5 give 2; no tabs give -1; 2 tabs and index -1 give 0.
  if (tabIndex_ >= count) tabIndex_ = count > 0 ? count - 1 : -1;
  if (count > 0 && tabIndex_ < 0) tabIndex_ = 0;
  if (!HandleAllocated()) return;
  HWND h = Handle;
  int keep = TabCtrl_GetCurSel(h);
  // A selection in the window wins, cut to the new count: 4 with 3 tabs gives 2, and any selection
  // with no tabs gives -1.
  if (keep >= 0) tabIndex_ = std::min(keep, count - 1);
  TabCtrl_DeleteAllItems(h);
  for (int i = 0; i < count; ++i) {
    std::wstring caption = tabs_->Strings(i);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // caption stays alive until the insert message returns.
    item.pszText = caption.data();
    SendMessageW(h, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  TabCtrl_SetCurSel(h, tabIndex_);
}

int TTabControl::GetTabIndex() const { return HandleAllocated() ? TabCtrl_GetCurSel(Handle) : tabIndex_; }

void TTabControl::SetTabIndex(int v) {
  // Unlike TabsChanged, an out-of-range value becomes -1, meaning no tab, rather than being
  // clamped.
  if (v < -1 || v >= tabs_->Count()) v = -1;
  tabIndex_ = v;
  if (HandleAllocated()) TabCtrl_SetCurSel(Handle, v);
}

bool TTabControl::Notify(NMHDR* header, LRESULT& result) {
  if (header->code == TCN_SELCHANGE) {
    // The stored index follows the user's choice before OnChange runs.
    tabIndex_ = TabCtrl_GetCurSel(Handle);
    if (OnChange) OnChange(this);
    result = 0;
    return true;
  }
  return false;
}

// =========================================================================== TProgressBar
TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 150;
  height_ = 17;
}

void TProgressBar::CreateParams(TCreateParams& params) {
  SystemClassParams(params, PROGRESS_CLASSW, PBS_SMOOTH);
}

void TProgressBar::InitHandle() {
  TWinControl::InitHandle();
  Push();
}

void TProgressBar::SetPosition(int v) {
  // Using max(min_, max_) keeps std::clamp's bounds in order when max_ is below min_. For example,
  // min 10, max 5 and v 7 give 10.
  position_ = std::clamp(v, min_, std::max(min_, max_));
  Push();
}

void TProgressBar::Push() {
  if (!HandleAllocated()) return;
  // The range is sent before the position so that the position fits it.
  SendMessageW(Handle, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
  SendMessageW(Handle, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

// =========================================================================== TTrackBar
TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  width_ = 150;
  height_ = 45;
}

void TTrackBar::CreateParams(TCreateParams& params) {
  // Orientation is read only when the window is created.
  SystemClassParams(params, TRACKBAR_CLASSW, Orientation == trVertical ? TBS_VERT : TBS_HORZ);
}

void TTrackBar::InitHandle() {
  TWinControl::InitHandle();
  Push();
}

void TTrackBar::SetPosition(int v) {
  v = std::clamp(v, min_, std::max(min_, max_));
  // Clamping comes first, so OnChange runs only when the clamped value actually differs.
  if (v == position_) return;
  position_ = v;
  Push();
  if (OnChange) OnChange(this);
}

void TTrackBar::Push() {
  if (!HandleAllocated()) return;
  // Range changes ask for no redraw; the position message redraws once for all three.
  SendMessageW(Handle, TBM_SETRANGEMIN, FALSE, min_);
  SendMessageW(Handle, TBM_SETRANGEMAX, FALSE, max_);
  SendMessageW(Handle, TBM_SETPOS, TRUE, position_);
}

}  // namespace vcl
