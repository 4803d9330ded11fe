#include "editor/document.h"

#include "editor/text_rules.h"
#include "script/read.h"
#include "words/exception.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {

namespace {
constexpr char kScriptExt[] = "pns";
constexpr char kProgramExt[] = "exe";
}  // namespace

std::string Document::CurrentFileName() const { return path_ ? *path_ : texts::kUntitled; }

bool Document::MayDiscard() {
  if (!view_.Modified()) return true;
  switch (dialogs_.Confirm(FormatMessage1(texts::kSaveChangesPrompt, CurrentFileName()))) {
    case Answer::Yes:
      // A save that was cancelled or failed keeps the text: stop here.
      return Save() == SaveOutcome::Saved;
    case Answer::No:
      return true;
    case Answer::Cancel:
      return false;
  }
  return false;
}

void Document::New() {
  if (!MayDiscard()) return;
  view_.SetText(std::string());
  path_.reset();
}

void Document::Open() {
  if (!MayDiscard()) return;
  const auto path = dialogs_.ChooseOpen(kScriptExt, texts::kScriptFilter);
  if (!path) return;
  // Nothing changes until the file has been read and the control holds it.
  const ScriptText script = ReadScript(files_.Read(*path), codePage_);
  // Never a part of the text: a save would write the file cut short.
  if (script.unusableLine != 0) {
    throw Exception(UnusableCharacterMessage(*path, script.unusableLine));
  }
  view_.SetText(NormaliseLineEnds(script.text, codePage_));
  path_ = *path;
  view_.SetCaption(CaptionFor(*path, codePage_));
  // The file differs from what a save writes (Shift-JIS): a change.
  if (script.encoding != ScriptEncoding::CodePage) view_.SetModified(true);
}

bool Document::Write(const std::string& path) {
  try {
    files_.Write(path, view_.Text());
    return true;
  } catch (const Exception& e) {
    dialogs_.ShowError(e.what());
    return false;
  }
}

SaveOutcome Document::Save() {
  if (!path_) return SaveAs();
  if (!Write(*path_)) return SaveOutcome::Failed;
  view_.SetModified(false);
  return SaveOutcome::Saved;
}

SaveOutcome Document::SaveAs() {
  std::optional<std::string> path;
  try {
    path = dialogs_.ChooseSave(kScriptExt, texts::kScriptFilter, CurrentFileName());
  } catch (const Exception& e) {
    // A name the tool cannot use: a save that failed, not one cancelled.
    dialogs_.ShowError(e.what());
    return SaveOutcome::Failed;
  }
  if (!path) return SaveOutcome::Cancelled;
  // Written first: a save that fails leaves the document under its old
  // name instead of naming a file that was never written.
  if (!Write(*path)) return SaveOutcome::Failed;
  path_ = *path;
  view_.SetCaption(CaptionFor(*path, codePage_));
  view_.SetModified(false);
  return SaveOutcome::Saved;
}

bool Document::CanClose() { return MayDiscard(); }

void Document::Insert(Command command) {
  std::string line(KeywordOf(command));
  if (command == Command::Run || command == Command::RunWait) {
    const auto path = dialogs_.ChooseOpen(kProgramExt, texts::kProgramFilter);
    if (!path) return;
    line += " \"" + *path + "\"";
  }
  view_.AppendAtEnd(AppendedLine(view_.Text(), line));
}

}  // namespace pns
