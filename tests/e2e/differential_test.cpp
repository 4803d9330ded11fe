// /check and the run cannot disagree: the same script checked, then run for
// real under Wine, with the probe recording each start's argv as its C
// runtime split it. Every line the author meant to run carries a tag; a line
// whose start did not happen, or whose program got other parameters than
// written, must be named by the check (unless the run stopped before it);
// a line that starts as written, of a kind that is good, must not be. No
// script here asks for a shutdown, a restart or a hibernation: under Wine
// they end every program of the prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "driver.h"

namespace e2e {
namespace {

// One line as written, with placeholders: %p the probe, %d the test's
// folder, %t the line's tag ("L<n>x", unique on its own).
struct Line {
  std::string text;
  // What the author meant the program to get: the words after it.
  std::vector<std::string> args;
  // A command the author meant to run: the tag is on it.
  bool meant = true;
  // Of a kind the check must pass: it starts as written.
  bool good = false;
  // A SuccessCodes line: no start of its own. One the check calls
  // malformed must keep the run from starting anything, and no other may.
  bool rule = false;
  // A RunWait (untagged) whose program ends outside the rule in force: the
  // run stops there with exit code 3, which the check cannot foresee.
  bool stops = false;
};

Line Good(std::string text, std::vector<std::string> args) {
  return {std::move(text), std::move(args), true, true};
}
Line Bad(std::string text, std::vector<std::string> args = {}) {
  return {std::move(text), std::move(args), true, false};
}
Line Comment(std::string text) { return {std::move(text), {}, false, false}; }
Line Rule(std::string text) { return {std::move(text), {}, false, false, true}; }
Line Stops(std::string text) { return {std::move(text), {}, false, false, false, true}; }

// The line numbers that begin problem lines ("3行目: ..."), read as bytes.
std::set<size_t> ProblemLines(const std::string& report) {
  std::set<size_t> numbers;
  const std::string suffix = "行目: ";
  size_t start = 0;
  for (size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = report.substr(start, end - start);
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits != 0 && line.compare(digits, suffix.size(), suffix) == 0) {
      numbers.insert(std::stoul(line.substr(0, digits)));
    }
  }
  return numbers;
}

std::string Tag(size_t line) { return "L" + std::to_string(line) + "x"; }

class DifferentialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(station.Ready()) << "cannot create a window station";
    // The batch file hands its parameters to the probe.
    WriteBytes(dir / "job.bat", "@\"" + ProbeExe() + "\" %*\r\n");
    WriteBytes(dir / "probe.dat", ReadBytes(ProbeExe()));
  }

  std::string Expand(std::string text, size_t number) const {
    const auto replace = [&text](const std::string& from, const std::string& to) {
      for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
      }
    };
    replace("%p", ProbeExe());
    replace("%d", dir.Path());
    replace("%t", Tag(number));
    return text;
  }

  // Checks, then runs, the script; compares what each says of each line.
  void Compare(const std::vector<Line>& lines) {
    std::string script;
    for (size_t i = 0; i < lines.size(); ++i) script += Expand(lines[i].text, i + 1) + "\r\n";
    const std::string path = dir / "night.pns";
    WriteBytes(path, script);
    const std::string log = dir / ("probe" + std::to_string(++scripts_) + ".log");

    // The check, with a file as its output, and the run, where a failure
    // ends it at once (no box to answer), side by side: neither touches
    // what the other reads.
    const std::string reportPath = dir / "report.txt";
    DWORD checkCode = 999;
    DWORD runCode = 999;
    {
      const HANDLE file = OpenOutputFile(reportPath);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      Launch check;
      check.tail = " /check \"" + path + "\"";
      check.output = file;
      Pnscript checking(check);
      CloseHandle(file);
      Launch run;
      run.tail = " \"" + path + "\"";
      run.probeLog = log;
      run.desktop = station.Desktop();
      run.noOutput = true;
      Pnscript running(run);
      ASSERT_TRUE(checking.WaitExit(kRunTimeoutMs, &checkCode)) << "the check did not end";
      ASSERT_TRUE(running.WaitExit(kRunTimeoutMs, &runCode)) << "the run did not end";
    }
    const std::string report = ReadBytes(reportPath);
    const std::set<size_t> named = ProblemLines(report);

    // Run does not wait: its programs may still be writing. Done when every
    // tag is in, or when the log has not grown for half a second.
    size_t tags = 0;
    for (const Line& line : lines) tags += line.meant ? 1 : 0;
    size_t seen = 0;
    ULONGLONG changed = GetTickCount64();
    WaitFor(
        [&] {
          const size_t now = ReadProbeLog(log).size();
          if (now >= tags) return true;
          if (now != seen) {
            seen = now;
            changed = GetTickCount64();
          }
          return GetTickCount64() - changed > 500;
        },
        10000);
    const std::vector<ProbeRun> runs = ReadProbeLog(log);

    // A rule the check calls malformed: the run must fail before its first
    // line; one it passes must not keep anything from starting.
    bool refused = false;
    bool mayStop = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      mayStop = mayStop || lines[i].stops;
      if (lines[i].rule && named.count(i + 1)) refused = true;
    }
    if (refused) {
      EXPECT_EQ(runCode, 1u) << report;
      EXPECT_TRUE(runs.empty()) << "a line ran before the malformed rule stopped the run";
    }
    bool stopped = refused;
    for (size_t i = 0; i < lines.size() && !stopped; ++i) {
      const Line& line = lines[i];
      if (line.stops && runCode == 3) stopped = true;
      if (!line.meant) continue;
      const size_t number = i + 1;
      const std::string tag = Tag(number);
      std::vector<std::string> wanted = line.args;
      wanted.push_back(tag);
      const ProbeRun* run = nullptr;
      for (const ProbeRun& r : runs) {
        if (r.commandLine.find(tag) != std::string::npos) run = &r;
      }
      const bool asWritten = run && run->args == wanted;
      SCOPED_TRACE(Expand(line.text, number).substr(0, 160));
      if (!asWritten) {
        EXPECT_TRUE(named.count(number))
            << "the run " << (run ? "lost parameters: [" + run->commandLine + "]" : "did not start it")
            << ", the check passed it:\n"
            << report;
      } else if (line.good) {
        EXPECT_FALSE(named.count(number)) << "a false alarm:\n" << report;
      }
      // A RunWait that did not start ends the run with code 1.
      if (!run && line.text.rfind("RunWait ", 0) == 0 && runCode == 1) stopped = true;
    }
    if (checkCode == 0) {
      EXPECT_EQ(runCode, mayStop ? 3u : 0u) << "the check passed a script whose run failed";
    }
  }

  UnseenStation station;
  TempDir dir{"differential"};
  int scripts_ = 0;
};

