// Runs plughost as a user would, with the staged plug-ins, and collects what
// it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct PlugHostResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs plughost with the arguments. Unless the arguments name a plug-in
// folder, the staged one is used. A file size limit (bytes, as `ulimit -f`
// sets it) stands for a full disk: the system stops plughost when it writes
// past it, and the exit code is then -1.
PlugHostResult RunPlugHost(const std::vector<std::string>& arguments, long long fileSizeLimit = 0);
// The same run as another user, in that user's group only (a test run by
// root runs an ordinary user's plughost so), with a stand-in root of its own
// that is theirs.
PlugHostResult RunPlugHostAs(unsigned user, unsigned group, const std::vector<std::string>& arguments);
// The runs above mark the main plug-in's first start in their root as past
// (where it has no settings of that plug-in yet), so that it opens no Quick
// Tour; this run leaves the root as it is, for the first start itself.
PlugHostResult RunPlugHostAtFirstStart(const std::vector<std::string>& arguments);

// Lays out a plug-in folder at `plugins`: the staged main plug-in (linked
// file by file, as the loader follows no linked folder) and, when a path is
// given, the certification plug-in file in a folder of its own.
void MakePlugInFolder(const std::filesystem::path& plugins, const std::string& certificationStandIn = {});
// Writes the script beside the plug-in folder and runs it over that folder.
PlugHostResult RunScriptOver(const std::filesystem::path& plugins, const std::string& script);

// The titles a menu item showed, in the order `menus` printed it ("Undo
// Line Cap" for `  KWEL:Dorvane_Undo  "Undo Line Cap"`).
std::vector<std::string> ItemTitles(const std::string& out, const std::string& item);
