#include "platform/win/ansi.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <climits>

namespace pns::win {
namespace {

// Where the ANSI code page is UTF-8 (an option of newer Windows), every
// character has a form, and WideCharToMultiByte takes neither the best-fit
// flag nor a default character.
bool AnsiIsUtf8() { return GetACP() == CP_UTF8; }

// Whether the bytes are exactly one character that converts without error.
bool OneCharacter(const char* bytes, int length) {
  wchar_t units[2];
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, length, units, 2);
  return n == 1 || (n == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF);
}

// Which bytes and pairs are characters, asked of the system once per byte
// value and once per lead byte (a report asks for each character).
class CharacterTable {
 public:
  CharacterTable() {
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      lead_[static_cast<std::size_t>(b)] = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(b)) != FALSE;
      single_[static_cast<std::size_t>(b)] = !lead_[static_cast<std::size_t>(b)] && OneCharacter(&c, 1);
    }
  }

  const std::bitset<256>& LeadBytes() const { return lead_; }

  std::size_t Length(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    if (single_[first]) return 1;
    if (lead_[first]) {
      if (text.size() < 2) return 0;
      if (!known_[first]) {
        for (int t = 0; t < 256; ++t) {
          const char pair[2] = {static_cast<char>(first), static_cast<char>(t)};
          pairs_[first][static_cast<std::size_t>(t)] = OneCharacter(pair, 2);
        }
        known_[first] = true;
      }
      return pairs_[first][static_cast<unsigned char>(text[1])] ? 2 : 0;
    }
    if (!AnsiIsUtf8()) return 0;
    // A UTF-8 sequence: the shortest run of bytes that is one character.
    for (int length = 2; length <= 4 && static_cast<std::size_t>(length) <= text.size(); ++length) {
      if (OneCharacter(text.data(), length)) return static_cast<std::size_t>(length);
    }
    return 0;
  }

 private:
  std::bitset<256> lead_;
  std::bitset<256> single_;
  std::bitset<256> known_;
  std::array<std::bitset<256>, 256> pairs_{};
};

// The one table of the process's code page, made at its first use.
CharacterTable& Table() {
  static CharacterTable table;
  return table;
}

}  // namespace

std::size_t AnsiUtf16Length(std::string_view text) {
  // In pieces that fit an int, cut where no character is split.
  std::size_t units = 0;
  constexpr std::size_t kPiece = 1u << 26;
  while (!text.empty()) {
    std::size_t length = text.size();
    if (length > kPiece) {
      length = kPiece;
      std::size_t at = 0;
      while (at < kPiece) at += IsAnsiLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
      length = at;
      // UTF-8 has no lead bytes in this sense: there the cut goes back to
      // the start of the sequence it fell in.
      if (AnsiIsUtf8()) {
        while (length > 1 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
      }
    }
    units += static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(length), nullptr, 0));
    text.remove_prefix(std::min(length, text.size()));
  }
  return units;
}

std::size_t AnsiCharacterLength(std::string_view text) { return Table().Length(text); }

const std::bitset<256>& AnsiLeadBytes() { return Table().LeadBytes(); }

bool IsAnsiLeadByte(unsigned char b) { return AnsiLeadBytes()[b]; }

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
