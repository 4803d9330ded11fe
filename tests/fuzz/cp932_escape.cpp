// Copies a UTF-8 C++ source, writing each non-ASCII character as the octal
// escapes of its code-page-932 bytes. Octal escapes stop after three
// digits, so a following digit or letter cannot run into them, and a 0x5C
// trail byte never reaches the compiler as a backslash.
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// The code-page-932 bytes of one UTF-8 character; false when it has none.
bool ToCp932(iconv_t cd, const std::string& utf8, std::string& out) {
  char buffer[16];
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
  out.assign(buffer, outPtr);
  return true;
}

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: cp932_escape IN OUT\n";
    return 2;
  }
  std::ifstream inFile(argv[1], std::ios::binary);
  if (!inFile) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(inFile)), std::istreambuf_iterator<char>());

  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "no CP932 converter\n";
    return 1;
  }
  std::string result;
  int errors = 0;
  for (size_t i = 0; i < source.size();) {
    const auto c = static_cast<unsigned char>(source[i]);
    if (c < 0x80) {
      result += source[i++];
      continue;
    }
    const std::string character = source.substr(i, Utf8Length(c));
    i += character.size();
    std::string bytes;
    if (!ToCp932(cd, character, bytes)) {
      ++errors;
      continue;
    }
    for (const char b : bytes) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(b));
      result += escape;
    }
  }
  iconv_close(cd);
  if (errors > 0) {
    std::cerr << argv[1] << ": " << errors << " characters have no code-page-932 form\n";
    return 1;
  }
  std::ofstream outFile(argv[2], std::ios::binary);
  outFile << result;
  return outFile ? 0 : 1;
}
