#include "editor/document.h"

#include "editor/text_rules.h"
#include "script/read.h"
#include "words/texts.h"

namespace pns {

namespace {
constexpr char kScriptExt[] = "pns";
constexpr char kProgramExt[] = "exe";

// How a command ends when its file dialog chose no file: cancelled, or
// failed with `unusable` for a name the code page cannot hold. Nothing when
// a file was chosen.
std::optional<Outcome> WithoutAFile(const FileChoice& choice, Failure::Kind unusable) {
  switch (choice.kind) {
    case FileChoice::Kind::Chosen:
      return std::nullopt;
    case FileChoice::Kind::Cancelled:
      return Outcome::Cancelled();
    case FileChoice::Kind::NameUnusable:
      return Outcome::Failed({unusable, choice.path});
  }
  return std::nullopt;
}
}  // namespace

std::string Document::CurrentFileName() const { return path_ ? *path_ : texts::kUntitled; }

Outcome Document::MayDiscard() {
  if (!view_.Modified()) return Outcome::Done();
  switch (dialogs_.Confirm({Question::Kind::SaveChanges, CurrentFileName(), {}, 0})) {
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
  if (auto ended = WithoutAFile(choice, Failure::Kind::CannotRead)) return *ended;
  const std::string& path = choice.path;

  // Asked before the file is read: after a save cut short the file itself
  // may be gone, and the leftover is all there is.
  Leftovers found{path, {}};
  Question question{Question::Kind::OpenLeftover, path, {}, 0};
  FileWritten newestWritten;
  for (const std::string& name : SaveTempNames(path, codePage_)) {
    const std::optional<FileWritten> written = files_.PlainFileWritten(name);
    if (!written) continue;
    if (found.names.empty() || written->time > newestWritten.time) {
      question.newest = found.names.size();
      newestWritten = *written;
    }
    found.names.emplace_back(name, *written);
    question.leftovers.push_back({name, written->shown});
  }
  if (!found.names.empty()) {
    const std::string newest = found.names[question.newest].first;
    // Told once answered (Yes: once its text is shown); a cancelled
    // question tells nothing.
    switch (dialogs_.Confirm(question)) {
      case Answer::Yes: {
        std::optional<std::string> bytes = files_.Read(newest);
        if (!bytes) return Outcome::Failed({Failure::Kind::CannotRead, newest});
        const Outcome shown = Show(newest, std::move(*bytes));
        if (shown.ended != Outcome::Ended::Done) return shown;
        // Told, and shown: the text the user asked for is in the editor.
        told_ = found;
        // Untitled and changed: a save asks where, and nothing is lost by
        // a close.
        path_.reset();
        view_.SetCaption(CaptionFor(texts::kUntitled, codePage_));
        view_.SetModified(true);
        return Outcome::Done();
      }
      case Answer::No:
        told_ = found;
        break;
      case Answer::Cancel:
        return Outcome::Cancelled();
    }
  }

  // Nothing changes until the file has been read and the control holds it.
  std::optional<std::string> bytes = files_.Read(path);
  if (!bytes) return Outcome::Failed({Failure::Kind::CannotRead, path});
  const Outcome shown = Show(path, std::move(*bytes));
  if (shown.ended != Outcome::Ended::Done) return shown;
  path_ = path;
  view_.SetCaption(CaptionFor(path, codePage_));
  return Outcome::Done();
}

Outcome Document::Show(const std::string& path, std::string bytes) {
  ScriptText script = ReadScript(bytes, codePage_);
  // Notepad's "UTF-8": shown as meant, and said, since the run would read
  // it otherwise.
  const bool utf8WithoutSignature = script.looksLikeUtf8;
  if (utf8WithoutSignature) script = ReadAsUtf8(bytes, codePage_);
  // Never a part of the text: a save would write the file cut short.
  if (script.unusableLine != 0) {
    return Outcome::Failed({Failure::Kind::UnusableCharacter, path, script.unusableLine});
  }
  if (!view_.SetText(NormaliseLineEnds(script.text))) {
    return Outcome::Failed({Failure::Kind::TooLarge, path});
  }
  // The file differs from what a save writes (Shift-JIS): a change.
  if (script.encoding != ScriptEncoding::CodePage) view_.SetModified(true);
  if (utf8WithoutSignature) dialogs_.Inform({Notice::Kind::OpenedUtf8WithoutSignature, path, {}});
  return Outcome::Done();
}

Outcome Document::Write(const std::string& path, std::vector<LeftoverFile>* kept) {
  switch (files_.Write(path, view_.Text(), SaveTempNames(path, codePage_))) {
    case SaveResult::Saved:
      break;
    case SaveResult::NotCreated:
      return Outcome::Failed({Failure::Kind::CannotCreate, path});
    case SaveResult::WriteFailed:
      return Outcome::Failed({Failure::Kind::WriteFailed, path});
  }
  // The text is safe under its name: what a killed save left beside it,
  // which the user has been told of, is no longer the only copy of anything.
  // What came under such a name since (another editor's save) was never
  // shown, and stays.
  if (told_ && told_->path == path) {
    for (const auto& [name, seen] : told_->names) {
      if (const auto now = files_.RemovePlainFileAsSeen(name, seen)) {
        kept->push_back({name, now->shown});
      }
    }
    told_.reset();
  }
  return Outcome::Done();
}

void Document::TellKept(const std::string& path, std::vector<LeftoverFile> kept) {
  if (!kept.empty()) dialogs_.Inform({Notice::Kind::LeftoversKept, path, std::move(kept)});
}

Outcome Document::Save() {
  if (!path_) return SaveAs();
  std::vector<LeftoverFile> kept;
  const Outcome written = Write(*path_, &kept);
  if (written.ended == Outcome::Ended::Done) view_.SetModified(false);
  TellKept(*path_, std::move(kept));
  return written;
}

Outcome Document::SaveAs() {
  const FileChoice choice = dialogs_.ChooseSave(kScriptExt, texts::kScriptFilter, CurrentFileName());
  // An unusable name is a save that failed, not one cancelled: a guard that
  // asked for it stops.
  if (auto ended = WithoutAFile(choice, Failure::Kind::CannotCreate)) return *ended;
  // Written first: a save that fails leaves the document under its old
  // name instead of naming a file that was never written.
  std::vector<LeftoverFile> kept;
  const Outcome written = Write(choice.path, &kept);
  if (written.ended != Outcome::Ended::Done) return written;
  path_ = choice.path;
  view_.SetCaption(CaptionFor(choice.path, codePage_));
  view_.SetModified(false);
  TellKept(choice.path, std::move(kept));
  return Outcome::Done();
}

Outcome Document::CanClose() { return MayDiscard(); }

Outcome Document::Insert(Command command) {
  std::string line(KeywordOf(command));
  if (command == Command::Run || command == Command::RunWait) {
    const FileChoice choice = dialogs_.ChooseOpen(kProgramExt, texts::kProgramFilter);
    if (auto ended = WithoutAFile(choice, Failure::Kind::CannotRead)) return *ended;
    line += " \"" + choice.path + "\"";
  }
  // Never a line cut short: what the control cannot take in full, it
  // does not take.
  if (!view_.AppendAtEnd(AppendedLine(view_.Text(), line))) {
    return Outcome::Failed({Failure::Kind::TooLarge, {}});
  }
  return Outcome::Done();
}

}  // namespace pns
