// The editor's document commands, over small interfaces of the window, its
// dialogs and the file system, so that every decision is made here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/safe_save.h"
#include "script/code_page.h"
#include "script/language.h"

namespace pns {

// Why a command stopped without doing its work, with what the message
// names; the window picks the words. A Win32 call that fails (a dialog
// that cannot be shown) is no outcome: it raises the system call error,
// which the window's message dispatch shows, and the command stops there
// with nothing changed.
struct Failure {
  enum class Kind {
    // The file cannot be read in full; or a name chosen for opening that
    // the code page cannot hold (path: as it can be shown).
    CannotRead,
    // Line `line` of a file saved as UTF-8 or UTF-16 holds a character the
    // code page lacks: the file is not opened, not even in part.
    UnusableCharacter,
    // The text area cannot hold the file's text, or the line an insertion
    // adds (path: empty).
    TooLarge,
    // The file cannot be written, and nothing was; or a name chosen for
    // saving that the code page cannot hold (path: as it can be shown).
    CannotCreate,
    // A write failed midway; the old file is as it was.
    WriteFailed,
  };
  Kind kind;
  std::string path;
  std::size_t line = 0;

  bool operator==(const Failure& o) const {
    return kind == o.kind && path == o.path && line == o.line;
  }
};

// How a command ended. For the unsaved-changes guard: Done, the caller may
// go on; Cancelled or Failed, it stops and the text is as it was.
struct Outcome {
  enum class Ended { Done, Cancelled, Failed };
  Ended ended = Ended::Done;
  // Failed: why.
  std::optional<Failure> failure;

  static Outcome Done() { return {}; }
  static Outcome Cancelled() { return {Ended::Cancelled, std::nullopt}; }
  static Outcome Failed(Failure why) { return {Ended::Failed, std::move(why)}; }
  bool operator==(const Outcome& o) const { return ended == o.ended && failure == o.failure; }
};

// The edit control and the window caption.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  virtual std::string Text() const = 0;
  // Replaces the whole text: caret at the start, modified flag clear.
  // False, with the text as it was, when the control cannot hold it.
  virtual bool SetText(const std::string& text) = 0;
  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Replaces an empty selection at the end of the text with added, as a
  // user's edit: the caret ends after it and the control marks the change.
  // False, with the text and its modified flag as they were, when the
  // control cannot take all of it.
  virtual bool AppendAtEnd(const std::string& added) = 0;
};

enum class Answer { Yes, No, Cancel };

// A file that a save which was killed left beside a script (SaveTempNames):
// its full path, and when it was last written, as FileWritten shows it.
struct LeftoverFile {
  std::string path;
  std::string written;

  bool operator==(const LeftoverFile& o) const { return path == o.path && written == o.written; }
};

// What the document asks, answered Yes, No or Cancel; the window words it.
struct Question {
  enum class Kind {
    // Save the changes to file (the name the user sees) first? Yes saves,
    // No drops them, Cancel stops the command.
    SaveChanges,
    // A killed save left leftovers beside file: Yes opens the newest
    // (leftovers[newest]) as an untitled document, No opens file, Cancel
    // opens nothing. None is deleted before a save to file.
    OpenLeftover,
  };
  Kind kind;
  std::string file;
  std::vector<LeftoverFile> leftovers;
  std::size_t newest = 0;

  bool operator==(const Question& o) const {
    return kind == o.kind && file == o.file && leftovers == o.leftovers && newest == o.newest;
  }
};

// What the document tells, in a box with an OK button; the window words it.
struct Notice {
  enum class Kind {
    // file looks saved as UTF-8 without a signature, which the run reads
    // as Shift-JIS: it is shown as UTF-8, and a save writes Shift-JIS.
    OpenedUtf8WithoutSignature,
    // file was saved, and leftovers beside it were kept: they changed
    // after the user was told of them.
    LeftoversKept,
  };
  Kind kind;
  std::string file;
  std::vector<LeftoverFile> leftovers;

  bool operator==(const Notice& o) const {
    return kind == o.kind && file == o.file && leftovers == o.leftovers;
  }
};

// What the user did in a file dialog.
struct FileChoice {
  enum class Kind { Chosen, Cancelled, NameUnusable };
  Kind kind;
  // Chosen: the file's full path. NameUnusable: a name the code page
  // cannot hold exactly (never opened or written under a look-alike), as
  // it can be shown.
  std::string path;
};

