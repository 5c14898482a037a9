// plughost list: what each plug-in file did when the host loaded it.
#include <filesystem>

#include "host/PlugHostCommands.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"

namespace {
// Reports how far each plug-in got while loading and, for those that initialised, what they added
// to the host. RunListCommand goes through the plug-ins in the host's order, Stage words the
// outcome, and ListUserInterface picks one plug-in's share out of the host's common menus,
// toolbars and tools by comparing owners. One plug-in that is not initialised makes the exit
// status a failure, but the rest are still listed.
const char* Stage(const LoadedPlugin& p) {
  // Tested from the last stage back, so the furthest one reached decides: with loaded and exported
  // set but not imported, the answer is "loaded, import failed".
  if (p.initialised) return "loaded and initialised";
  if (p.imported) return "loaded, init failed";
  if (p.exported) return "loaded, import failed";
  if (p.loaded) return "loaded, export failed";
  return "not loaded";
}

// The menus, items, toolbars, buttons and tools a plug-in added.
void ListUserInterface(PlugHostContext& context, ASExtension owner) {
  Host& host = context.host;
  HostApplication& app = host.App();
  std::vector<std::string> menus, toolbars, tools;
  size_t items = 0, buttons = 0;
  // A copy used as a stack, so the host's own list stays intact. Menus are taken from the back, so
  // names come out last bar menu first. The walk ends because submenus are expected to form a
  // tree.
  std::vector<HostMenu*> pending(app.Menus().BarMenus());
  while (!pending.empty()) {
    HostMenu* menu = pending.back();
    pending.pop_back();
    if (menu->owner == owner) menus.push_back(menu->name);
    for (HostMenuItem* item : menu->items) {
      if (item->owner == owner) ++items;
      // Followed whoever owns the item, since a plug-in may have added entries below another
      // owner's menu.
      if (item->submenu) pending.push_back(item->submenu);
    }
  }
  for (HostToolBar* bar : app.Toolbars().TopBars()) {
    if (bar->owner == owner) toolbars.push_back(bar->name);
    std::vector<HostToolBar*> bars{bar};
    while (!bars.empty()) {
      HostToolBar* b = bars.back();
      bars.pop_back();
      for (HostToolButton* button : b->buttons) {
        if (button->owner == owner) ++buttons;
        // Buttons in flyouts are counted, but a flyout's own name is not listed under toolbars.
        if (button->flyout) bars.push_back(button->flyout);
      }
    }
  }
  // The type's text is checked first because a std::string must not be built from a null pointer.
  for (const auto& tool : app.Tools().All())
    if (tool->owner == owner && host.Atoms().GetString(tool->type)) tools.push_back(host.Atoms().GetString(tool->type));
  auto names = [&](const char* what, const std::vector<std::string>& list) {
    context.out << "  " << what << ":";
    if (list.empty()) context.out << " none";
    for (const std::string& n : list) context.out << " \"" << n << "\"";
    context.out << "\n";
  };
  names("menus", menus);
  context.out << "  menu items: " << items << "\n";
  names("toolbars", toolbars);
  context.out << "  toolbar buttons: " << buttons << "\n";
  names("tools", tools);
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
    // Finding no plug-ins counts as a failure, so a script can tell it from a good load.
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
    ListUserInterface(context, plugin->Extension());
  }
  return status;
}
