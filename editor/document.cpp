#include "editor/document.h"

#include "editor/text_rules.h"
#include "script/read.h"
#include "words/messages.h"
#include "words/texts.h"

namespace pns {

namespace {
constexpr char kScriptExt[] = "pns";
constexpr char kProgramExt[] = "exe";
}  // namespace

std::string Document::CurrentFileName() const { return path_ ? *path_ : texts::kUntitled; }

Outcome Document::MayDiscard() {
  if (!view_.Modified()) return Outcome::Done();
  switch (dialogs_.Confirm(FormatMessage1(texts::kSaveChangesPrompt, CurrentFileName()))) {
    case Answer::Yes:
      // A save that was cancelled or failed keeps the text: stop here.
      return Save();
    case Answer::No:
      return Outcome::Done();
    case Answer::Cancel:
      break;
  }
  return Outcome::Cancelled();
}

Outcome Document::New() {
  const Outcome discard = MayDiscard();
  if (discard.ended != Outcome::Ended::Done) return discard;
  view_.SetText(std::string());
  path_.reset();
  return Outcome::Done();
}

Outcome Document::Open() {
  const Outcome discard = MayDiscard();
  if (discard.ended != Outcome::Ended::Done) return discard;
  const FileChoice choice = dialogs_.ChooseOpen(kScriptExt, texts::kScriptFilter);
  switch (choice.kind) {
    case FileChoice::Kind::Chosen:
      break;
    case FileChoice::Kind::Cancelled:
      return Outcome::Cancelled();
    case FileChoice::Kind::NameUnusable:
      return Outcome::Failed({Failure::Kind::CannotRead, choice.path});
  }
  const std::string& path = choice.path;
  // Nothing changes until the file has been read and the control holds it.
  std::optional<std::string> bytes = files_.Read(path);
  if (!bytes) return Outcome::Failed({Failure::Kind::CannotRead, path});
  const ScriptText script = ReadScript(std::move(*bytes), codePage_);
  // Never a part of the text: a save would write the file cut short.
  if (script.unusableLine != 0) {
    return Outcome::Failed({Failure::Kind::UnusableCharacter, path, script.unusableLine});
  }
  if (!view_.SetText(NormaliseLineEnds(script.text, codePage_))) {
    return Outcome::Failed({Failure::Kind::TooLarge, path});
  }
  path_ = path;
  view_.SetCaption(CaptionFor(path, codePage_));
  // The file differs from what a save writes (Shift-JIS): a change.
  if (script.encoding != ScriptEncoding::CodePage) view_.SetModified(true);
  return Outcome::Done();
}

Outcome Document::Write(const std::string& path) {
  switch (files_.Write(path, view_.Text())) {
    case SaveResult::Saved:
      break;
    case SaveResult::NotCreated:
      return Outcome::Failed({Failure::Kind::CannotCreate, path});
    case SaveResult::WriteFailed:
      return Outcome::Failed({Failure::Kind::WriteFailed, path});
  }
  return Outcome::Done();
}

Outcome Document::Save() {
  if (!path_) return SaveAs();
  const Outcome written = Write(*path_);
  if (written.ended == Outcome::Ended::Done) view_.SetModified(false);
  return written;
}

Outcome Document::SaveAs() {
  const FileChoice choice = dialogs_.ChooseSave(kScriptExt, texts::kScriptFilter, CurrentFileName());
  switch (choice.kind) {
    case FileChoice::Kind::Chosen:
      break;
    case FileChoice::Kind::Cancelled:
      return Outcome::Cancelled();
    case FileChoice::Kind::NameUnusable:
      // A save that failed, not one cancelled: a guard that asked for it
      // stops.
      return Outcome::Failed({Failure::Kind::CannotCreate, choice.path});
  }
  // Written first: a save that fails leaves the document under its old
  // name instead of naming a file that was never written.
  const Outcome written = Write(choice.path);
  if (written.ended != Outcome::Ended::Done) return written;
  path_ = choice.path;
  view_.SetCaption(CaptionFor(choice.path, codePage_));
  view_.SetModified(false);
  return Outcome::Done();
}

Outcome Document::CanClose() { return MayDiscard(); }

Outcome Document::Insert(Command command) {
  std::string line(KeywordOf(command));
  if (command == Command::Run || command == Command::RunWait) {
    const FileChoice choice = dialogs_.ChooseOpen(kProgramExt, texts::kProgramFilter);
    switch (choice.kind) {
      case FileChoice::Kind::Chosen:
        break;
      case FileChoice::Kind::Cancelled:
        return Outcome::Cancelled();
      case FileChoice::Kind::NameUnusable:
        return Outcome::Failed({Failure::Kind::CannotRead, choice.path});
    }
    line += " \"" + choice.path + "\"";
  }
  view_.AppendAtEnd(AppendedLine(view_.Text(), line));
  return Outcome::Done();
}

}  // namespace pns
