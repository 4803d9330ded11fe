// Owners of Win32 handles, so that every path out of a scope releases them.
#pragma once

#include <windows.h>

#include "platform/win/checked.h"

namespace pns::win {

// Owns one handle of type T, which Close releases. Null and
// INVALID_HANDLE_VALUE hold nothing: some calls answer a failure with one,
// some with the other. Release hands the handle on to an owner that frees
// it itself (a window its menu, a menu its submenus).
template <typename T, void (*Close)(T)>
class UniqueOf {
 public:
  UniqueOf() = default;
  explicit UniqueOf(T h) : h_(h) {}
  ~UniqueOf() { Reset(); }
  UniqueOf(const UniqueOf&) = delete;
  UniqueOf& operator=(const UniqueOf&) = delete;
  UniqueOf(UniqueOf&& other) noexcept : h_(other.Release()) {}
  UniqueOf& operator=(UniqueOf&& other) noexcept {
    Reset(other.Release());
    return *this;
  }

  T Get() const { return h_; }
  bool Valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  void Reset(T h = nullptr) {
    if (Valid()) Close(h_);
    h_ = h;
  }
  T Release() {
    const T h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  T h_ = nullptr;
};

namespace release {
inline void CloseHandle(HANDLE h) { ::CloseHandle(h); }
inline void FindClose(HANDLE h) { ::FindClose(h); }
inline void DeregisterEventSource(HANDLE h) { ::DeregisterEventSource(h); }
inline void DestroyMenu(HMENU h) { ::DestroyMenu(h); }
inline void DeleteObject(HFONT h) { ::DeleteObject(h); }
}  // namespace release

using UniqueHandle = UniqueOf<HANDLE, release::CloseHandle>;
using UniqueFindHandle = UniqueOf<HANDLE, release::FindClose>;  // of FindFirstFile
using UniqueEventSource = UniqueOf<HANDLE, release::DeregisterEventSource>;
using UniqueMenu = UniqueOf<HMENU, release::DestroyMenu>;
using UniqueFont = UniqueOf<HFONT, release::DeleteObject>;

// A window's device context for the scope's length; throws when the window
// has none to give.
class WindowDC {
 public:
  explicit WindowDC(HWND window) : window_(window), dc_(ThrowIfNull(GetDC(window), "GetDC")) {}
  ~WindowDC() { ReleaseDC(window_, dc_); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace pns::win