// Scripts that a user writes, each slip among good lines.
TEST_F(DifferentialTest, CheckNamesEveryLineTheRunFailsOrSkips) {
  const std::vector<std::vector<Line>> scripts = {
      {Comment("REM a night's work"), Good("RunWait \"%p\" /all %t", {"/all"}),
       Good("Run \"%p\" two words %t", {"two", "words"}), Good("Run %p %t", {}),
       Good("RunWait \"%d\\job.bat\" report %t", {"report"}),
       Good("RunWait \"%p\"\t/tabbed %t", {"/tabbed"}),
       // Parameters glued to the closing quote: their first word is lost.
       Bad("RunWait \"%p\"/all %t", {"/all"}), Bad("RunWait \"%p\"%t"),
       Bad("RunWait \"%p\"\"two words\" %t", {"two words"}),
       // A batch file's parameters, which the command prompt reads.
       Bad("RunWait \"%d\\job.bat\" report & echo %t", {"report", "&", "echo"}),
       Bad("RunWait \"%d\\job.bat\" a^b %t", {"a^b"}),
       Good("RunWait \"%d\\job.bat\" \"quoted & safe\" %t", {"quoted & safe"}),
       // Slips that turn a command into a comment, or start nothing.
       Bad("RunWiat \"%p\" %t"), Bad("Run\t\"%p\" %t"), Bad("  Run \"%p\" %t"),
       Bad("Run \"%d\\missing.exe\" %t"),
       // Longer than the system takes: Run starts nothing, RunWait stops.
       Bad("Run \"%p\" " + std::string(33000, 'r') + " %t"),
       Bad("RunWait \"%p\" " + std::string(40000, 'x') + " %t"),
       Bad("Run \"%p\" after %t", {"after"})},
      // Files that begin as programs do, which CreateProcess refuses: a
      // DLL. A program under another extension starts.
      {Good("Run \"%d\\probe.dat\" first %t", {"first"}),
       Bad("Run \"C:\\Windows\\System32\\kernel32.dll\" %t"),
       Good("RunWait \"%d\\probe.dat\" second %t", {"second"}),
       Bad("RunWait \"C:\\Windows\\System32\\kernel32.dll\" %t"),
       Bad("Run \"%p\" after %t", {"after"})},
      // A variable the run does not expand stops it there.
      {Good("Run \"%p\" before %t", {"before"}),
       Bad("RunWait \"%WINDIR%\\system32\\cmd.exe\" /c exit %t"),
       Bad("Run \"%p\" after %t", {"after"})},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.front().text);
    Compare(script);
  }
}

