#include "platform/win/ansi.h"

#include <windows.h>

#include <climits>

namespace pns::win {
namespace {

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

// Where the ANSI code page is UTF-8 (an option of newer Windows), every
// character has a form, and WideCharToMultiByte takes neither the best-fit
// flag nor a default character.
bool AnsiIsUtf8() { return GetACP() == CP_UTF8; }

}  // namespace

bool IsAnsiLeadByte(unsigned char b) { return IsDBCSLeadByteEx(CP_ACP, b) != FALSE; }

bool IsAnsiText(std::string_view bytes) {
  // In pieces that end at a line end, which no character spans, as the
  // call takes an int length.
  constexpr std::size_t kPiece = 1u << 26;
  while (!bytes.empty()) {
    std::size_t length = bytes.size();
    if (length > kPiece) {
      const std::size_t end = bytes.rfind('\n', kPiece);
      length = end == std::string_view::npos ? kPiece : end + 1;
    }
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(length),
                            nullptr, 0) == 0) {
      return false;
    }
    bytes.remove_prefix(length);
  }
  return true;
}

std::optional<std::string> AnsiFromUtf16(std::u16string_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(text.size());
  const bool utf8 = AnsiIsUtf8();
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* const usedDefaultOut = utf8 ? nullptr : &usedDefault;

  const int size = WideCharToMultiByte(CP_ACP, flags, Wide(text), length, nullptr, 0, nullptr, usedDefaultOut);
  if (size <= 0 || usedDefault) return std::nullopt;
  std::string ansi(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, flags, Wide(text), length, ansi.data(), size, nullptr,
                          usedDefaultOut) != size ||
      usedDefault) {
    return std::nullopt;
  }

  // A character that some code page still maps to bytes of another one
  // (best fit that the flag does not stop) reads back differently: only
  // text that comes back exactly counts.
  const int back = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, nullptr, 0);
  if (back != length) return std::nullopt;
  std::wstring again(static_cast<size_t>(back), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, again.data(), back);
  if (again.compare(0, again.size(), Wide(text), text.size()) != 0) return std::nullopt;
  return ansi;
}

std::string ShownName(std::u16string_view name) {
  if (name.empty() || name.size() > INT_MAX) return std::string();
  const int length = static_cast<int>(name.size());
  const bool utf8 = AnsiIsUtf8();
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* const unknown = utf8 ? nullptr : "?";
  const int size = WideCharToMultiByte(CP_ACP, flags, Wide(name), length, nullptr, 0, unknown, nullptr);
  if (size <= 0) return std::string();
  std::string shown(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, Wide(name), length, shown.data(), size, unknown, nullptr);
  return shown;
}

std::wstring ToWide(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
  return wide;
}

}  // namespace pns::win
