// The editor's document commands, over small interfaces of the window, its
// dialogs and the file system, so that every decision is made here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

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
    // The text area cannot hold the file's text.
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
  virtual void AppendAtEnd(const std::string& added) = 0;
};

enum class Answer { Yes, No, Cancel };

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
  // The unsaved-changes prompt with its text.
  virtual Answer Confirm(const std::string& text) = 0;
  // The shared open dialog.
  virtual FileChoice ChooseOpen(const char* defaultExt, const char* filter) = 0;
  // The save dialog proposing proposedName.
  virtual FileChoice ChooseSave(const char* defaultExt, const char* filter,
                                const std::string& proposedName) = 0;
};

class DocumentFiles {
 public:
  virtual ~DocumentFiles() = default;
  // The whole file, sharing read access only; nothing when it cannot be
  // read in full.
  virtual std::optional<std::string> Read(const std::string& path) = 0;
  // Puts bytes in path's place only once they are all written (SafeSave);
  // a failure leaves the old file as it was.
  virtual SaveResult Write(const std::string& path, const std::string& bytes) = 0;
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
  // Writes the text to path.
  Outcome Write(const std::string& path);

  DocumentView& view_;
  DocumentDialogs& dialogs_;
  DocumentFiles& files_;
  const CodePage& codePage_;
  std::optional<std::string> path_;  // nothing: the document has no file yet
};

}  // namespace pns
