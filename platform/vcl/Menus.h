// Menu items and popup menus. Captions are shown as given: the layer never
// adds hot keys of its own (AutoHotkeys is kept for the windows' settings).
#pragma once

#include "Controls.h"

namespace vcl {

enum TMenuAutoFlag { maAutomatic, maManual, maParent };

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  std::wstring Caption;
  std::wstring Hint;
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  bool RadioItem = false;
  TMenuAutoFlag AutoHotkeys = maParent;
  TNotifyEvent OnClick;

  // Sub-items; an added item is removed from its former parent first.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  void Delete(int index);
  void Clear();  // frees the sub-items
  int GetCount() const { return static_cast<int>(items_.size()); }
  ReadOnlyProperty<&TMenuItem::GetCount> Count{this};
  TMenuItem* Items(int i) const { return items_.at(static_cast<size_t>(i)); }
  TMenuItem* operator[](int i) const { return Items(i); }
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* GetParent() const { return parent_; }
  virtual void Click();

 private:
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  TMenuItem* GetItems() const { return items_; }
  ReadOnlyProperty<&TPopupMenu::GetItems> Items{this};
  TMenuAutoFlag AutoHotkeys = maAutomatic;
  TNotifyEvent OnPopup;
  // Shows the menu at a screen point and runs the chosen item's OnClick.
  void Popup(int x, int y);
  // The menu as it would be shown (for inspection); the caller owns it.
  UniqueMenu BuildMenu(std::vector<TMenuItem*>& commands) const;

 private:
  TMenuItem* items_;
};

}  // namespace vcl
