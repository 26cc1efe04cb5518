/*
 * Keeps menu items in a parent-child tree and turns a popup's tree into a native menu when it is
 * shown. Insert and Remove keep each item's parent_ in step with its parent's items_, so an item
 * sits in at most one list. Popup calls OnPopup and builds a fresh native menu through Fill, which
 * numbers each leaf item by its position in a vector plus one. It then tracks the menu modally
 * and, after destroying it, calls Click on the chosen item.
 */
#include "Menus.h"

#include <algorithm>
#include <stdexcept>

#include "ControlsInternal.h"
#include "Forms.h"

namespace vcl {

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  while (!items_.empty()) Remove(items_.back());
  if (parent_) parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(GetCount(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) throw std::invalid_argument("menu item cannot be inserted here");
  // Detaching first keeps an item out of two lists at once. An out-of-range index is clamped, so
  // -1 inserts first and any index past the end appends.
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, GetCount());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= GetCount()) throw std::out_of_range("menu index out of bounds");
  // Only detaches the item; unlike Clear, it does not free it.
  Remove(items_[static_cast<size_t>(index)]);
}

void TMenuItem::Clear() {
  while (!items_.empty()) {
    TMenuItem* item = items_.back();
    // Detaching before Free means the item's destructor finds no parent to remove itself from.
    Remove(item);
    item->Free();
  }
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) {}

namespace {
void Fill(HMENU menu, const TMenuItem* parent, std::vector<TMenuItem*>& commands) {
  for (int i = 0; i < parent->GetCount(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible) continue;
    UINT flags = MF_STRING | (item->Checked ? MF_CHECKED : 0) | (item->Enabled ? 0 : MF_GRAYED);
    // An item captioned "-" becomes a separator. An item with sub-items becomes a submenu filled
    // recursively, and only leaf items get command numbers.
    if (item->Caption == L"-") {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if (item->GetCount() > 0) {
      HMENU sub = CreatePopupMenu();
      Fill(sub, item, commands);
      AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item->Caption.c_str());  // owned by menu
    } else {
      commands.push_back(item);
      // The command number is the vector size after the push, 1 for the first leaf. So commands[id
      // - 1] is the item, and 0 stays free to mean nothing was chosen.
      AppendMenuW(menu, flags, commands.size(), item->Caption.c_str());
      if (item->Checked && item->RadioItem) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE;
        mii.fType = MFT_STRING | MFT_RADIOCHECK;
        // Addressed by command number, not by position, so the checked item shows a radio bullet
        // instead of a check mark.
        SetMenuItemInfoW(menu, static_cast<UINT>(commands.size()), FALSE, &mii);
      }
    }
  }
}
}  // namespace

UniqueMenu TPopupMenu::BuildMenu(std::vector<TMenuItem*>& commands) const {
  UniqueMenu menu(CreatePopupMenu());
  Fill(menu.get(), items_, commands);
  return menu;
}

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  std::vector<TMenuItem*> commands;
  UniqueMenu menu = BuildMenu(commands);
  HWND owner = GetActiveWindow();
  // A window of this layer becomes the owner; otherwise the main form does, if there is one. With
  // no owner the menu is not shown.
  if (!TWinControl::FromHandle(owner) && Application->MainForm) owner = Application->MainForm->Handle;
  if (!owner) return;
  // Bringing the owner to the foreground here, and posting WM_NULL after tracking, lets the menu
  // close when the user clicks elsewhere.
  SetForegroundWindow(owner);
  UINT chosen = static_cast<UINT>(TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                   x, y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  // The native menu is destroyed before the handler runs, so OnClick may change the items freely.
  // A returned 0, meaning cancelled, fails the range test.
  menu.reset();
  if (chosen >= 1 && chosen <= commands.size()) commands[chosen - 1]->Click();
}

}  // namespace vcl
