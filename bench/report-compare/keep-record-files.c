/* Preloaded into plughost by compare-reports: the report writer deletes its
 * eight record files ("xchgError_XXXXXX" ...) once the report PDF is made;
 * this keeps a copy of each, under its name without the unique suffix, in
 * the folder named by KEEP_RECORDS before the file goes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void Keep(const char* path) {
  const char* folder = getenv("KEEP_RECORDS");
  const char* base = strrchr(path, '/');
  base = base ? base + 1 : path;
  if (!folder || strncmp(base, "xchg", 4) != 0) return;
  char name[256];
  snprintf(name, sizeof name, "%s", base);
  char* cut = strrchr(name, '_');
  if (cut) *cut = '\0';
  char target[4096];
  snprintf(target, sizeof target, "%s/%s", folder, name);
  int in = open(path, O_RDONLY);
  if (in < 0) return;
  int out = open(target, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out >= 0) {
    char buffer[65536];
    ssize_t n;
    while ((n = read(in, buffer, sizeof buffer)) > 0)
      if (write(out, buffer, (size_t)n) != n) break;
    close(out);
  }
  close(in);
}

int unlink(const char* path) {
  static int (*real)(const char*);
  if (!real) real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
  Keep(path);
  return real(path);
}
