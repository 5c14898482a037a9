// A library that answers its own version and leaves a mark (the file that
// DV_PROBE_MARK names) when its code runs at load.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void LeaveMark() {
  if (const char* path = std::getenv("DV_PROBE_MARK")) {
    if (FILE* f = std::fopen(path, "w")) std::fclose(f);
  }
}

}  // namespace

struct ProbeVersionInfo {
  uint32_t size, major, minor, build, platform;
};

extern "C" __attribute__((visibility("default"))) int32_t DllGetVersion(ProbeVersionInfo* info) {
  info->major = 9;
  info->minor = 8;
  info->build = 7;
  return 0;
}
