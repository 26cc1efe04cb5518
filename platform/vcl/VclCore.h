// Base of the window half of the class layer: properties with side effects,
// owners of Win32 handles, TObject / TPersistent / TComponent and the event
// types shared by every control.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "SyncObjs.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Properties: `ctrl->Left = 10; int x = ctrl->Left;` call the owner's getter
// and setter. A property lives inside its owner and is neither copied nor moved.
namespace detail {
template <class M> struct MemberTraits;
template <class C, class R> struct MemberTraits<R (C::*)() const> {
  using Class = C;
  using Value = std::remove_cvref_t<R>;
};

// The reading half that every property shares.
template <auto Getter, class OwnerPtr>
class PropertyReader {
 public:
  using Value = typename MemberTraits<decltype(Getter)>::Value;
  PropertyReader(const PropertyReader&) = delete;
  Value Get() const { return (owner_->*Getter)(); }
  operator Value() const { return Get(); }
  Value operator()() const { return Get(); }
  // Pointer-valued properties (Font, Brush, Picture) reach their object.
  auto operator->() const
    requires std::is_pointer_v<Value>
  {
    return Get();
  }
  friend bool operator==(const PropertyReader& a, const Value& b) { return a.Get() == b; }

 protected:
  explicit PropertyReader(OwnerPtr owner) : owner_(owner) {}
  PropertyReader& operator=(const PropertyReader&) = default;
  OwnerPtr owner_;
};
}  // namespace detail

template <auto Getter, auto Setter>
class Property : public detail::PropertyReader<Getter, typename detail::MemberTraits<decltype(Getter)>::Class*> {
  using Owner = typename detail::MemberTraits<decltype(Getter)>::Class;
  using Reader = detail::PropertyReader<Getter, Owner*>;

 public:
  using typename Reader::Value;
  using Reader::Get;
  explicit Property(Owner* owner) : Reader(owner) {}
  Property& operator=(const Property& other) { return *this = other.Get(); }
  template <class U>
    requires std::is_convertible_v<U, Value>
  Property& operator=(U&& value) {
    (this->owner_->*Setter)(Value(std::forward<U>(value)));
    return *this;
  }
  template <class U> Property& operator+=(const U& d) { return *this = Get() + d; }
  template <class U> Property& operator-=(const U& d) { return *this = Get() - d; }
  friend Value operator+(const Property& a, const Value& b) { return a.Get() + b; }
  friend Value operator+(const Value& a, const Property& b) { return a + b.Get(); }
};

template <auto Getter>
class ReadOnlyProperty
    : public detail::PropertyReader<Getter, const typename detail::MemberTraits<decltype(Getter)>::Class*> {
  using Owner = typename detail::MemberTraits<decltype(Getter)>::Class;

 public:
  explicit ReadOnlyProperty(const Owner* owner) : detail::PropertyReader<Getter, const Owner*>(owner) {}
  ReadOnlyProperty& operator=(const ReadOnlyProperty&) = delete;
};

// ---------------------------------------------------------------------------
// Owners of the Win32 handles the windows use (on the utility half's TOwned).
struct TWindowTraits {
  using Handle = HWND;
  static bool Valid(HWND h) { return h != nullptr; }
  static void Close(HWND h) { DestroyWindow(h); }
};
struct TMenuTraits {
  using Handle = HMENU;
  static bool Valid(HMENU h) { return h != nullptr; }
  static void Close(HMENU h) { DestroyMenu(h); }
};
struct TMemoryDcTraits {
  using Handle = HDC;
  static bool Valid(HDC h) { return h != nullptr; }
  static void Close(HDC h) { DeleteDC(h); }
};

using UniqueFont = TOwned<TGdiObjectTraits<HFONT>>;
using UniqueBrush = TOwned<TGdiObjectTraits<HBRUSH>>;
using UniquePen = TOwned<TGdiObjectTraits<HPEN>>;
using UniqueBitmap = THBitmapOwner;
using UniqueRegion = TOwned<TGdiObjectTraits<HRGN>>;
using UniqueWindow = TOwned<TWindowTraits>;
using UniqueMenu = TOwned<TMenuTraits>;
using UniqueMemoryDC = TOwned<TMemoryDcTraits>;

// A DC taken with GetDC, given back with ReleaseDC.
class WindowDC {
 public:
  explicit WindowDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
  ~WindowDC() { if (dc_) ReleaseDC(wnd_, dc_); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
};

// Selects a GDI object into a DC for one scope.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? SelectObject(dc, obj) : nullptr) {}
  ~SelectGuard() { if (old_) SelectObject(dc_, old_); }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// ---------------------------------------------------------------------------
struct TPoint {
  int X = 0, Y = 0;
  TPoint() = default;
  TPoint(int x, int y) : X(x), Y(y) {}
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  TRect() = default;
  TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
  explicit TRect(const RECT& r) : Left(r.left), Top(r.top), Right(r.right), Bottom(r.bottom) {}
  RECT ToRECT() const { return RECT{Left, Top, Right, Bottom}; }
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(const TPoint& p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int l, int t, int r, int b) { return TRect(l, t, r, b); }
inline TRect Bounds(int l, int t, int w, int h) { return TRect(l, t, l + w, t + h); }

// ---------------------------------------------------------------------------
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

class TPersistent : public TObject {
 public:
  virtual void Assign(const TPersistent* source);
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Shift state bits as VCL names them.
enum TShiftFlag : unsigned {
  ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = unsigned;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

// Owner of components: an owner frees what it owns when it is freed.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  std::wstring Name;
  intptr_t Tag = 0;

  TComponent* GetOwner() const { return owner_; }
  ReadOnlyProperty<&TComponent::GetOwner> Owner{this};
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int i) const { return components_.at(static_cast<size_t>(i)); }
  TComponent* FindComponent(const std::wstring& name) const;

  // VCL's Free: runs BeforeDestruction while the whole object still exists
  // (forms fire OnDestroy there), then deletes. Safe on nullptr.
  void Free();
  virtual void BeforeDestruction() {}
  // Runs after the most derived constructor: forms fire OnCreate here.
  virtual void AfterConstruction() {}
  bool Destroying() const { return destroying_; }

 protected:
  bool destroying_ = false;

 private:
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};

// Creates a component and runs AfterConstruction, as the VCL's constructor does.
template <class T, class... Args>
T* Create(Args&&... args) {
  T* obj = new T(std::forward<Args>(args)...);
  obj->AfterConstruction();
  return obj;
}

// Reports an exception caught at a window procedure or callback boundary.
void ReportCallbackException(const wchar_t* where);

}  // namespace vcl
