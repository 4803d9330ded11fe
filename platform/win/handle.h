// Owners of Win32 handles, so that every path out of a scope releases them.
#pragma once

#include <windows.h>

namespace pns::win {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : h_(h) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE Get() const { return h_; }
  bool Valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE h = nullptr) {
    if (Valid()) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = nullptr;
};

class UniqueFont {
 public:
  explicit UniqueFont(HFONT f = nullptr) : f_(f) {}
  ~UniqueFont() { Reset(); }
  UniqueFont(const UniqueFont&) = delete;
  UniqueFont& operator=(const UniqueFont&) = delete;
  HFONT Get() const { return f_; }
  void Reset(HFONT f = nullptr) {
    if (f_) DeleteObject(f_);
    f_ = f;
  }

 private:
  HFONT f_;
};

}  // namespace pns::win
