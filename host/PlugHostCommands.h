// The commands of plughost. Each runs against a host whose plug-ins are
// loaded and started, prints what a user would see, and answers the exit code.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/hostapi/HostTypes.h"

class Host;

struct PlugHostContext {
  Host& host;
  std::ostream& out;
  std::ostream& err;
};

struct PlugHostCommand {
  std::string name;
  std::string synopsis;
  std::string summary;
  // Runs with the command's arguments; answers the process exit code.
  std::function<int(PlugHostContext&, const std::vector<std::string>&)> run;
};

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

const std::vector<PlugHostCommand>& PlugHostCommands();

// A file named on the command line or in a script, taken from the working
// folder as the system's file dialogs hand out full paths: the plug-ins keep
// it and name it again later (report links, a database beside it).
std::string FullPath(const std::string& path);
// Whether two names lead to one file: the same full path, or one file
// reached through a link or another spelling.
bool SameFile(const std::string& a, const std::string& b);
const PlugHostCommand* FindPlugHostCommand(const std::string& name);

// The message of an error the host raised, in the host's words, followed by
// what the failure noted of itself (a file's name, the system's reason).
// `named`: the file the message is given about, which the note then does not
// name a second time.
std::string HostErrorMessage(Host& host, ASInt32 code, const std::string& named = {});
// A failure's message followed by what the host noted of it since the last
// message; the note is taken, so that a later failure does not repeat it.
std::string WithHostNote(const std::string& message, const std::string& named = {});
