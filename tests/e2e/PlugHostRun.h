// Runs plughost as a user would, with the staged plug-ins, and collects what
// it printed.
#pragma once

#include <string>
#include <vector>

struct PlugHostResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs plughost with the arguments. Unless the arguments name a plug-in
// folder, the staged one is used.
PlugHostResult RunPlugHost(const std::vector<std::string>& arguments);
