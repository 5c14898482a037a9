#include "host/PlugHostCommands.h"

int RunListCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunScriptCommand(PlugHostContext& context, const std::vector<std::string>& arguments);

const std::vector<PlugHostCommand>& PlugHostCommands() {
  static const std::vector<PlugHostCommand> commands = {
      {"list", "list",
       "load the plug-ins and list each one's load result, the tables it serves, its menus, toolbars and tools",
       &RunListCommand},
      {"run", "run [SCRIPT]",
       "run the session commands of a script file, or typed on standard input when there is none or it is -",
       &RunScriptCommand},
  };
  return commands;
}

const PlugHostCommand* FindPlugHostCommand(const std::string& name) {
  for (const PlugHostCommand& command : PlugHostCommands())
    if (command.name == name) return &command;
  return nullptr;
}
