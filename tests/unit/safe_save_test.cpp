#include "editor/safe_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/unit/fake_code_page.h"

namespace pns {
namespace {

constexpr char kPath[] = "C:\\s\\x.pns";
constexpr char kOld[] = "old text";
constexpr char kNew[] = "the new text";

// What an injected fault does to the step it falls on. Each kind of step
// has its own ways to fail (Modes); a save may also be killed before any
// step, or halfway through a write.
enum Mode { kFail, kFailOtherwise, kFailThirdWay, kKill, kKillMidway };

enum class Op { Inspect, Create, Replace, Move, Remove, Open, Read, Overwrite };

std::vector<Mode> Modes(Op op) {
  switch (op) {
    case Op::Inspect:
      return {kKill};
    case Op::Create:  // the write fails midway; the folder takes no new file
      return {kFail, kFailOtherwise, kKill, kKillMidway};
    case Op::Overwrite:
      return {kFail, kKill, kKillMidway};
    case Op::Replace:  // refused; not supported; the old file lost its name
      return {kFail, kFailOtherwise, kFailThirdWay, kKill};
    case Op::Move:
    case Op::Remove:
    case Op::Open:
    case Op::Read:
      return {kFail, kKill};
  }
  return {};
}

struct Fault {
  size_t step;
  Mode mode;
};

struct Killed {};

// A file system in memory: names that are files (by inode, so that hard
// links share one), folders, or symbolic links to other names, with the
// faults of a run injected at the steps they name. Its operations keep the
// contract of SaveFileSystem and nothing more: a rename over a link that
// leads nowhere replaces the link, as Wine's does.
class MemoryFiles : public SaveFileSystem {
 public:
  enum class Kind { File, Folder, Link };
  struct Node {
    Kind kind = Kind::File;
    int inode = 0;       // a file's
    std::string target;  // a link's
    bool operator==(const Node& o) const { return kind == o.kind && inode == o.inode && target == o.target; }
  };

  std::map<std::string, Node> names;
  std::map<int, std::string> contents;
  std::set<int> locked;
  bool roomForNewFiles = true;
  std::set<std::string> tooLong;  // names longer than the system takes
  std::vector<Fault> faults;
  std::vector<Op> trace;  // the steps taken

  void File(const std::string& name, const std::string& text) {
    names[name] = {Kind::File, ++lastInode_, {}};
    contents[lastInode_] = text;
  }
  void HardLink(const std::string& name, const std::string& existing) { names[name] = names.at(existing); }
  void Link(const std::string& name, const std::string& target) { names[name] = {Kind::Link, 0, target}; }
  void Folder(const std::string& name) { names[name] = {Kind::Folder, 0, {}}; }

  // The file or folder a name leads to, links followed; nothing for a name
  // that is not there or leads nowhere.
  std::optional<std::string> Resolve(std::string name) const {
    for (int hops = 0; hops < 8; ++hops) {
      const auto it = names.find(name);
      if (it == names.end()) return std::nullopt;
      if (it->second.kind != Kind::Link) return name;
      name = it->second.target;
    }
    return std::nullopt;
  }
  // The text a name shows, links followed.
  std::optional<std::string> Text(const std::string& name) const {
    const auto resolved = Resolve(name);
    if (!resolved || names.at(*resolved).kind != Kind::File) return std::nullopt;
    return contents.at(names.at(*resolved).inode);
  }
  std::optional<int> Inode(const std::string& name) const {
    const auto resolved = Resolve(name);
    if (!resolved || names.at(*resolved).kind != Kind::File) return std::nullopt;
    return names.at(*resolved).inode;
  }