// SuccessCodes lines are read by one reader: what the check calls
// malformed runs nothing, what it passes runs; a stop by a rule is the
// run's own (exit code 3), after which nothing starts.
TEST_F(DifferentialTest, SuccessCodesLinesAgree) {
  const std::string cmd = "RunWait \"C:\\windows\\system32\\cmd.exe\" /c exit ";
  std::vector<std::vector<Line>> scripts = {
      {Rule("SuccessCodes 0, 3010"), Good("RunWait \"%p\" a %t", {"a"}), Rule("successcodes 0x0 - 0x7"),
       Comment(cmd + "7"), Rule("SuccessCodes ALL"), Good("Run \"%p\" b %t", {"b"})},
      {Good("RunWait \"%p\" before %t", {"before"}), Rule("SuccessCodes 0-7"), Stops(cmd + "8"),
       Good("RunWait \"%p\" after %t", {"after"}), Good("Run \"%p\" %t", {})},
  };
  for (const char* malformed : {"SuccessCodes", "SuccessCodes 7-0", "SuccessCodes 0-x",
                                "SuccessCodes 4294967296", "SuccessCodes 0,,1", "SuccessCodes -1",
                                "SuccessCodes 0x123456789", "SuccessCodes all, 0"}) {
    scripts.push_back({Good("RunWait \"%p\" first %t", {"first"}), Good("Run \"%p\" %t", {}),
                       Rule(malformed)});
  }
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.back().text);
    Compare(script);
  }
}

// A program whose full path is 260 characters or more does not start;
// 259 does.
TEST_F(DifferentialTest, ProgramPathsAtTheLimit) {
  const std::string probe = ReadBytes(ProbeExe());
  std::vector<Line> script;
  for (const size_t length : {259u, 260u}) {
    // dir \ folder \ name.exe, of that length in all.
    const std::string folder = dir / std::string(100, 'f');
    CreateDirectoryA(folder.c_str(), nullptr);
    const size_t name = length - folder.size() - 1 - 4;
    const std::string exe = folder + "\\" + std::string(name, 'n') + ".exe";
    ASSERT_EQ(exe.size(), length);
    WriteBytes(std::wstring(L"\\\\?\\") + std::wstring(exe.begin(), exe.end()), probe);
    if (length == 259) {
      script.push_back(Good("Run \"" + exe + "\" short %t", {"short"}));
      script.push_back(Good("RunWait \"" + exe + "\" short %t", {"short"}));
    } else {
      script.push_back(Bad("Run \"" + exe + "\" long %t", {"long"}));
      script.push_back(Bad("RunWait \"" + exe + "\" long %t", {"long"}));
    }
  }
  Compare(script);
}

// Lines made by the same recipe as the check's fuzz target makes them: a
// command word, a program, a separator and parameters, each drawn from a
// few that are good and a few that are slips. A line that stops the run
// comes last.
TEST_F(DifferentialTest, GeneratedScripts) {
  std::uint32_t state = 0x2545F491u;
  const auto next = [&state](std::uint32_t below) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % below;
  };
  for (int scriptNumber = 0; scriptNumber < 2; ++scriptNumber) {
    std::vector<Line> script;
    const std::uint32_t count = 8 + next(4);
    for (std::uint32_t i = 0; i < count; ++i) {
      const bool runWait = next(2) == 0;
      const std::string word = runWait ? "RunWait" : "Run";
      const std::string params = std::string(1, static_cast<char>('a' + next(26))) +
                                 std::to_string(next(100));
      switch (next(8)) {
        case 0:
          script.push_back(Comment("REM " + word + " \"%p\" " + params));
          break;
        case 1:  // glued to the quote
          script.push_back(runWait ? Bad(word + " \"%p\"/" + params + " %t", {"/" + params})
                                   : Good(word + " \"%p\" /" + params + " %t", {"/" + params}));
          break;
        case 2:  // a slip in the command word
          script.push_back(Bad((runWait ? "RunWiat" : "Rnu") + std::string(" \"%p\" %t")));
          break;
        case 3:  // the batch file, with or without what cmd reads
          script.push_back(next(2) ? Bad("RunWait \"%d\\job.bat\" " + params + "&ver %t", {params})
                                   : Good("RunWait \"%d\\job.bat\" " + params + " %t", {params}));
          break;
        case 4:  // unquoted Run
          script.push_back(Good("Run %p " + params + " %t", {params}));
          break;
        default:
          script.push_back(Good(word + " \"%p\" " + params + " %t", {params}));
          break;
      }
    }
    if (next(2)) script.push_back(Bad("RunWait \"%d\\gone.exe\" %t"));
    SCOPED_TRACE("generated script " + std::to_string(scriptNumber));
    Compare(script);
  }
}

}  // namespace
}  // namespace e2e
