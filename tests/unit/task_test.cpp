#include "task/definition.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "task/folder_rights.h"
#include "tests/unit/fake_code_page.h"
#include "tests/unit/unicode_bytes.h"

namespace pns::task {
namespace {

// A small XML reader, enough for what the definition may hold: elements,
// attributes in double quotes, text, the five entities and numeric
// references. Anything else fails the test that reads it.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<std::unique_ptr<Element>> children;

  std::vector<const Element*> All(const std::string& child) const {
    std::vector<const Element*> found;
    for (const auto& c : children) {
      if (c->name == child) found.push_back(c.get());
    }
    return found;
  }
  // The one child of that name; a test failure when there are none or more.
  const Element& One(const std::string& child) const {
    const auto found = All(child);
    if (found.size() != 1) {
      ADD_FAILURE() << name << " has " << found.size() << " <" << child << ">";
      static const Element none;
      return none;
    }
    return *found[0];
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& c : children) names.push_back(c->name);
    return names;
  }
};

class XmlReader {
 public:
  explicit XmlReader(std::string text) : s_(std::move(text)) {}

  // The root element after the declaration; nullptr with a failure noted.
  std::unique_ptr<Element> Document() {
    if (s_.compare(0, 5, "<?xml") == 0) pos_ = s_.find("?>") + 2;
    Blank();
    auto root = ElementAt();
    Blank();
    if (pos_ != s_.size()) ADD_FAILURE() << "text after the root element at " << pos_;
    return root;
  }

 private:
  void Blank() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\r' || s_[pos_] == '\n' || s_[pos_] == '\t')) ++pos_;
  }
  std::string Name() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == ':' || s_[pos_] == '-' || s_[pos_] == '_')) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  // Content text with its references resolved; a bare '&' or '<' fails.
  std::string Resolved(const std::string& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '<') ADD_FAILURE() << "a bare < in text: " << raw;
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const std::size_t semi = raw.find(';', i);
      const std::string entity = semi == std::string::npos ? "" : raw.substr(i + 1, semi - i - 1);
      static const std::map<std::string, std::string> kEntities = {
          {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
      const auto found = kEntities.find(entity);
      if (found == kEntities.end()) {
        ADD_FAILURE() << "a bare & or an unknown entity in: " << raw;
        out += '&';
        continue;
      }
      out += found->second;
      i = semi;
    }
    return out;
  }
  std::unique_ptr<Element> ElementAt() {
    auto e = std::make_unique<Element>();
    if (s_[pos_] != '<') {
      ADD_FAILURE() << "no element at " << pos_;
      return e;
    }
    ++pos_;
    e->name = Name();
    for (;;) {
      Blank();
      if (s_.compare(pos_, 2, "/>") == 0) {
        pos_ += 2;
        return e;
      }
      if (s_[pos_] == '>') {
        ++pos_;
        break;
      }
      const std::string attribute = Name();
      if (attribute.empty() || s_.compare(pos_, 2, "=\"") != 0) {
        ADD_FAILURE() << "a malformed attribute in <" << e->name << ">";
        pos_ = s_.size();
        return e;
      }
      pos_ += 2;
      const std::size_t end = s_.find('"', pos_);
      if (e->attributes.count(attribute)) ADD_FAILURE() << "attribute " << attribute << " twice";
      e->attributes[attribute] = Resolved(s_.substr(pos_, end - pos_));
      pos_ = end + 1;
    }
    std::string raw;
    while (pos_ < s_.size()) {
      if (s_.compare(pos_, 2, "</") == 0) {
        pos_ += 2;
        if (Name() != e->name) ADD_FAILURE() << "</...> does not close <" << e->name << ">";
        Blank();
        ++pos_;  // '>'
        e->text = Resolved(raw);
        return e;
      }
      if (s_[pos_] == '<') {
        e->children.push_back(ElementAt());
      } else {
        raw += s_[pos_++];
      }
    }
    ADD_FAILURE() << "<" << e->name << "> is never closed";
    return e;
  }

  std::string s_;
  std::size_t pos_ = 0;
};