  SaveTarget Inspect(const std::string& path) override {
    Step(Op::Inspect);
    SaveTarget target;
    const auto it = names.find(path);
    if (it == names.end()) return target;
    const auto resolved = Resolve(path);
    if (!resolved) {
      target.kind = SaveTarget::Kind::Unreachable;
      return target;
    }
    const Node& node = names.at(*resolved);
    if (node.kind == Kind::Folder) {
      target.kind = SaveTarget::Kind::Folder;
      return target;
    }
    target.kind = SaveTarget::Kind::File;
    target.linked = it->second.kind == Kind::Link;
    target.locked = locked.count(node.inode) != 0;
    target.names = static_cast<unsigned>(std::count_if(names.begin(), names.end(), [&](const auto& n) {
      return n.second.kind == Kind::File && n.second.inode == node.inode;
    }));
    return target;
  }

  CreateResult CreateAndWrite(const std::string& path, const std::string& bytes) override {
    const auto mode = Step(Op::Create);
    if (tooLong.count(path)) return CreateResult::NameTooLong;
    if (names.count(path)) return CreateResult::NameTaken;
    if (!roomForNewFiles || mode == kFailOtherwise) return CreateResult::NotCreated;
    File(path, bytes);
    if (mode == kFail || mode == kKillMidway) {
      contents[lastInode_] = Partly(bytes);
      if (mode == kKillMidway) throw Killed();
      return CreateResult::WriteFailed;
    }
    return CreateResult::Written;
  }

  ReplaceResult Replace(const std::string& target, const std::string& replacement) override {
    const auto mode = Step(Op::Replace);
    if (mode == kFail) return ReplaceResult::Refused;
    if (mode == kFailOtherwise) return ReplaceResult::NotSupported;
    if (mode == kFailThirdWay) {
      names.erase(target);
      return ReplaceResult::OldFileGone;
    }
    names[target] = names.at(replacement);
    names.erase(replacement);
    return ReplaceResult::Replaced;
  }

  bool Move(const std::string& from, const std::string& to, bool replacing) override {
    if (Step(Op::Move)) return false;
    if (!replacing && Resolve(to)) return false;
    names[to] = names.at(from);
    names.erase(from);
    return true;
  }

  void RemovePlainFile(const std::string& path) override {
    if (Step(Op::Remove)) return;
    const auto it = names.find(path);
    if (it != names.end() && it->second.kind == Kind::File) names.erase(it);
  }

  std::unique_ptr<OpenedFile> OpenExisting(const std::string& path) override {
    if (Step(Op::Open)) return nullptr;
    const auto inode = Inode(path);
    if (!inode || locked.count(*inode)) return nullptr;
    return std::make_unique<Opened>(*this, *inode);
  }

 private:
  class Opened : public OpenedFile {
   public:
    Opened(MemoryFiles& files, int inode) : files_(files), inode_(inode) {}
    std::optional<std::string> ReadAll() override {
      if (files_.Step(Op::Read)) return std::nullopt;
      return files_.contents.at(inode_);
    }
    bool Overwrite(const std::string& bytes) override {
      const auto mode = files_.Step(Op::Overwrite);
      if (mode) {
        files_.contents[inode_] = Partly(bytes);
        if (mode == kKillMidway) throw Killed();
        return false;
      }
      files_.contents[inode_] = bytes;
      return true;
    }

   private:
    MemoryFiles& files_;
    int inode_;
  };

