/*
 * Turns the argument vector into a PlugHostOptions and builds the help text. Global options are
 * read up to the first word that does not start with "--"; that word is the command, and the rest
 * goes to it untouched. Parsing stops at the first bad option with a message in *error, and
 * *options may then be partly filled. The help is generated from the command tables, so a command
 * added there shows up in it.
 */
#include "host/PlugHostOptions.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "host/PlugHostCommands.h"
#include "host/PlugHostSession.h"
#include "platform/host/Host.h"

namespace {
bool ParseTableVersion(const std::string& text, HostSettings* settings, std::string* error) {
  auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    *error = "--table wants NAME=VERSION, for example AcroView=0x50000 (0 withholds the table)";
    return false;
  }
  const std::string name = text.substr(0, eq);
  const std::vector<std::string> tables = Host::TableNames();
  if (std::find(tables.begin(), tables.end(), name) == tables.end()) {
    *error = "--table: the host has no table '" + VisibleText(name) + "'; its tables are";
    for (const std::string& table : tables) *error += (table == tables.front() ? " " : ", ") + table;
    return false;
  }
  const std::string value = text.substr(eq + 1);
  char* end = nullptr;
  // Base 0 takes the notation from the prefix: 0x50000 and 327680 are the same version, while a
  // leading 0 means octal, so 010 is 8.
  unsigned long v = std::strtoul(value.c_str(), &end, 0);
  // An empty value needs its own test, because strtoul then stops at the terminating zero just as
  // it does after a complete number. With a 64-bit unsigned long, the range test also catches -1,
  // which wraps to the largest value.
  if (value.empty() || *end != '\0' || v > 0xFFFFFFFFul) {
    *error = "--table: '" + value + "' is not a table version";
    return false;
  }
  settings->tableVersions[name] = static_cast<ASVersion>(v);
  return true;
}
}  // namespace

std::string PlugHostUsage() {
  std::string usage =
      "usage: plughost [options] COMMAND [ARGUMENTS]\n"
      "\n"
      "Loads the plug-ins into the host and does what a user does in it.\n"
      "\n"
      "options:\n"
      "  --plugins DIR          the plug-in folder (default: plug_ins beside plughost)\n"
      "  --host-version M.m     the application version the host reports (default 7.0)\n"
      "  --no-table-versions    the host cannot tell the versions of its tables\n"
      "  --table NAME=VERSION   serve a host table up to VERSION (0: not at all)\n"
      "  --language CODE        the host's three-letter language code (default ENU)\n"
      "  --answer BUTTON        answer the next alert or dialog with this button: an alert's by its\n"
      "                         text or number, a dialog's by its id (repeatable; unanswered ones\n"
      "                         take their default)\n"
      "  --password TEXT        the password given when a document asks for one\n"
      "\n"
      "commands:\n";
  for (const PlugHostCommand& command : PlugHostCommands())
    usage += "  " + command.synopsis + "\n      " + command.summary + "\n";
  usage +=
      "\nsession commands (in a script run by 'plughost run SCRIPT', typed after 'plughost run',\n"
      "or one at a time on the command line; a line is a command, # starts a comment):\n";
  for (const PlugHostCommand& command : PlugHostSessionCommands())
    usage += "  " + command.synopsis + "\n      " + command.summary + "\n";
  // Added by hand because the session loop handles quit itself, before it looks in the command
  // tables.
  usage += "  quit\n      end the session\n";
  return usage;
}

std::string DefaultPluginFolder() {
  char self[PATH_MAX];
  // readlink does not terminate the text, so one byte of the buffer is kept free for the zero
  // written below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // Without the program's own path, the folder is looked for in the working folder.
  if (n <= 0) return "plug_ins";
  self[n] = '\0';
  return (std::filesystem::path(self).parent_path() / "plug_ins").string();
}

bool ParsePlugHostOptions(int argc, char** argv, PlugHostOptions* options, std::string* error) {
  int i = 1;
  // Takes the word after the flag and moves i onto it, so the loop's own ++i then steps past both.
  // The word is taken as it stands, even if it begins with "--".
  auto value = [&](const std::string& flag, std::string* out) {
    if (i + 1 >= argc) {
      *error = flag + " wants a value";
      return false;
    }
    *out = argv[++i];
    return true;
  };
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string v;
    if (arg == "--plugins") {
      if (!value(arg, &options->pluginFolder)) return false;
    } else if (arg == "--host-version") {
      if (!value(arg, &v)) return false;
      if (!HostSettings::ParseAppVersion(v, &options->settings.appMajor, &options->settings.appMinor)) {
        *error = "--host-version: '" + v + "' is not a version such as 7.0 or 4.05";
        return false;
      }
    } else if (arg == "--no-table-versions") {
      options->settings.reportsTableVersions = false;
    } else if (arg == "--table") {
      // The order matters: v is filled by the first call before the second one parses it, and
      // whichever fails has already set *error.
      if (!value(arg, &v) || !ParseTableVersion(v, &options->settings, error)) return false;
    } else if (arg == "--language") {
      if (!value(arg, &v)) return false;
      if (v.size() != 3) {
        *error = "--language: '" + v + "' is not a three-letter language code";
        return false;
      }
      options->settings.language = v;
    } else if (arg == "--answer") {
      if (!value(arg, &v)) return false;
      options->answers.push_back(v);
    } else if (arg == "--password") {
      if (!value(arg, &options->password)) return false;
    } else if (arg.rfind("--", 0) == 0) {
      *error = "unknown option " + arg;
      return false;
    } else {
      // Options after the command belong to the command: in "runlist a.pdf 3 --in-place" the last
      // word reaches runlist as an argument.
      break;
    }
  }
  if (i >= argc) {
    *error = "no command given";
    return false;
  }
  options->command = argv[i++];
  for (; i < argc; ++i) options->arguments.emplace_back(argv[i]);
  // Filled in last, so the program's path is looked up only when no folder was given; an empty
  // --plugins value counts as none.
  if (options->pluginFolder.empty()) options->pluginFolder = DefaultPluginFolder();
  return true;
}