constexpr char kNamespace[] = "http://schemas.microsoft.com/windows/2004/02/mit/task";

DefinitionFacts Facts(bool powerLine = false) {
  DefinitionFacts facts;
  facts.exePath = u"C:\\Program Files\\pnscript\\pnscript.exe";
  // "夜 & <朝>": Japanese, and characters XML escapes. (Literals spell
  // non-ASCII with \u: the sanitizer build re-encodes other text.)
  facts.scriptPath = u"C:\\Program Files\\pnscript\\\u591C & <\u671D>\\night.backup.pns";
  facts.start = {2026, 12, 14, 2, 0};
  facts.powerLine = powerLine;
  return facts;
}

// The bytes as a file holds them, read back as text: UTF-16 LE after its
// signature.
std::u16string TextOfBytes(const std::string& bytes) {
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "no UTF-16 LE signature";
  EXPECT_EQ(bytes.size() % 2, 0u);
  std::u16string text;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return text;
}

std::unique_ptr<Element> Parsed(const DefinitionFacts& facts) {
  return XmlReader(Utf8Bytes(TextOfBytes(DefinitionBytes(facts)))).Document();
}

TEST(TaskDefinition, IsUtf16WithSignatureAndCrLf) {
  const std::u16string text = TextOfBytes(DefinitionBytes(Facts()));
  EXPECT_EQ(text, DefinitionXml(Facts()));
  EXPECT_EQ(text.substr(0, text.find(u"\r\n")), u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == u'\r') << "a bare LF at " << i;
    }
    if (text[i] == u'\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == u'\n') << "a bare CR at " << i;
    }
  }
  EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
}