  static std::string Partly(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

  // Counts a step; the fault that falls on it, if any. A kill before the
  // step ends the save here.
  std::optional<Mode> Step(Op op) {
    const size_t step = trace.size();
    trace.push_back(op);
    for (const Fault& fault : faults) {
      if (fault.step != step) continue;
      if (fault.mode == kKill) throw Killed();
      return fault.mode;
    }
    return std::nullopt;
  }

  int lastInode_ = 0;
};

const std::vector<std::string>& TempNames() {
  static const std::vector<std::string> names = SaveTempNames(kPath, FakeCodePage());
  return names;
}

// Whether name is one of the temporary names of kPath.
bool IsTempName(const std::string& name) {
  const auto& names = TempNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A path so long that the suffixed names do not fit, or no name at all.
void LongNamesTooLong(MemoryFiles& f) {
  for (int attempt = 1; attempt <= kSaveTempNames; ++attempt) f.tooLong.insert(SaveTempName(kPath, attempt));
}
void NoNameFits(MemoryFiles& f) {
  for (const std::string& name : TempNames()) f.tooLong.insert(name);
}

// The folder before a save: the script, what lies beside it, and files
// elsewhere that nothing may touch.
struct Scenario {
  const char* name;
  void (*setUp)(MemoryFiles& files);
  SaveResult clean;  // the result without faults
  friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

void Others(MemoryFiles& f) {
  f.File("C:\\s\\other.pns", "another script");
  f.File("C:\\o\\victim.txt", "victim");
}

const Scenario kScenarios[] = {
    {"new_file", [](MemoryFiles& f) { Others(f); }, SaveResult::Saved},
    {"plain_file",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
     },
     SaveResult::Saved},
    {"hard_linked_file",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.HardLink("C:\\s\\y.pns", kPath);
     },
     SaveResult::Saved},
    {"symbolic_link",
     [](MemoryFiles& f) {
       Others(f);
       f.File("C:\\s\\t.pns", kOld);
       f.Link(kPath, "C:\\s\\t.pns");
     },
     SaveResult::Saved},
    {"chain_of_links_to_another_folder",
     [](MemoryFiles& f) {
       Others(f);
       f.File("C:\\o\\t.pns", kOld);
       f.Link("C:\\o\\l.pns", "C:\\o\\t.pns");
       f.Link(kPath, "C:\\o\\l.pns");
     },
     SaveResult::Saved},
    {"link_to_nothing",
     [](MemoryFiles& f) {
       Others(f);
       f.Link(kPath, "C:\\s\\none.pns");
     },
     SaveResult::NotCreated},
    {"loop_of_links",
     [](MemoryFiles& f) {
       Others(f);
       f.Link(kPath, "C:\\s\\q.pns");
       f.Link("C:\\s\\q.pns", kPath);
     },
     SaveResult::NotCreated},
    {"folder",
     [](MemoryFiles& f) {
       Others(f);
       f.Folder(kPath);
     },
     SaveResult::NotCreated},
    {"locked_file",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.locked.insert(f.names.at(kPath).inode);
     },
     SaveResult::NotCreated},
    // What a killed save left: the only copy of an older text.
    {"leftover_beside_a_file",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.File(SaveTempName(kPath), "older text");
     },
     SaveResult::Saved},
    {"leftover_beside_a_new_file",
     [](MemoryFiles& f) {
       Others(f);
       f.File(SaveTempName(kPath), "older text");
     },
     SaveResult::Saved},
    {"leftover_beside_a_hard_linked_file",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.HardLink("C:\\s\\y.pns", kPath);
       f.File(SaveTempName(kPath), "older text");
     },
     SaveResult::Saved},
    {"leftover_beside_a_symbolic_link",
     [](MemoryFiles& f) {
       Others(f);
       f.File("C:\\s\\t.pns", kOld);
       f.Link(kPath, "C:\\s\\t.pns");
       f.File(SaveTempName(kPath), "older text");
     },
     SaveResult::Saved},
    // A temporary name taken by a link to a file elsewhere, or to nothing,
    // or by a folder.
    {"link_under_the_temporary_name",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.Link(SaveTempName(kPath), "C:\\o\\victim.txt");
     },
     SaveResult::Saved},
    {"link_under_the_temporary_name_beside_a_hard_linked_file",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.HardLink("C:\\s\\y.pns", kPath);
       f.Link(SaveTempName(kPath), "C:\\o\\victim.txt");
     },
     SaveResult::Saved},
    {"link_under_the_temporary_name_beside_a_new_file",
     [](MemoryFiles& f) {
       Others(f);
       f.Link(SaveTempName(kPath), "C:\\o\\victim.txt");
     },
     SaveResult::Saved},
    {"link_to_nothing_under_the_temporary_name",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.Link(SaveTempName(kPath), "C:\\o\\none.txt");
     },
     SaveResult::Saved},
    {"folder_under_the_temporary_name",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.Folder(SaveTempName(kPath));
     },
     SaveResult::Saved},
    // Every temporary name taken: no copy could be made, so an existing
    // file is not written; a new one is made directly.
    {"every_temporary_name_taken",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       for (const std::string& name : TempNames()) f.Link(name, "C:\\o\\victim.txt");
     },
     SaveResult::NotCreated},
    {"every_temporary_name_taken_beside_a_symbolic_link",
     [](MemoryFiles& f) {
       Others(f);
       f.File("C:\\s\\t.pns", kOld);
       f.Link(kPath, "C:\\s\\t.pns");
       for (const std::string& name : TempNames()) f.File(name, "older text");
     },
     SaveResult::NotCreated},
    {"every_temporary_name_taken_beside_a_new_file",
     [](MemoryFiles& f) {
       Others(f);
       for (const std::string& name : TempNames()) f.File(name, "older text");
     },
     SaveResult::Saved},
    // The suffixed names all taken: a short one serves.
    {"every_suffixed_name_taken",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       for (int attempt = 1; attempt <= kSaveTempNames; ++attempt) {
         f.File(SaveTempName(kPath, attempt), "older text");
       }
     },
     SaveResult::Saved},
    // A folder that takes no new file: the file is written in place.
    {"folder_that_takes_no_new_file",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.roomForNewFiles = false;
     },
     SaveResult::Saved},
    {"folder_that_takes_no_new_file_with_a_leftover",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.File(SaveTempName(kPath), "older text");
       f.roomForNewFiles = false;
     },
     SaveResult::Saved},
    {"folder_that_takes_no_new_file_hard_linked",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.HardLink("C:\\s\\y.pns", kPath);
       f.roomForNewFiles = false;
     },
     SaveResult::Saved},
    // A path too long for "NAME.~save": the short names beside it; too long
    // for any: written in place, or a new file made directly.
    {"path_too_long_for_the_suffix",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       LongNamesTooLong(f);
     },
     SaveResult::Saved},
    {"path_too_long_for_the_suffix_beside_a_short_leftover",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.File(TempNames()[kSaveTempNames], "older text");
       LongNamesTooLong(f);
     },
     SaveResult::Saved},
    {"path_too_long_for_the_suffix_hard_linked",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       f.HardLink("C:\\s\\y.pns", kPath);
       LongNamesTooLong(f);
     },
     SaveResult::Saved},
    {"path_too_long_for_any_temporary_name",
     [](MemoryFiles& f) {
       Others(f);
       f.File(kPath, kOld);
       NoNameFits(f);
     },
     SaveResult::Saved},
    {"new_file_too_long_for_any_temporary_name",
     [](MemoryFiles& f) {
       Others(f);
       NoNameFits(f);
     },
     SaveResult::Saved},
    {"new_file_in_a_folder_that_takes_no_new_file",
     [](MemoryFiles& f) {
       Others(f);
       f.roomForNewFiles = false;
     },
     SaveResult::NotCreated},
};

