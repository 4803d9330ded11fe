// The file name in the caption, and the file dialogs' filter form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text_rules.h"
#include "fuzz_check.h"
#include "script/code_page.h"
#include "tests/unit/fake_code_page.h"
#include "words/texts.h"

namespace {

const pns::FakeCodePage kShiftJis;

bool IsLead(char c) { return kShiftJis.IsLeadByte(static_cast<unsigned char>(c)); }

// The name starts at a character boundary after the last single-byte
// mark (a backslash or colon; a slash too for a path as a script writes
// it), and holds none itself.
std::string_view CheckNamePart(std::string_view path, std::string_view name, std::string_view marks) {
  FUZZ_CHECK(name.data() + name.size() == path.data() + path.size());
  const size_t start = path.size() - name.size();
  size_t i = 0;
  size_t expectedStart = 0;
  while (i < path.size()) {
    if (IsLead(path[i]) && i + 1 < path.size()) {
      i += 2;
      continue;
    }
    if (marks.find(path[i]) != std::string_view::npos) expectedStart = i + 1;
    ++i;
  }
  FUZZ_CHECK(start == expectedStart);
  return name;
}

void CheckFileNamePart(std::string_view path) {
  const std::string_view name = CheckNamePart(path, pns::FileNamePart(path, kShiftJis), "\\:");
  FUZZ_CHECK(pns::CaptionFor(path, kShiftJis) == std::string(name) + " - " + pns::texts::kEditorTitle);
  CheckNamePart(path, pns::FileNamePartAlsoAtSlash(path, kShiftJis), "\\/:");
}

// Each single-byte bar becomes a NUL and two NULs end the list; reading the
// NULs back as bars gives the filter.
void CheckDialogFilter(std::string_view filter) {
  const std::string pairs = pns::DialogFilter(filter, kShiftJis);
  if (filter.empty()) {
    FUZZ_CHECK(pairs.empty());
    return;
  }
  FUZZ_CHECK(pairs.size() == filter.size() + 2);
  FUZZ_CHECK(pairs[pairs.size() - 1] == '\0' && pairs[pairs.size() - 2] == '\0');
  for (size_t i = 0; i < filter.size(); ++i) {
    if (IsLead(filter[i]) && i + 1 < filter.size()) {
      FUZZ_CHECK(pairs[i] == filter[i] && pairs[i + 1] == filter[i + 1]);
      ++i;
    } else if (filter[i] == '|') {
      FUZZ_CHECK(pairs[i] == '\0');
    } else {
      FUZZ_CHECK(pairs[i] == filter[i]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckFileNamePart(input);
  CheckDialogFilter(input.substr(0, input.find('\0')));
  return 0;
}
