/*
 * Out-of-line members of the object base classes. TPersistent::Assign refuses every source.
 * TComponent keeps a two-way owner tree, in which each owned component records its owner and
 * appears in that owner's list.
 */
#include "VclCore.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "Helpers.h"

namespace vcl {

void TPersistent::Assign(const TPersistent* source) {
  (void)source;
  throw std::invalid_argument("object cannot be assigned from this source");
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Each owned component's Free deletes it, and its destructor calls RemoveComponent on this
  // owner. The list therefore shrinks by one on each pass, and the loop ends.
  destroying_ = true;
  while (!components_.empty()) components_.back()->Free();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Free() {
  BeforeDestruction();
  destroying_ = true;
  delete this;
}

void TComponent::InsertComponent(TComponent* c) {
  c->owner_ = this;
  components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
  c->owner_ = nullptr;
}

TComponent* TComponent::FindComponent(const std::wstring& name) const {
  for (auto* c : components_)
    if (!name.empty() && _wcsicmp(c->Name.c_str(), name.c_str()) == 0) return c;
  return nullptr;
}

void ReportCallbackException(const wchar_t* where) {
  std::wstring text = L"vcl: exception in ";
  text += where;
  try {
    // Rethrows the exception being handled so its type can be inspected. Called outside a catch
    // block, this ends the program through std::terminate.
    throw;
  } catch (const std::exception& e) {
    text += L": " + Utf8ToWide(e.what());
  } catch (...) {
    text += L": unknown exception";
  }
  DebugTrace(text);
}

}  // namespace vcl