std::string Describe(const std::vector<Fault>& faults, const std::vector<Op>& trace) {
  static const char* const kOps[] = {"inspect", "create", "replace", "move", "remove", "open", "read",
                                     "overwrite"};
  static const char* const kModes[] = {"fails", "fails otherwise", "fails a third way", "killed before",
                                       "killed midway"};
  std::ostringstream out;
  out << "steps:";
  for (const Op op : trace) out << " " << kOps[static_cast<int>(op)];
  for (const Fault& f : faults) out << "; step " << f.step << " " << kModes[f.mode];
  return out.str();
}

// What must hold after a save, whatever failed or killed it.
void CheckInvariants(const MemoryFiles& before, const MemoryFiles& after,
                     std::optional<SaveResult> result, const std::vector<Fault>& faults) {
  const bool saved = result == SaveResult::Saved;
  const bool killed = !result;
  const std::optional<int> oldInode = before.Inode(kPath);
  const std::optional<std::string> text = after.Text(kPath);

  // Nothing outside the file and its temporary names was touched. The file
  // under its other names (hard links, what its links lead to) shows what
  // it shows, and a name that is a link stays that link.
  for (const auto& [name, node] : before.names) {
    if (name == kPath || IsTempName(name)) continue;
    ASSERT_TRUE(after.names.count(name)) << name << " was removed";
    EXPECT_TRUE(after.names.at(name) == node) << name << " changed what it is";
    if (node.kind != MemoryFiles::Kind::File) continue;
    if (oldInode && node.inode == *oldInode) {
      EXPECT_EQ(after.Text(name), text) << name << " shows another text than the file";
    } else {
      EXPECT_EQ(after.Text(name), before.Text(name)) << name << " was written";
    }
  }
  for (const auto& [name, node] : after.names) {
    EXPECT_TRUE(name == kPath || IsTempName(name) || before.names.count(name)) << name << " appeared";
  }
  const auto pathBefore = before.names.find(kPath);
  if (pathBefore != before.names.end() && pathBefore->second.kind != MemoryFiles::Kind::File) {
    ASSERT_TRUE(after.names.count(kPath)) << "the link or folder was removed";
    EXPECT_TRUE(after.names.at(kPath) == pathBefore->second) << "the link or folder changed what it is";
  }

  // The save's own temporary files: the texts they hold.
  std::vector<std::string> ownTemps;
  for (const auto& [name, node] : after.names) {
    if (IsTempName(name) && !before.names.count(name)) ownTemps.push_back(name);
  }
  const auto tempHolds = [&](const std::string& wanted) {
    return std::any_of(ownTemps.begin(), ownTemps.end(),
                       [&](const std::string& t) { return after.Text(t) == wanted; });
  };

  // The file holds the new text after a save, else the old (a killed save
  // may have finished). Where writing in place could not put the old text
  // back, a temporary file holds it, unless no copy could be made and the
  // write back failed too; where the old file lost its name, a temporary
  // file holds the new text.
  const std::optional<std::string> old = before.Text(kPath);
  const auto failed = [&](Op op) {
    return std::count_if(faults.begin(), faults.end(), [&](const Fault& f) { return after.trace[f.step] == op; });
  };
  if (saved) {
    EXPECT_EQ(text, std::optional<std::string>(kNew));
  } else if (!(text == old || (killed && text == std::optional<std::string>(kNew)))) {
    if (!text && old) {
      EXPECT_TRUE(tempHolds(kNew)) << "the file lost its name and the new text is nowhere";
    } else if (!old) {
      // A new file written directly and cut short stays only where it could
      // not be removed.
      EXPECT_TRUE(killed || failed(Op::Remove) > 0) << "a new file was left half written";
    } else {
      const bool noNameFits = before.tooLong.size() == TempNames().size();
      const bool copyFailed = !before.roomForNewFiles || noNameFits || failed(Op::Create) > 0;
      EXPECT_TRUE(tempHolds(kOld) || (copyFailed && (killed || failed(Op::Overwrite) == 2)))
          << "the file is damaged and the old text is nowhere";
    }
  }

  // Leftovers of earlier saves stay as they are: the user has not been
  // told of them yet.
  for (const auto& [name, node] : before.names) {
    if (!IsTempName(name)) continue;
    ASSERT_TRUE(after.names.count(name)) << "the leftover " << name << " was removed";
    EXPECT_TRUE(after.names.at(name) == node) << "the leftover " << name << " changed what it is";
    EXPECT_EQ(after.Text(name), before.Text(name)) << "the leftover " << name << " was written";
  }

  // The save's own temporary files stay only while needed, or where their
  // removal failed (a killed save leaves what it had made).
  if (!killed) {
    std::vector<std::string> unneeded;
    for (const std::string& temp : ownTemps) {
      const bool holdsTheOldText = after.Text(temp) == old && text != old;
      const bool holdsTheLostFile = after.Text(temp) == std::optional<std::string>(kNew) && !text;
      if (saved || !(holdsTheOldText || holdsTheLostFile)) unneeded.push_back(temp);
    }
    EXPECT_LE(static_cast<long>(unneeded.size()), static_cast<long>(failed(Op::Remove)))
        << "left, not needed: " << ::testing::PrintToString(unneeded);
  }
}

