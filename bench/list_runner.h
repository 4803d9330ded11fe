// What the floor and the literal poll share: read a list of programs, one a
// line in the form a RunWait argument takes ("PATH" PARAMS), and start each
// in turn, waiting with the given function.
#pragma once

#include <windows.h>

#include <string>

// The list's path from WinMain's command line, with any quotes around it.
inline std::string ListPath(const char* commandLine) {
  std::string path = commandLine;
  const size_t first = path.find_first_not_of(" \t\"");
  const size_t last = path.find_last_not_of(" \t\"");
  return first == std::string::npos ? std::string() : path.substr(first, last - first + 1);
}

template <typename Wait>
int RunList(const char* commandLine, Wait wait) {
  HANDLE file = CreateFileA(ListPath(commandLine).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  std::string text;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
  CloseHandle(file);

  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = text.find_first_not_of("\r\n", end);
    if (pos == std::string::npos) pos = text.size();

    // Cut as the tool cuts a RunWait argument: the path between the quotes,
    // the rest the whole command line.
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) continue;
    const std::string path = line.substr(open + 1, close - open - 1);
    std::string params = line.substr(close + 1);

    // The same start-up information and flags as the tool passes, so the
    // children start alike.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(path.c_str(), params.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &info)) {
      return 3;
    }
    wait(info.hProcess);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  return 0;
}
