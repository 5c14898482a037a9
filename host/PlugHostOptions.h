// The command line of plughost: global options, then a command with its
// arguments.
#pragma once

#include <string>
#include <vector>

#include "platform/host/HostSettings.h"

struct PlugHostOptions {
  std::string pluginFolder;  // empty: "plug_ins" beside the program
  HostSettings settings;
  std::string command;
  std::vector<std::string> arguments;
  std::vector<std::string> answers;  // scripted answers to alerts and dialogs, in order
  std::string password;              // the answer to a document's password question
};

// False with a message for bad arguments.
bool ParsePlugHostOptions(int argc, char** argv, PlugHostOptions* options, std::string* error);
std::string PlugHostUsage();
// The default plug-in folder: "plug_ins" in the folder of the program.
std::string DefaultPluginFolder();
