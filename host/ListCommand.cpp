// plughost list: what each plug-in file did when the host loaded it.
#include <filesystem>

#include "host/PlugHostCommands.h"
#include "platform/host/Host.h"

namespace {
const char* Stage(const LoadedPlugin& p) {
  if (p.initialised) return "loaded and initialised";
  if (p.imported) return "loaded, init failed";
  if (p.exported) return "loaded, import failed";
  if (p.loaded) return "loaded, export failed";
  return "not loaded";
}
}  // namespace

int RunListCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  if (!arguments.empty()) {
    context.err << "plughost: list takes no arguments\n";
    return kExitUsage;
  }
  Host& host = context.host;
  const auto& plugins = host.Plugins().Plugins();
  if (plugins.empty()) {
    context.out << "no plug-ins found\n";
    return kExitFailed;
  }
  int status = kExitOk;
  for (const auto& plugin : plugins) {
    context.out << std::filesystem::path(plugin->path).stem().string() << "  (" << plugin->path << ")\n";
    context.out << "  result: " << Stage(*plugin);
    if (!plugin->failure.empty()) context.out << ": " << plugin->failure;
    context.out << "\n";
    if (!plugin->initialised) {
      status = kExitFailed;
      continue;
    }
    context.out << "  extension: " << plugin->extensionName << "\n";
    auto servers = host.Tables().ServersOf(plugin->Extension());
    context.out << "  tables:";
    if (servers.empty()) context.out << " none";
    for (HFTServer server : servers) context.out << " \"" << host.Tables().FindServer(server)->name << "\"";
    context.out << "\n";
  }
  return status;
}
