// Prints QueryPerformanceFrequency: the probe logs raw ticks, and this
// turns them into seconds.
#include <windows.h>

#include <cstdio>

int main() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::printf("%lld\n", frequency.QuadPart);
  return 0;
}