// Runs the save with the faults; then, below the depth, again with one
// more fault at each later step, in each of its ways.
void Explore(const Scenario& scenario, std::vector<Fault> faults, size_t depth) {
  MemoryFiles before;
  scenario.setUp(before);
  MemoryFiles files = before;
  files.faults = faults;
  std::optional<SaveResult> result;
  try {
    result = SafeSave(files, kPath, kNew, TempNames());
  } catch (const Killed&) {
  }
  {
    SCOPED_TRACE(Describe(faults, files.trace));
    if (faults.empty()) {
      EXPECT_EQ(result, scenario.clean);
    }
    CheckInvariants(before, files, result, faults);
    if (::testing::Test::HasFailure()) return;
  }
  if (faults.size() >= depth || !result) return;
  const size_t from = faults.empty() ? 0 : faults.back().step + 1;
  for (size_t step = from; step < files.trace.size(); ++step) {
    for (const Mode mode : Modes(files.trace[step])) {
      faults.push_back({step, mode});
      Explore(scenario, faults, depth);
      faults.pop_back();
    }
  }
}

class SafeSaveTest : public ::testing::TestWithParam<Scenario> {};

// Every step of every save, failing in each of its ways, alone or with a
// second failure later, or killed at any moment: nothing is lost.
TEST_P(SafeSaveTest, LosesNothingWhateverFails) { Explore(GetParam(), {}, 2); }

