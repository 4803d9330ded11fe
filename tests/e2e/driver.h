// What the end-to-end tests use to run the real pnscript.exe and act on it
// as a user would: start it, find its windows, read and type text, choose
// menu items, fill in and answer its dialogs, and clean up after it. The
// one place for these steps: a test file adds only its own cases.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

// The titles the tool shows: the application's (the task-bar button, the
// boxes of a run) and the editor's (its caption and its boxes).
inline const std::string kAppTitle = "ポロネクスクリプト";
inline const std::string kEditorTitle = "ポロネクスクリプト･エディター";
// The editor's caption after a file of that name was opened or saved.
inline std::string CaptionOf(const std::string& fileName) { return fileName + " - " + kEditorTitle; }
// The class of the application's own window: the task-bar button's.
inline const char kAppWindowClass[] = "PnsApplication";
// The tool's file errors.
inline std::string OpenError(const std::string& path) { return "ﾌｧｲﾙ " + path + " は開けません."; }
// A script whose line holds a character the code page lacks: the run's and
// the editor's message.
inline std::string UnusableCharacterError(const std::string& path, std::size_t line) {
  return "ﾌｧｲﾙ " + path + " の " + std::to_string(line) + " 行目に使えない文字があります.";
}
inline std::string CreateError(const std::string& path) { return "ﾌｧｲﾙ " + path + " を作成できません."; }
inline const std::string kWriteError = "ｽﾄﾘｰﾑへの書き込みｴﾗｰ.";

// How long a run that should end by itself is given.
constexpr DWORD kRunTimeoutMs = 30000;

// A Unix path as Wine shows it, on drive Z:.
std::string FromUnix(const char* unixPath);
// Whether the tests run under Wine rather than on Windows itself (the test
// kit runs on both).
bool OnWine();
// Whether a test may change the PC beyond its own folders (register a
// scheduled task, say, which it deletes after itself). In the test kit only
// when its runner is elevated on a real Windows (PNS_KIT_ELEVATED=1, which
// the runner sets); elsewhere, in the suite's own Wine prefix, always.
bool MayChangeThePc();

// Where the programs under test are (Windows paths).
std::string PnscriptExe();
// Copies of it built for the tests only, as a Windows that does not give the
// tool code page 932 starts it: one whose manifest asks for no code page
// (it gets the system's), one whose manifest asks for UTF-8.
std::string PnscriptSystemCodePageExe();
std::string PnscriptUtf8Exe();
std::string ProbeExe();
std::string FaultsDll();

