#include "script/decode.h"

#include "script/lines.h"

namespace pns {
namespace {

// A lone surrogate stands for bytes that encode no character, so that one
// check per line finds both those and the lone surrogates of UTF-16 input.
constexpr char16_t kUndecodable = 0xDFFF;

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::optional<ScriptEncoding> Signature(std::string_view bytes, std::size_t* length) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    *length = 3;
    return ScriptEncoding::Utf8;
  }
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    *length = 2;
    return ScriptEncoding::Utf16Le;
  }
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    *length = 2;
    return ScriptEncoding::Utf16Be;
  }
  return std::nullopt;
}

// The UTF-8 sequence that begins at bytes[at]: its character, or nothing
// when it is ill-formed (a stray continuation byte, a lead byte without all
// its continuation bytes, an overlong form, a surrogate, a value past
// U+10FFFF). length: the bytes it takes, never the next sequence's first,
// so a CR, LF or NUL after a broken one keeps its meaning.
std::optional<char32_t> NextUtf8(std::string_view bytes, std::size_t at, std::size_t* length) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  *length = 1;
  if (lead < 0x80) return lead;
  std::size_t expected = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    expected = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    expected = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    expected = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  std::size_t n = 1;
  while (n < expected && at + n < bytes.size() &&
         (static_cast<unsigned char>(bytes[at + n]) & 0xC0) == 0x80) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[at + n]) & 0x3F);
    ++n;
  }
  *length = n;
  if (n < expected || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

// Each ill-formed sequence becomes one kUndecodable.
std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t length = 0;
    const std::optional<char32_t> c = NextUtf8(bytes, i, &length);
    i += length;
    if (!c) {
      out += kUndecodable;
    } else if (*c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((*c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((*c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(*c);
    }
  }
  return out;
}

// Surrogates are kept as they stand; a lone one is found per line later.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2 + 1);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    out += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  if (bytes.size() % 2 != 0) out += kUndecodable;
  return out;
}

bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> Convert(std::u16string_view text, const CodePage& codePage) {
  if (HasLoneSurrogate(text)) return std::nullopt;
  return codePage.FromUtf16(text);
}

}  // namespace

bool IsUtf8BeyondAscii(std::string_view bytes) {
  bool beyond = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t length = 0;
    const std::optional<char32_t> c = NextUtf8(bytes, i, &length);
    if (!c) return false;
    beyond = beyond || *c >= 0x80;
    i += length;
  }
  return beyond;
}

std::optional<DecodedText> DecodeScriptText(std::string_view bytes, const CodePage& codePage) {
  std::size_t signatureLength = 0;
  const auto encoding = Signature(bytes, &signatureLength);
  if (!encoding) return std::nullopt;
  bytes.remove_prefix(signatureLength);

  std::u16string wide = *encoding == ScriptEncoding::Utf8
                            ? DecodeUtf8(bytes)
                            : DecodeUtf16(bytes, *encoding == ScriptEncoding::Utf16Be);
  const auto nul = wide.find(u'\0');
  if (nul != std::u16string::npos) wide.resize(nul);

  // As a rule every line converts, in one call.
  if (auto whole = Convert(wide, codePage)) return DecodedText{std::move(*whole), 0, *encoding};

  // Some line does not: the lines before it, by the script's line rules.
  DecodedText decoded;
  decoded.encoding = *encoding;
  std::size_t number = 0;
  ForEachLine(std::u16string_view(wide), [&](std::u16string_view line, std::u16string_view ending) {
    ++number;
    const auto converted = Convert(line, codePage);
    if (!converted) {
      decoded.badLine = number;
      return false;
    }
    decoded.text += *converted;
    // Line ends are ASCII: each unit is its byte.
    for (const char16_t unit : ending) decoded.text += static_cast<char>(unit);
    return true;
  });
  return decoded;
}

}  // namespace pns
