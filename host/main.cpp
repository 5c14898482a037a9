// plughost: the host program. It loads the plug-ins as the host application
// does and runs what a user does in it.
#include <iostream>

#include "host/PlugHostCommands.h"
#include "host/PlugHostOptions.h"
#include "platform/host/Host.h"

int main(int argc, char** argv) {
  PlugHostOptions options;
  std::string error;
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "help")) {
    std::cout << PlugHostUsage();
    return kExitOk;
  }
  if (!ParsePlugHostOptions(argc, argv, &options, &error)) {
    std::cerr << "plughost: " << error << "\n\n" << PlugHostUsage();
    return kExitUsage;
  }
  const PlugHostCommand* command = FindPlugHostCommand(options.command);
  if (!command) {
    std::cerr << "plughost: unknown command '" << options.command << "'\n\n" << PlugHostUsage();
    return kExitUsage;
  }
  Host host(options.settings);
  if (!host.Plugins().LoadFolder(options.pluginFolder, &error)) {
    std::cerr << "plughost: " << error << "\n";
    return kExitUsage;
  }
  host.Plugins().StartAll();
  PlugHostContext context{host, std::cout, std::cerr};
  int status = command->run(context, options.arguments);
  host.Plugins().UnloadAll();
  return status;
}
