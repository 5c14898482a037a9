// For the benchmarks that run plughost (or another program) as a user
// would: what the system counted for a child program (its CPU time and peak
// memory), and the Action List file a run takes.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// Writes an Action List file of one list named `name` holding one enabled
// action (its type code and its own keys, as the plug-in stores them) to
// `list`, through `raw` (qpdf writes its cross-reference table).
inline void WriteActionList(const std::string& raw, const std::string& list, const std::string& name, int typeCode,
                            const std::string& keys) {
  std::ofstream(raw) << "%PDF-1.7\n"
                        "1 0 obj << /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /Dorvane << /ActionListDatabase "
                        "[4 0 R] /NextIDWithinDatabase 2 >> >> >> endobj\n"
                        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >> endobj\n"
                        "4 0 obj << /Type /ActionList /Creator /Dorvane /Version 1 /IDWithinDatabase 1 /Info << /Name ("
                     << name << ") /LockState false /LastChanged (D:20261214080000Z) >> /Data [<< /100000 " << typeCode
                     << " /100001 2 /100003 true " << keys << " >>] >> endobj\n"
                        "trailer << /Root 1 0 R /Size 5 >>\n%%EOF\n";
  std::system(("qpdf '" + raw + "' '" + list + "' 2>/dev/null").c_str());
}
