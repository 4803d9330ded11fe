#include "platform/win/memo.h"

#include "platform/win/checked.h"

namespace pns::win {
namespace {
constexpr char kOriginalProc[] = "PnsMemoProc";
}  // namespace

void Memo::Create(HWND parent, int id, HFONT font) {
  handle_ = ThrowIfNull(
      CreateWindowExA(
          WS_EX_CLIENTEDGE, "EDIT", "",
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT,
          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
          reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)), nullptr),
      "CreateWindowEx EDIT");
  SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // No limit of our own: the control's maximum.
  SendMessageA(handle_, EM_SETLIMITTEXT, 0, 0);
  // The original procedure is stored before the subclass is put in, which
  // cannot go on without it.
  const LONG_PTR original = GetWindowLongPtrA(handle_, GWLP_WNDPROC);
  ThrowIfFalse(SetPropA(handle_, kOriginalProc, reinterpret_cast<HANDLE>(original)), "SetProp EDIT");
  SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc));
}

LRESULT CALLBACK Memo::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kOriginalProc));
  // Tab moves the focus instead of typing; the memo is the form's only
  // control that takes the focus, so the focus stays here.
  if ((msg == WM_CHAR || msg == WM_KEYDOWN) && wp == VK_TAB) return 0;
  if (msg == WM_NCDESTROY) {
    RemovePropA(hwnd, kOriginalProc);
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  }
  return CallWindowProcA(original, hwnd, msg, wp, lp);
}

std::string Memo::Text() const {
  const auto length = SendMessageA(handle_, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const auto got = SendMessageA(handle_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

bool Memo::SetText(const std::string& text) {
  const auto limit = static_cast<unsigned long long>(SendMessageA(handle_, EM_GETLIMITTEXT, 0, 0));
  if (text.size() > limit) return false;
  if (!SendMessageA(handle_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))) return false;
  SendMessageA(handle_, EM_SETSEL, 0, 0);
  SendMessageA(handle_, EM_SCROLLCARET, 0, 0);
  SetModified(false);
  return true;
}

bool Memo::Modified() const { return SendMessageA(handle_, EM_GETMODIFY, 0, 0) != 0; }

void Memo::SetModified(bool modified) { SendMessageA(handle_, EM_SETMODIFY, modified, 0); }

bool Memo::AppendAtEnd(const std::string& added) {
  const std::string before = Text();
  const bool modified = Modified();
  // Positions beyond the end are clamped to it.
  SendMessageA(handle_, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  // Over its limit the control takes what fits, or nothing, and says
  // nothing to its caller: the text tells.
  SendMessageA(handle_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(added.c_str()));
  const std::string after = Text();
  if (after.size() == before.size() + added.size() && after.compare(0, before.size(), before) == 0 &&
      after.compare(before.size(), added.size(), added) == 0) {
    SendMessageA(handle_, EM_SCROLLCARET, 0, 0);
    return true;
  }
  // A part taken is taken out again, by WM_SETTEXT, which also empties
  // the undo buffer whose Undo would bring that part back.
  if (after != before) {
    SendMessageA(handle_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
    SendMessageA(handle_, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    SendMessageA(handle_, EM_SCROLLCARET, 0, 0);
  }
  SetModified(modified);
  return false;
}

void Memo::Resize(int width, int height) { MoveWindow(handle_, 0, 0, width, height, TRUE); }

}  // namespace pns::win
