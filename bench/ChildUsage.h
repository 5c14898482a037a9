// What the system counted for a child program: its CPU time and peak
// memory, for the benchmarks that run plughost (or another program) as a
// user would.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

struct ChildUsage {
  double cpuSeconds = 0;
  long peakKilobytes = 0;
  bool ok = false;
};

inline double ChildSeconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs a program with its arguments, its output thrown away, and answers
// what the system counted for it.
inline ChildUsage RunChild(const std::vector<std::string>& arguments) {
  ChildUsage usage;
  const pid_t child = fork();
  if (child < 0) return usage;
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage used{};
  if (wait4(child, &status, 0, &used) != child) return usage;
  usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  usage.cpuSeconds = ChildSeconds(used.ru_utime) + ChildSeconds(used.ru_stime);
  usage.peakKilobytes = used.ru_maxrss;
  return usage;
}
