// The editor's document commands, over small interfaces of the window, its
// dialogs and the file system, so that every decision is made here.
#pragma once

#include <optional>
#include <string>

namespace pns {

extern const char kUntitled[];

// The edit control and the window caption.
class DocumentView {
 public:
  virtual ~DocumentView() = default;
  virtual std::string Text() const = 0;
  // Replaces the whole text: caret at the start, modified flag clear.
  // Throws the too-large error when the control cannot hold it.
  virtual void SetText(const std::string& text) = 0;
  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Replaces an empty selection at the end of the text with added, as a
  // user's edit: the caret ends after it and the control marks the change.
  virtual void AppendAtEnd(const std::string& added) = 0;
};

enum class Answer { Yes, No, Cancel };

class DocumentDialogs {
 public:
  virtual ~DocumentDialogs() = default;
  // The unsaved-changes prompt with its text.
  virtual Answer Confirm(const std::string& text) = 0;
  // The shared open dialog; nothing when cancelled.
  virtual std::optional<std::string> ChooseOpen(const char* defaultExt, const char* filter) = 0;
  // The save dialog proposing proposedName; nothing when cancelled.
  virtual std::optional<std::string> ChooseSave(const char* defaultExt, const char* filter,
                                                const std::string& proposedName) = 0;
};

class DocumentFiles {
 public:
  virtual ~DocumentFiles() = default;
  // The whole file, sharing read access only; throws the file-open error.
  virtual std::string Read(const std::string& path) = 0;
  // Puts bytes in path's place only once they are all written; throws the
  // create or the write error and then leaves the old file as it was.
  virtual void Write(const std::string& path, const std::string& bytes) = 0;
};

// The fixed lines of the insertion menu.
enum class InsertedWord { Reboot, Shutdown, Suspend };
enum class InsertedProgram { Run, RunWait };

class Document {
 public:
  Document(DocumentView& view, DocumentDialogs& dialogs, DocumentFiles& files)
      : view_(view), dialogs_(dialogs), files_(files) {}

  const std::string& CurrentFileName() const { return currentFileName_; }

  void New();
  void Open();
  // Each answers whether the text was written; a cancelled dialog answers
  // false, a failure throws.
  bool Save();
  bool SaveAs();
  // Whether the window may close, after asking about unsaved changes.
  bool CanClose();

  void InsertProgram(InsertedProgram kind);
  void InsertWord(InsertedWord word);

 private:
  // Asks about unsaved changes; true when the caller may go on.
  bool MayDiscard();

  DocumentView& view_;
  DocumentDialogs& dialogs_;
  DocumentFiles& files_;
  std::string currentFileName_ = kUntitled;
};

}  // namespace pns