class DocumentDialogs {
 public:
  virtual ~DocumentDialogs() = default;
  // A question with Yes, No and Cancel.
  virtual Answer Confirm(const Question& question) = 0;
  // A box that tells notice, with an OK button.
  virtual void Inform(const Notice& notice) = 0;
  // The shared open dialog.
  virtual FileChoice ChooseOpen(const char* defaultExt, const char* filter) = 0;
  // The save dialog proposing proposedName; it asks before a file that is
  // there is replaced, and goes back to the choice on No.
  virtual FileChoice ChooseSave(const char* defaultExt, const char* filter,
                                const std::string& proposedName) = 0;
};

// When a file was last written: to tell which is newest, and in words; with
// its size, to tell whether it is still the file that was shown.
struct FileWritten {
  std::uint64_t time = 0;  // grows with the time
  std::string shown;       // local time, as "2026-12-13 02:00:38"
  std::uint64_t size = 0;
};

class DocumentFiles {
 public:
  virtual ~DocumentFiles() = default;
  // The whole file, sharing read access only; nothing when it cannot be
  // read in full.
  virtual std::optional<std::string> Read(const std::string& path) = 0;
  // Puts bytes in path's place only once they are all written (SafeSave,
  // tempNames for the file beside it); a failure leaves the old file as it
  // was.
  virtual SaveResult Write(const std::string& path, const std::string& bytes,
                           const std::vector<std::string>& tempNames) = 0;
  // When the plain file under path was last written; nothing when there is
  // none (nothing there, a folder, a link).
  virtual std::optional<FileWritten> PlainFileWritten(const std::string& path) = 0;
  // Deletes the plain file under path when it is still as seen (the same
  // time of writing and size). Another file there, or the same written
  // since, stays: its FileWritten. Nothing when it was deleted, or when
  // nothing was: no plain file there (a link, what it leads to, or a
  // folder stays), or one that cannot be deleted now.
  virtual std::optional<FileWritten> RemovePlainFileAsSeen(const std::string& path,
                                                           const FileWritten& seen) = 0;
};

class Document {
 public:
  // codePage converts a file saved as UTF-8 or UTF-16 on Open.
  Document(DocumentView& view, DocumentDialogs& dialogs, DocumentFiles& files,
           const CodePage& codePage)
      : view_(view), dialogs_(dialogs), files_(files), codePage_(codePage) {}

  // The name the user sees: the full path of the document's file, or
  // "Untitled" while it has none.
  std::string CurrentFileName() const;

  // Each command tells how it ended; the window words a failure. New and
  // Open first ask about unsaved changes (MayDiscard) and stop when that
  // does not answer Done. A save that fails keeps the text, still modified.
  //
  // What a save that was killed left beside a file (SaveTempNames) may hold
  // the only copy of a text. Open tells of it and offers to open the newest
  // as an untitled document; it is deleted only by a later save to the
  // file's own path, once the user has answered that question, and only
  // while it is as Open saw it. One written since is kept, and the save
  // says so in one information box.
  Outcome New();
  Outcome Open();
  Outcome Save();
  Outcome SaveAs();
  // Whether the window may close: Done, it may (see MayDiscard).
  Outcome CanClose();

  // Adds a well-formed line of command at the end: for Run and RunWait,
  // with the quoted path of a program the user picks (nothing when the
  // dialog is cancelled); for the others, the command word alone.
  Outcome Insert(Command command);

 private:
  // May the caller go on and drop the text? Asks about unsaved changes
  // when there are any. Done: nothing was unsaved, or the user answered No,
  // or Yes and the save succeeded. Cancelled: the user cancelled the prompt
  // or the save dialog. Failed: the save failed. The text then is as it was.
  Outcome MayDiscard();
  // Writes the text to path; once written, deletes what earlier saves left
  // beside it when the user has been told of it. kept: those kept since
  // they changed after that.
  Outcome Write(const std::string& path, std::vector<LeftoverFile>* kept);
  // The box after a save that kept leftovers of path; nothing when none.
  void TellKept(const std::string& path, std::vector<LeftoverFile> kept);
  // Puts the text of a file read from path in the view: Done, or why not,
  // with nothing changed.
  Outcome Show(const std::string& path, std::string bytes);

  // What a killed save left beside a file, as Open showed it, and the file
  // that Open told of.
  struct Leftovers {
    std::string path;
    std::vector<std::pair<std::string, FileWritten>> names;
  };

  DocumentView& view_;
  DocumentDialogs& dialogs_;
  DocumentFiles& files_;
  const CodePage& codePage_;
  std::optional<std::string> path_;  // nothing: the document has no file yet
  std::optional<Leftovers> told_;
};

}  // namespace pns