// A fresh folder of the test's own, removed with everything in it at the end.
// Its name may hold a space, to prove that paths are quoted where they must.
// It is made in the temporary folder, or in parent (one of the small
// filesystems, say).
class TempDir {
 public:
  explicit TempDir(const std::string& nameHint = "e2e", const std::string& parent = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// What a command prompt's "> path" hands the tool as its standard output:
// an inheritable handle to the file, made anew ("NUL" opened as it is);
// INVALID_HANDLE_VALUE when it cannot be opened. The caller closes it.
HANDLE OpenOutputFile(const std::string& path);
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The same for a path the ANSI functions cannot reach (a name the code page
// lacks, or longer than MAX_PATH with the \\?\ prefix).
void WriteBytes(const std::wstring& path, const std::string& bytes);
bool Exists(const std::string& path);
// Names of the files in a folder, without "." and "..", sorted.
std::vector<std::string> ListFolder(const std::string& folder);
// The small filesystems that the tests' set-up mounts when run as root (a
// file "mounted" in them says so): one of 1 MB, and one with room for few
// files.
std::string TinyFs();
std::string FewInodes();
// Why the tests that need them skip where they are missing: what is
// missing is the volume, which only the project's harness makes.
inline constexpr char kNoSmallDisk[] =
    "needs a small volume (1 MB, or room for 32 files) that the project's test harness mounts "
    "(as root under Wine); none here";
// Fills the disk that holds folder, all but `room` bytes, with the files
// "slack" and "filler" in folder.
void FillDisk(const std::string& folder, size_t room);

// A file that "another program" holds open, by default without sharing, so
// that the tool can neither read nor write it; closed when destroyed, so
// that an assertion that fails does not leave it held for the next step.
class HeldFile {
 public:
  HeldFile() = default;  // holds nothing
  explicit HeldFile(const std::string& path, DWORD access = GENERIC_READ | GENERIC_WRITE,
                    DWORD share = 0) {
    Hold(path, access, share);
  }
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Opens the existing file (letting go of any held before); true if held.
  bool Hold(const std::string& path, DWORD access = GENERIC_READ | GENERIC_WRITE, DWORD share = 0);
  bool Held() const { return file_ != INVALID_HANDLE_VALUE; }
  // Locks every byte, so that another handle's reads of it fail.
  bool LockAll();
  // Locks the one byte at offset (past the end, as a lock that writers
  // agree on is).
  bool LockByte(unsigned long long offset);
  void Release();

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// How pnscript.exe is started.
struct Launch {
  // The exe to start; empty: pnscript.exe.
  std::string exe;
  // Follows `"EXE"` on the command line exactly as given (so a tail of
  // " C:\x y\s.pns" is the unquoted form).
  std::string tail;
  // PNS_PROBE_LOG for the programs the run starts; empty: none.
  std::string probeLog;
  // The show state passed in the start-up information, as a shortcut set to
  // "minimised" or "maximised" passes it; -1 passes none.
  int showCommand = -1;
  // "STATION\\DESKTOP" to start the tool there instead of on the test's own.
  std::string desktop;
  // Standard handles and a C runtime table of inherited files in the
  // start-up record, as a console program's runtime passes them.
  bool standardHandles = false;
  // An inheritable handle given as the tool's standard output, as a command
  // prompt's "> file" or "| more" gives one.
  HANDLE output = nullptr;
  // No standard handles at all, as a double click or the Task Scheduler
  // gives; without either, Wine hands on this program's own.
  bool noOutput = false;
  // One Win32 call of the tool that fails, as tests/e2e/faults.cpp reads
  // it ("CreateWindowExA EDIT"); empty: none.
  std::string fault;
};

// A window station and its desktop of the test's own, not interactive: the
// tool started there (Launch::desktop = Desktop()) reads WSF_VISIBLE clear,
// as under a task that runs whether the user is logged on or not; a run
// that fails ends at once instead of waiting on its error box.
class UnseenStation {
 public:
  UnseenStation();
  ~UnseenStation();
  UnseenStation(const UnseenStation&) = delete;
  UnseenStation& operator=(const UnseenStation&) = delete;
  bool Ready() const { return station_ && desktop_; }
  std::string Desktop() const { return name_ + "\\Default"; }

 private:
  std::string name_;
  HWINSTA station_ = nullptr;
  HDESK desktop_ = nullptr;
};

// How a process that should show nothing ended.
struct Ending {
  bool ended = false;  // within the time
  DWORD exitCode = 999;
  bool windowSeen = false;  // a window the user would see, at any moment
};

// One start of pnscript.exe. The destructor ends the process if the test
// left it running, so that no test waits on another's leftovers.
class Pnscript {
 public:
  explicit Pnscript(const Launch& launch);
  explicit Pnscript(const std::string& tail, const std::string& probeLog = "",
                    int showCommand = -1)
      : Pnscript(MakeLaunch(tail, probeLog, showCommand)) {}
  // The same with a Unicode command line (CreateProcessW), as Windows hands
  // over a name that the ANSI code page lacks.
  explicit Pnscript(const std::wstring& tail, const std::string& probeLog = "");
  ~Pnscript();
  Pnscript(const Pnscript&) = delete;
  Pnscript& operator=(const Pnscript&) = delete;

  HANDLE Process() const { return process_; }
  DWORD Pid() const { return pid_; }

  // Waits for the process to end; true and its exit code if it did in time.
  bool WaitExit(DWORD timeoutMs, DWORD* exitCode = nullptr);
  bool Running() const;
  // Ends the process if it still runs: closed, or else terminated.
  void End();
  // Waits for the process to end, watching all the while for a window on
  // screen (a box shown for a moment would be missed by a look at the end).
  Ending WatchUntilExit(DWORD timeoutMs);

  // A visible top-level window of this process with the given class
  // ("TFScrpt", "#32770"), other than `except`; nullptr after the time-out.
  HWND WaitWindow(const char* className, DWORD timeoutMs = 10000, HWND except = nullptr);
  // Every visible top-level window of the process.
  std::vector<HWND> Windows() const;
  // Waits until the tool has started a program of that name ("probe.exe");
  // false after the time-out.
  bool WaitChildStarted(const char* exeName, DWORD timeoutMs = 10000) const;
  // The main form and its edit control, once shown.
  HWND Form(DWORD timeoutMs = 10000);
  HWND Editor(DWORD timeoutMs = 10000);

 private:
  static Launch MakeLaunch(const std::string& tail, const std::string& probeLog, int showCommand) {
    Launch launch;
    launch.tail = tail;
    launch.probeLog = probeLog;
    launch.showCommand = showCommand;
    return launch;
  }
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  HHOOK faultHook_ = nullptr;  // brings the faults DLL into the tool
};

// The tool run to its end with its standard output going to a file, as
// "> file" runs it: its exit code and what it wrote there. It must end by
// itself without showing a window (each a test failure otherwise).
struct OutputRun {
  DWORD code = 999;
  std::string output;
};
OutputRun RunToOutput(Launch launch, const std::string& outputPath);

std::string WindowText(HWND window);
std::string ClassName(HWND window);
std::string ItemText(HWND dialog, int id);
// A message box's message.
std::string MessageText(HWND box);
// The edit control's text, and setting it (leaves it unmodified).
std::string EditText(HWND edit);
void SetEditText(HWND edit, const std::string& bytes);
// Types bytes as WM_CHAR, as the keyboard would; marks the text modified.
void Type(HWND edit, const std::string& bytes);
bool EditModified(HWND edit);
void Select(HWND edit, int start, int end);

// Chooses a menu item by its command id. Posted, since it may open a modal
// dialog and the driver must not wait for that.
void PostCommand(HWND form, int id);
// Presses a dialog button by id, as a click would.
void PressButton(HWND dialog, int id);
// Types a path into a file dialog's name box and presses its OK button.
void FillFileDialog(HWND dialog, const std::string& path);
void FillFileDialog(HWND dialog, const std::wstring& path);
// Until the window has closed or is hidden; false after the time-out.
bool WaitGone(HWND window, DWORD timeoutMs = 10000);

// Whether the tool shows a window the user would see: the form or a box.
// The application's own window has no size; it is only the task-bar button.
bool AnyWindowOnScreen(const Pnscript& app);

// After the error box of a run that stopped: OK brings up the empty editor
// and no second box, the task-bar button keeps the run's title, no line
// after the failed one ran (probeLog holds linesRan runs), and the tool
// stays open until it is closed, then ends with code 1: the run failed.
void ExpectEditorAfterStoppedRun(Pnscript& app, HWND box, const std::string& probeLog,
                                 size_t linesRan = 0);
// The error box of a run that stopped, titled with the application title and
// up before the editor; nullptr (and a failure) when none came.
HWND WaitRunErrorBox(Pnscript& app);

// One line of the probe's log.
struct ProbeRun {
  long long start = 0;
  long long end = 0;
  std::string commandLine;
  // argv[1..] as the program's C runtime split the command line.
  std::vector<std::string> args;
};
std::vector<ProbeRun> ReadProbeLog(const std::string& path);
// The command lines of the probe's log, in order.
std::vector<std::string> ProbeCommandLines(const std::string& path);
// Seconds between two probe ticks.
double TickSeconds(long long from, long long to);

// Wine runs each Windows process as a Linux process; its processor time is
// read from /proc, since GetProcessTimes of another process answers zero
// under Wine. The pid of the one whose arguments hold `needle`, or 0.
int UnixPidWithArgument(const std::string& needle);
// utime + stime of a Linux process in seconds; a negative value once it has
// gone.
double UnixCpuSeconds(int unixPid);
// The same on Windows, which answers for another process.
double CpuSeconds(HANDLE process);

// Polls a condition every 10 ms until it holds or the time is up.
template <typename F>
bool WaitFor(F condition, DWORD timeoutMs) {
  const ULONGLONG until = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= until) return false;
    Sleep(10);
  }
}

// --- The editor's dialogs, and waiting for the editor to be idle ---

// A visible file dialog (open or save) of the process: a #32770 with the
// file name box; nullptr after the time-out.
HWND WaitFileDialog(const Pnscript& app, DWORD timeoutMs = 10000);
// A visible message box or prompt of the process: a #32770 that is no file
// dialog; nullptr after the time-out.
HWND WaitMessageBox(const Pnscript& app, DWORD timeoutMs = 10000);
// The name a file dialog proposes in its file name box.
std::string FileDialogName(HWND dialog);
// Returns once the window's thread has handled everything sent before:
// after a command's dialogs have gone, the command has finished.
void Sync(HWND window);
// The edit control's selection (texts under 64 KB).
void Selection(HWND edit, DWORD* start, DWORD* end);
// The window that has the keyboard focus in window's thread, or nullptr.
HWND FocusOf(HWND window);
// A key pressed and released where window's thread has its focus, as the
// keyboard would deliver it; its character comes from the thread's own
// TranslateMessage. Posted, so it may open or close a modal dialog.
void PressKey(HWND window, UINT virtualKey);

// --- The editor as a test finds it ---

// pnscript.exe started without arguments, beside a folder of the test's
// own, and the steps a user takes through the File menu, its dialogs and
// the unsaved-changes prompt. Steps that check something report through
// gtest; call them under ASSERT_NO_FATAL_FAILURE to stop at a failure.
class EditorSession {
 public:
  EditorSession() = default;
  // Ends the session, before the folder is removed.
  ~EditorSession();
  // Empties the text, so that the close asks nothing, and ends the process:
  // for a test whose own folders must outlive it (the process may still
  // have one as its current folder, which cannot be removed).
  void End();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  // The same started as launch says (its tail empty: edit mode).
  explicit EditorSession(const Launch& launch) : app(launch) {}

  // Finds the form and its edit control once shown; false after the
  // time-out (generous: a start can take seconds on a loaded machine).
  bool WaitReady(DWORD timeoutMs = 30000);

  // The prompt about unsaved changes of `name`, its texts checked;
  // nullptr (and a failure) when none came.
  HWND Prompt(const std::string& name);
  // The error box with this text, answered with OK.
  void ErrorBox(const std::string& text);
  // A dialog was answered: waits until it has gone and the command that
  // showed it has gone back to the message loop (or to its next dialog).
  void Finish(HWND dialog);
  // Answers the file dialog that a command brought up with path.
  void AnswerFileDialog(const std::string& path);
  void AnswerFileDialog(const std::wstring& path);
  // Answers the save dialog with path, a file that is there, and Windows'
  // question before it is replaced with Yes.
  void AnswerFileDialogReplacing(const std::string& path);
  // Chooses the command and answers its file dialog with path.
  void ChooseFile(int command, const std::string& path);
  void ChooseFile(int command, const std::wstring& path);
  // Windows' question of the save dialog before it replaces a file: its
  // text, once answered with button (IDYES, IDNO).
  std::string AnswerReplaceQuestion(HWND fileDialog, int button);
  // The editor's box with a question (title "確認") or a word (title the
  // editor's): its text, once answered with button.
  std::string AnswerBox(const std::string& title, int button);
  // Opens a file from the File menu, with the text unmodified.
  void OpenFile(const std::string& path, const std::string& fileName);
  // Save on a document that has a file: written without a dialog.
  void SaveWithoutDialog();
  // No file dialog and no box is up, once the form has handled what came
  // before.
  bool NoDialog();

  TempDir dir{"editor"};  // declared first: removed after the process has ended
  Pnscript app{""};
  HWND form = nullptr;
  HWND edit = nullptr;
};

}  // namespace e2e