INSTANTIATE_TEST_SUITE_P(Folders, SafeSaveTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& test) { return std::string(test.param.name); });

const Scenario& Named(const std::string& name) {
  for (const Scenario& s : kScenarios) {
    if (s.name == name) return s;
  }
  throw std::invalid_argument(name);
}

// What a save chooses where nothing fails, seen in the end state.
TEST(SafeSaveChoices, LinksKeepTheirShapeAndLeftoversStay) {
  const struct {
    const char* scenario;
    bool inPlace;  // the file keeps its identity; else a new file takes its name
    std::vector<std::string> namesAfter;
    std::map<std::string, std::string> texts;
  } cases[] = {
      {"plain_file", false, {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath}, {}},
      {"hard_linked_file", true,
       {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath, "C:\\s\\y.pns"},
       {{"C:\\s\\y.pns", kNew}}},
      {"symbolic_link", true,
       {"C:\\o\\victim.txt", "C:\\s\\other.pns", "C:\\s\\t.pns", kPath},
       {{"C:\\s\\t.pns", kNew}}},
      {"leftover_beside_a_file", false,
       {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath, SaveTempName(kPath)},
       {{SaveTempName(kPath), "older text"}}},
      {"leftover_beside_a_symbolic_link", true,
       {"C:\\o\\victim.txt", "C:\\s\\other.pns", "C:\\s\\t.pns", kPath, SaveTempName(kPath)},
       {{"C:\\s\\t.pns", kNew}}},
      {"link_under_the_temporary_name", false,
       {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath, SaveTempName(kPath)},
       {{"C:\\o\\victim.txt", "victim"}}},
      {"folder_under_the_temporary_name", false,
       {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath, SaveTempName(kPath)},
       {}},
      {"folder_that_takes_no_new_file", true, {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath}, {}},
      {"folder_that_takes_no_new_file_with_a_leftover", true,
       {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath, SaveTempName(kPath)},
       {}},
      {"path_too_long_for_the_suffix", false, {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath}, {}},
      {"path_too_long_for_any_temporary_name", true,
       {"C:\\o\\victim.txt", "C:\\s\\other.pns", kPath},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    MemoryFiles files;
    Named(c.scenario).setUp(files);
    const int inode = *files.Inode(kPath);
    EXPECT_EQ(SafeSave(files, kPath, kNew, TempNames()), SaveResult::Saved);
    std::vector<std::string> names;
    for (const auto& entry : files.names) names.push_back(entry.first);
    EXPECT_EQ(names, c.namesAfter);
    EXPECT_EQ(files.Text(kPath), std::optional<std::string>(kNew));
    for (const auto& [name, text] : c.texts) EXPECT_EQ(files.Text(name), text) << name;
    EXPECT_EQ(*files.Inode(kPath) == inode, c.inPlace);
  }
}

// A killed save leaves its work under the first temporary name nothing has.
TEST(SafeSaveChoices, WritesBesideUnderTheFirstFreeName) {
  MemoryFiles files;
  Named("link_to_nothing_under_the_temporary_name").setUp(files);
  files.Folder(SaveTempName(kPath, 2));
  // Steps: inspect, create (taken), create (taken), create, then killed
  // before the replace.
  files.faults = {{4, kKill}};
  EXPECT_THROW(SafeSave(files, kPath, kNew, TempNames()), Killed);
  EXPECT_EQ(files.trace[3], Op::Create);
  EXPECT_EQ(files.Text(SaveTempName(kPath, 3)), std::optional<std::string>(kNew));
  EXPECT_EQ(files.Text(kPath), std::optional<std::string>(kOld));
}

// The names a user finds beside the file after a save that was killed.
TEST(SaveTempNameTest, IsTheFileNameWithASuffixInTheSameFolder) {
  EXPECT_EQ(SaveTempName("C:\\Scripts\\night.pns"), "C:\\Scripts\\night.pns.~save");
  EXPECT_EQ(SaveTempName("C:\\Scripts\\night.pns", 2), "C:\\Scripts\\night.pns.~save2");
  EXPECT_EQ(SaveTempName("C:\\表\\ソ.pns", kSaveTempNames), "C:\\表\\ソ.pns.~save10");
}

// The short names: in the file's folder (a trail byte of 5C is no
// separator), the same for a name typed in another case, another for
// another name, and never a letter of a double-byte character folded
// (ア 83 41 and ヂ 83 61).
TEST(SaveTempNameTest, ShortNamesAreTheFilesOwnInItsFolder) {
  const FakeCodePage cp;
  const std::string night = ShortSaveTempName("C:\\Scripts\\night.pns", cp);
  ASSERT_EQ(night.size(), std::string("C:\\Scripts\\~XXXXXX.~save").size()) << night;
  EXPECT_EQ(night.rfind("C:\\Scripts\\~", 0), 0u) << night;
  EXPECT_EQ(ShortSaveTempName("C:\\Scripts\\NIGHT.PNS", cp), night);
  EXPECT_EQ(ShortSaveTempName("C:\\Scripts\\night.pns", cp, 2), night + "2");
  EXPECT_NE(ShortSaveTempName("C:\\Scripts\\day.pns", cp), night);
  EXPECT_NE(ShortSaveTempName("C:\\s\\ア.pns", cp).substr(5), ShortSaveTempName("C:\\s\\ヂ.pns", cp).substr(5));
  EXPECT_EQ(ShortSaveTempName("C:\\表\\ソ.pns", cp).rfind("C:\\表\\~", 0), 0u);
  const auto names = SaveTempNames("C:\\Scripts\\night.pns", cp);
  ASSERT_EQ(names.size(), 2u * kSaveTempNames);
  EXPECT_EQ(names.front(), SaveTempName("C:\\Scripts\\night.pns"));
  EXPECT_EQ(names[kSaveTempNames], night);
  EXPECT_EQ(names.back(), night + "10");
}

}  // namespace
}  // namespace pns
