#include "platform/win/code_page_notice.h"

#include <windows.h>

#include <string>

#include "platform/win/ansi.h"
#include "platform/win/unattended.h"
#include "words/texts.h"

namespace pns::win {
namespace {

constexpr UINT kJapaneseCodePage = 932;

}  // namespace

void NoticeMissingCodePage() {
  const UINT codePage = GetACP();
  if (codePage == kJapaneseCodePage || !WindowStationIsVisible()) return;
  // The tool's other texts are Shift-JIS for the "A" functions, garbage in
  // this process: this one is UTF-16 for the Unicode function.
  std::u16string text = texts::kCodePageNotice;
  const std::string number = std::to_string(codePage);
  const std::u16string insert(number.begin(), number.end());
  for (std::size_t at = text.find(u"%1"); at != std::u16string::npos;
       at = text.find(u"%1", at + insert.size())) {
    text.replace(at, 2, insert);
  }
  MessageBoxW(nullptr, Wide(text), Wide(texts::kCodePageNoticeTitle), MB_OK | MB_ICONWARNING);
}

}  // namespace pns::win