// The rules of Microsoft's published schema that this definition meets,
// element by element, and the settings the tool chooses.
TEST(TaskDefinition, FollowsTheSchemaAndTheToolsChoices) {
  const auto task = Parsed(Facts());
  ASSERT_EQ(task->name, "Task");
  EXPECT_EQ(task->attributes["xmlns"], kNamespace);
  // versionType's pattern, and the value the schema fixes.
  EXPECT_TRUE(std::regex_match(task->attributes["version"], std::regex(R"(\d+(\.\d+){1,3})")));
  EXPECT_EQ(task->attributes["version"], "1.3");
  // taskType: each child at most once, Actions required.
  const std::set<std::string> taskChildren = {"RegistrationInfo", "Triggers", "Settings", "Data",
                                               "Principals", "Actions"};
  std::set<std::string> seen;
  for (const std::string& name : task->Names()) {
    EXPECT_TRUE(taskChildren.count(name)) << name;
    EXPECT_TRUE(seen.insert(name).second) << name << " twice";
  }
  EXPECT_TRUE(seen.count("Actions"));

  const Element& info = task->One("RegistrationInfo");
  EXPECT_EQ(info.One("URI").text, "\\pnscript\\night.backup");
  const std::string description = info.One("Description").text;
  // ポロネクスクリプト
  EXPECT_NE(description.find(Utf8Bytes(u"\u30DD\u30ED\u30CD\u30AF\u30B9\u30AF\u30EA\u30D7\u30C8")), std::string::npos) << description;
  EXPECT_NE(description.find(Utf8Bytes(u"C:\\Program Files\\pnscript\\\u591C & <\u671D>\\night.backup.pns")),
            std::string::npos);

  // One calendar trigger, every day, in triggerBaseType's order, local time
  // without a zone.
  const Element& triggers = task->One("Triggers");
  ASSERT_EQ(triggers.Names(), (std::vector<std::string>{"CalendarTrigger"}));
  const Element& trigger = triggers.One("CalendarTrigger");
  EXPECT_EQ(trigger.Names(), (std::vector<std::string>{"Enabled", "StartBoundary", "ScheduleByDay"}));
  EXPECT_EQ(trigger.One("Enabled").text, "true");
  EXPECT_EQ(trigger.One("StartBoundary").text, "2026-12-14T02:00:00");
  EXPECT_EQ(trigger.One("ScheduleByDay").Names(), (std::vector<std::string>{"DaysInterval"}));
  EXPECT_EQ(trigger.One("ScheduleByDay").One("DaysInterval").text, "1");

  // SYSTEM, with the highest rights, and no logon type (none of the
  // schema's applies to it); the action runs as this principal.
  const Element& principals = task->One("Principals");
  ASSERT_EQ(principals.Names(), (std::vector<std::string>{"Principal"}));
  const Element& principal = principals.One("Principal");
  EXPECT_EQ(principal.One("UserId").text, "S-1-5-18");
  EXPECT_EQ(principal.One("RunLevel").text, "HighestAvailable");
  EXPECT_TRUE(principal.All("LogonType").empty());
  EXPECT_TRUE(principal.All("GroupId").empty());
  EXPECT_FALSE(principal.attributes.at("id").empty());
  EXPECT_EQ(task->One("Actions").attributes.at("Context"), principal.attributes.at("id"));

  // settingsType: known names, each once, and the tool's values.
  const std::set<std::string> settingNames = {
      "AllowStartOnDemand", "RestartOnFailure", "MultipleInstancesPolicy", "DisallowStartIfOnBatteries",
      "StopIfGoingOnBatteries", "AllowHardTerminate", "StartWhenAvailable", "NetworkProfileName",
      "RunOnlyIfNetworkAvailable", "WakeToRun", "Enabled", "Hidden", "DeleteExpiredTaskAfter",
      "IdleSettings", "NetworkSettings", "ExecutionTimeLimit", "Priority", "RunOnlyIfIdle",
      "UseUnifiedSchedulingEngine", "DisallowStartOnRemoteAppSession"};
  const Element& settings = task->One("Settings");
  std::map<std::string, std::string> values;
  for (const auto& s : settings.children) {
    EXPECT_TRUE(settingNames.count(s->name)) << s->name;
    EXPECT_TRUE(values.emplace(s->name, s->text).second) << s->name << " twice";
  }
  const std::map<std::string, std::string> expected = {
      {"WakeToRun", "true"},
      {"DisallowStartIfOnBatteries", "false"},
      {"StopIfGoingOnBatteries", "false"},
      {"MultipleInstancesPolicy", "IgnoreNew"},
      {"AllowStartOnDemand", "true"},
      {"StartWhenAvailable", "true"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(values[name], value) << name;
  // Set, and under a day: PTnH with n at most 23.
  std::smatch hours;
  const std::string limit = values["ExecutionTimeLimit"];
  ASSERT_TRUE(std::regex_match(limit, hours, std::regex(R"(PT(\d+)H)"))) << limit;
  EXPECT_GE(std::stoi(hours[1]), 1);
  EXPECT_LE(std::stoi(hours[1]), 23);

  // One Exec: the exe, its arguments, the script's folder.
  const Element& actions = task->One("Actions");
  ASSERT_EQ(actions.Names(), (std::vector<std::string>{"Exec"}));
  const Element& exec = actions.One("Exec");
  EXPECT_EQ(exec.One("Command").text, "C:\\Program Files\\pnscript\\pnscript.exe");
  // (The test's narrow literals are code page 932: the text is compared
  // as UTF-8.)
  EXPECT_EQ(exec.One("Arguments").text,
            Utf8Bytes(u"/log \"C:\\Program Files\\pnscript\\\u591C & <\u671D>\\night.backup.log\" "
                 u"\"C:\\Program Files\\pnscript\\\u591C & <\u671D>\\night.backup.pns\""));
  EXPECT_EQ(exec.One("WorkingDirectory").text, Utf8Bytes(u"C:\\Program Files\\pnscript\\\u591C & <\u671D>"));
}

// A missed night is caught up, unless the script powers the PC off: then
// it would run the morning after, under the user's hands.
TEST(TaskDefinition, CatchesUpOnlyWithoutAPowerLine) {
  for (const bool power : {false, true}) {
    SCOPED_TRACE(power);
    const auto task = Parsed(Facts(power));
    EXPECT_EQ(task->One("Settings").One("StartWhenAvailable").text, power ? "false" : "true");
  }
}

TEST(TaskDefinition, StartsAtTheGivenTimeWithLeadingZeros) {
  DefinitionFacts facts = Facts();
  facts.start = {2027, 3, 5, 9, 7};
  EXPECT_EQ(Parsed(facts)->One("Triggers").One("CalendarTrigger").One("StartBoundary").text,
            "2027-03-05T09:07:00");
}

TEST(TaskDefinition, ScriptInADriveRootRunsThere) {
  DefinitionFacts facts = Facts();
  facts.scriptPath = u"D:\\night.pns";
  const auto task = Parsed(facts);
  const Element& exec = task->One("Actions").One("Exec");
  EXPECT_EQ(exec.One("WorkingDirectory").text, "D:\\");
  EXPECT_EQ(exec.One("Arguments").text, "/log \"D:\\night.log\" \"D:\\night.pns\"");
}

TEST(TaskDefinition, RefusesPathsOverTheSchemasLimit) {
  const std::u16string folder = u"C:\\" + std::u16string(240, u'f');  // 243 characters
  const auto exeOf = [](std::size_t length) {
    std::u16string path = u"C:\\";
    path += std::u16string(length - 3 - 13, u'x');
    return path + u"\\pnscript.exe";
  };
  const struct {
    const char* what;
    std::u16string exe;
    std::u16string script;
    DefinitionProblem problem;
  } cases[] = {
      {"exe at the limit", exeOf(260), u"C:\\s\\n.pns", DefinitionProblem::None},
      {"exe over it", exeOf(261), u"C:\\s\\n.pns", DefinitionProblem::CommandTooLong},
      {"folder at the limit", u"C:\\p.exe", folder + std::u16string(17, u'g') + u"\\n.pns",
       DefinitionProblem::None},
      {"folder over it", u"C:\\p.exe", folder + std::u16string(18, u'g') + u"\\n.pns",
       DefinitionProblem::WorkingDirectoryTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DefinitionFacts facts = Facts();
    facts.exePath = c.exe;
    facts.scriptPath = c.script;
    EXPECT_EQ(Examine(facts), c.problem);
  }
  // A character outside the BMP is one character, two UTF-16 units.
  DefinitionFacts facts = Facts();
  facts.exePath = exeOf(250);
  for (int i = 0; i < 10; ++i) facts.exePath.insert(3, u"\U0001F319");
  ASSERT_EQ(facts.exePath.size(), 270u);
  EXPECT_EQ(Examine(facts), DefinitionProblem::None);
}

TEST(TaskTime, ReadsHMmAndHhMm) {
  const struct {
    const char16_t* text;
    bool valid;
    int hour, minute;
  } cases[] = {
      {u"2:00", true, 2, 0},     {u"02:00", true, 2, 0},   {u"23:59", true, 23, 59},
      {u"0:00", true, 0, 0},     {u"00:05", true, 0, 5},   {u"24:00", false, 0, 0},
      {u"12:60", false, 0, 0},   {u"2:0", false, 0, 0},    {u"2:000", false, 0, 0},
      {u"002:00", false, 0, 0},  {u"", false, 0, 0},       {u":00", false, 0, 0},
      {u"2-00", false, 0, 0},    {u"2.00", false, 0, 0},   {u"-1:00", false, 0, 0},
      {u" 2:00", false, 0, 0},   {u"2:00 ", false, 0, 0},  {u"\uFF12:00", false, 0, 0},
      {u"2:00:00", false, 0, 0}, {u"a:bc", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8Bytes(c.text));
    const auto time = ReadTimeOfDay(c.text);
    ASSERT_EQ(time.has_value(), c.valid);
    if (time) {
      EXPECT_EQ(time->hour, c.hour);
      EXPECT_EQ(time->minute, c.minute);
    }
  }
}

TEST(TaskTime, NextStartIsTheNextSuchMinute) {
  const struct {
    LocalTime now;
    TimeOfDay at;
    LocalTime next;
  } cases[] = {
      {{2026, 12, 13, 1, 59}, {2, 0}, {2026, 12, 13, 2, 0}},
      // This very minute has begun: tomorrow.
      {{2026, 12, 13, 2, 0}, {2, 0}, {2026, 12, 14, 2, 0}},
      {{2026, 12, 13, 9, 3}, {2, 0}, {2026, 12, 14, 2, 0}},
      {{2026, 1, 31, 23, 0}, {2, 0}, {2026, 2, 1, 2, 0}},
      {{2026, 12, 31, 23, 30}, {23, 15}, {2027, 1, 1, 23, 15}},
      {{2028, 2, 28, 5, 0}, {2, 0}, {2028, 2, 29, 2, 0}},
      {{2027, 2, 28, 5, 0}, {2, 0}, {2027, 3, 1, 2, 0}},
      {{2100, 2, 28, 5, 0}, {2, 0}, {2100, 3, 1, 2, 0}},
      {{2000, 2, 28, 5, 0}, {2, 0}, {2000, 2, 29, 2, 0}},
      {{2026, 4, 30, 23, 59}, {0, 0}, {2026, 5, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    const LocalTime next = NextStart(c.now, c.at);
    SCOPED_TRACE(std::to_string(c.now.year) + "-" + std::to_string(c.now.month) + "-" +
                 std::to_string(c.now.day));
    EXPECT_EQ(next.year, c.next.year);
    EXPECT_EQ(next.month, c.next.month);
    EXPECT_EQ(next.day, c.next.day);
    EXPECT_EQ(next.hour, c.next.hour);
    EXPECT_EQ(next.minute, c.next.minute);
  }
}

TEST(TaskPlace, FolderNameAndRecord) {
  const struct {
    const char16_t* path;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* log;
  } cases[] = {
      {u"C:\\Scripts\\night.pns", u"C:\\Scripts", u"night", u"C:\\Scripts\\night.log"},
      {u"C:\\night.pns", u"C:\\", u"night", u"C:\\night.log"},
      {u"C:\\a.b\\night.v2.pns", u"C:\\a.b", u"night.v2", u"C:\\a.b\\night.v2.log"},
      {u"C:\\a\\night", u"C:\\a", u"night", u"C:\\a\\night.log"},
      {u"C:\\a\\.pns", u"C:\\a", u".pns", u"C:\\a\\.pns.log"},
      {u"\\\\server\\share\\n.pns", u"\\\\server\\share", u"n", u"\\\\server\\share\\n.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8Bytes(c.path));
    const ScriptPlace place = PlaceOf(c.path);
    EXPECT_EQ(place.folder, c.folder);
    EXPECT_EQ(place.name, c.name);
    EXPECT_EQ(place.log, c.log);
  }
  EXPECT_EQ(TaskName(u"night"), u"pnscript\\night");
}

std::string Utf16Bytes(std::u16string_view text, bool signature = true) {
  std::string bytes = signature ? "\xFF\xFE" : "";
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Only a file that is a task definition may be written over.
TEST(TaskDefinition, TellsADefinitionFromOtherFiles) {
  const std::u16string exported =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task version=\"1.2\" "
      u"xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n  <RegistrationInfo>";
  const struct {
    const char* what;
    std::string bytes;
    bool definition;
  } cases[] = {
      {"its own", DefinitionBytes(Facts()), true},
      {"as Task Scheduler exports", Utf16Bytes(exported), true},
      {"without a signature", Utf16Bytes(exported, false), false},
      {"UTF-8", Utf8Bytes(exported), false},
      {"UTF-16 BE", std::string("\xFE\xFF", 2) + Utf16Bytes(exported, false).substr(1), false},
      {"empty", "", false},
      {"a script", "RunWait \"C:\\Tools\\backup.exe\"\r\n", false},
      {"another XML", Utf16Bytes(u"<?xml version=\"1.0\"?><Note>http://schemas.microsoft.com/windows/2004/02/mit/task</Note>"), false},
      {"another namespace", Utf16Bytes(u"<Task xmlns=\"urn:other\">"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LooksLikeDefinition(c.bytes), c.definition);
  }
}

class NoFiles : public check::FileProbe {
 public:
  check::FileKind Look(const std::string&) override { return check::FileKind::Program; }
  std::vector<std::string> SearchFolders() override { return {}; }
  bool IsNetworkDrive(char) override { return false; }
};

TEST(TaskDefinition, PowerLinesAsTheCheckReadsThem) {
  const struct {
    const char* script;
    bool power;
  } cases[] = {
      {"RunWait \"C:\\Tools\\backup.exe\"\r\nRun notepad.exe\r\n", false},
      {"RunWait \"C:\\Tools\\backup.exe\"\r\nWindowsShutdown\r\n", true},
      {"windowsreboot\r\n", true},
      {"WindowsSuspend\r\n", true},
      {"REM WindowsShutdown at the end\r\n", false},
      // Lines the run passes over today, that the user will mend.
      {"  WindowsShutdown\r\n", true},
      {"Windows Shutdown\r\n", true},
      {"WindowsShutdwon\r\n", true},
  };
  const FakeCodePage codePage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    NoFiles files;
    EXPECT_EQ(HasPowerLine(check::AnalyzeScript(c.script, codePage, files)), c.power);
  }
}

// Rights by value, as Windows defines them.
constexpr std::uint32_t kReadExecute = 0x001200A9;  // what Users get in Program Files
constexpr std::uint32_t kModify = 0x001301BF;       // what Authenticated Users get in C:\Tools
constexpr std::uint32_t kFullControl = 0x001F01FF;
constexpr std::uint32_t kAppendData = 0x00000004;   // C:\ lets users make folders, not files
constexpr std::uint32_t kAddFile = 0x00000002;
constexpr std::uint32_t kWriteDac = 0x00040000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr char kSystem[] = "S-1-5-18";
constexpr char kAdministrators[] = "S-1-5-32-544";
constexpr char kOneUser[] = "S-1-5-21-1-2-3-1001";

TEST(TaskFolderRights, ReadsWhetherOthersMayWrite) {
  const AccessEntry system{true, kSystem, kFullControl, false};
  const AccessEntry admins{true, kAdministrators, kFullControl, false};
  const struct {
    const char* what;
    AccessList list;
    bool others;
  } cases[] = {
      {"no list at all grants everybody everything", std::nullopt, true},
      {"an empty list grants nobody anything", std::vector<AccessEntry>{}, false},
      {"Program Files", std::vector<AccessEntry>{system, admins, {true, kUsers, kReadExecute, false}}, false},
      {"a folder made under C:\\", std::vector<AccessEntry>{system, admins, {true, kAuthenticatedUsers, kModify, false},
                                                            {true, kUsers, kReadExecute, false}}, true},
      {"C:\\ itself", std::vector<AccessEntry>{system, admins, {true, kAuthenticatedUsers, kAppendData, false},
                                               {true, kAuthenticatedUsers, kModify, true}}, false},
      {"Users may add files", std::vector<AccessEntry>{admins, {true, kUsers, kAddFile, false}}, true},
      {"Everyone, generic write", std::vector<AccessEntry>{admins, {true, kEveryone, kGenericWrite, false}}, true},
      {"Everyone, generic all", std::vector<AccessEntry>{admins, {true, kEveryone, kGenericAll, false}}, true},
      {"Users may change the list", std::vector<AccessEntry>{admins, {true, kUsers, kWriteDac, false}}, true},
      {"only for the children", std::vector<AccessEntry>{admins, {true, kUsers, kModify, true}}, false},
      {"denied before allowed", std::vector<AccessEntry>{{false, kEveryone, kAddFile | kWriteDac | 0x00080000, false},
                                                         admins, {true, kUsers, kModify, false}}, false},
      {"allowed before denied", std::vector<AccessEntry>{{true, kUsers, kModify, false},
                                                         {false, kEveryone, kAddFile, false}}, true},
      {"one named user is not every user", std::vector<AccessEntry>{admins, {true, kOneUser, kFullControl, false}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OthersMayWriteFolder(c.list), c.others);
  }
}

}  // namespace
}  // namespace pns::task
