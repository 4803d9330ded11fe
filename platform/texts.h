// The tool's own texts, as the Shift-JIS (code page 932) bytes it shows.
#pragma once

namespace pns::texts {

extern const char kAppTitle[];
extern const char kEditorTitle[];
extern const char kCaptionSuffix[];
extern const char kFileOpenError[];
extern const char kFileCreateError[];
extern const char kUnusableCharacterError[];
extern const char kStreamWriteError[];
extern const char kMemoTooLarge[];
extern const char kSaveChangesPrompt[];
extern const char kConfirmTitle[];
extern const char kScriptFilter[];
extern const char kProgramFilter[];

}  // namespace pns::texts
