// plughost: the host program. It loads the plug-ins as the host application
// does and runs what a user does in it.
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "host/PlugHostCommands.h"
#include "host/PlugHostOptions.h"
#include "host/PlugHostSession.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostAtomicFile.h"
#include "platform/host/HostDocuments.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinStandIn.h"

namespace {
// A progress bar on standard error while the monitor runs, when it is a
// terminal.
void ShowProgress(const HostAlerts& alerts) {
  const int width = 30;
  const ASInt32 duration = alerts.ProgressDuration();
  const int done = duration > 0 ? static_cast<int>(static_cast<long long>(alerts.ProgressValue()) * width / duration) : 0;
  std::cerr << "\r[" << std::string(static_cast<size_t>(std::clamp(done, 0, width)), '=')
            << std::string(static_cast<size_t>(width - std::clamp(done, 0, width)), ' ') << "] "
            << alerts.ProgressText() << "\x1b[K";
  if (!alerts.ProgressRunning()) std::cerr << "\n";
  std::cerr.flush();
}
}  // namespace

int main(int argc, char** argv) {
  HostAtomicFile::HandleSignals();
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
  if (!command) command = FindSessionCommand(options.command);
  if (!command) {
    std::cerr << "plughost: unknown command '" << VisibleText(options.command) << "'\n\n" << PlugHostUsage();
    return kExitUsage;
  }
  // Each run scripts and records the plug-ins' dialogs and alerts of its
  // own, in a folder of its own.
  StandInStartInput();
  struct InputEnd {
    ~InputEnd() { StandInEndInput(); }
  } inputEnd;
  Host host(options.settings);
  if (!host.Plugins().LoadFolder(options.pluginFolder, &error)) {
    std::cerr << "plughost: " << error << "\n";
    return kExitUsage;
  }
  HostApplication& app = host.App();
  host.Documents().SetPassword(options.password);
  for (const std::string& answer : options.answers) app.Alerts().ScriptAnswer(answer);
  if (isatty(2)) app.Alerts().onProgress = &ShowProgress;
  host.Plugins().StartAll();
  app.Started();
  PlugHostContext context{host, std::cout, std::cerr};
  ShowAlertsAsTheyCome(context);
  int status = command->run(context, options.arguments);
  ReportWhatHappened(context);
  app.Quit();
  ReportWhatHappened(context);
  host.Plugins().UnloadAll();
  return status;
}
