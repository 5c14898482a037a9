/*
 * Loads plug-ins from shared libraries or given entry points, agrees a version with each, and
 * drives them through their lifecycle. Loading appends a record and runs the handshake; StartAll
 * then exports, imports and initialises, and UnloadAll undoes it in reverse. The flags on each
 * record decide which step it may take next, and a failed step leaves its reason in the record
 * instead of stopping the others. While plug-in code runs, running_ points at its record, so host
 * entries can tell who is calling.
 */
#include "platform/host/PluginLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/host/Host.h"
#include "platform/hostapi/Core.h"

namespace fs = std::filesystem;

namespace {
std::string Hex(ASUns32 v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

// Runs a plug-in procedure at the host boundary: whatever it throws stays here.
template <class F>
bool Guarded(F&& call, std::string* why) {
  try {
    // A plain false leaves why empty, which is how callers tell a refusal from an exception.
    return call();
  } catch (const HostError& e) {
    *why = "raised host error " + Hex(static_cast<ASUns32>(e.Code()));
  } catch (...) {
    *why = "threw an exception";
  }
  return false;
}

class RunningScope {
 public:
  // Saves the previous plug-in and restores it on every way out, so nested calls unwind correctly.
  RunningScope(LoadedPlugin*& slot, LoadedPlugin* plugin) : slot_(slot), saved_(slot) { slot_ = plugin; }
  ~RunningScope() { slot_ = saved_; }

 private:
  LoadedPlugin*& slot_;
  LoadedPlugin* saved_;
};
}  // namespace

PluginLoader::~PluginLoader() { UnloadAll(); }

bool PluginLoader::LoadFolder(const std::string& folder, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    *error = "the plug-in folder " + folder + " does not exist";
    return false;
  }
  std::vector<fs::path> files;
  // The error_code forms report an unreadable folder through ec instead of throwing.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".api") files.push_back(it->path());
  if (ec) {
    *error = "cannot read the plug-in folder " + folder + ": " + ec.message();
    return false;
  }
  // Directory order is unspecified; sorting makes the load order, and so the start order,
  // repeatable.
  std::sort(files.begin(), files.end());
  // A file that fails keeps its reason in its own record; true only means that the folder was
  // read.
  for (const auto& file : files) LoadFile(file.string());
  return true;
}

LoadedPlugin& PluginLoader::LoadFile(const std::string& path) {
  // Records live on the heap, so references to them survive growth of the vector.
  plugins_.push_back(std::make_unique<LoadedPlugin>());
  LoadedPlugin& plugin = *plugins_.back();
  plugin.path = path;
  dlerror();
  plugin.module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!plugin.module) {
    const char* why = dlerror();
    plugin.failure = std::string("cannot be opened: ") + (why ? why : "unknown reason");
    return plugin;
  }
  auto main = reinterpret_cast<PIMainProc>(dlsym(plugin.module, kPlugInMainName));
  if (!main) {
    plugin.failure = "exports no PlugInMain";
    return plugin;
  }
  Handshake(plugin, main);
  return plugin;
}

LoadedPlugin& PluginLoader::LoadEntry(const std::string& label, PIMainProc main, void* module) {
  plugins_.push_back(std::make_unique<LoadedPlugin>());
  LoadedPlugin& plugin = *plugins_.back();
  plugin.path = label;
  plugin.module = module;
  Handshake(plugin, main);
  // The module is lent for the handshake only; clearing it keeps UnloadAll from closing it.
  plugin.module = nullptr;  // not ours to close
  return plugin;
}

void PluginLoader::Handshake(LoadedPlugin& plugin, PIMainProc main) {
  RunningScope scope(running_, &plugin);
  const ASUns32 offered = host_.Settings().handshakeVersion;
  HostWindowsData windowsData{nullptr, plugin.module};
  ASInt32 answered = 0;
  PIHandshakeProc setup = nullptr;
  std::string why;
  if (!Guarded([&] { return main(static_cast<ASInt32>(offered), &answered, &setup, &windowsData) != 0; }, &why)) {
    plugin.failure = "PlugInMain failed" + (why.empty() ? std::string() : ": " + why);
    return;
  }
  const auto version = static_cast<ASUns32>(answered);
  // A plug-in may answer lower than the offer but not higher. A negative answer is refused too: -1
  // becomes 0xFFFFFFFF as unsigned.
  if (version > offered || !setup) {
    plugin.failure = "PlugInMain answered handshake version " + Hex(version) + " to an offer of " + Hex(offered);
    return;
  }
  HostHandshakeData data{version, plugin.Extension(), host_.Table(kCoreHFTName), nullptr};
  if (!Guarded([&] { return setup(version, &data) != 0; }, &why)) {
    plugin.failure = "refused the handshake at version " + Hex(version) +
                     (why.empty() ? " (a host table it needs is missing, or the version is not its own)"
                                  : ": " + why);
    return;
  }
  auto dataProc = reinterpret_cast<PIHandshakeDataProc>(data.handshakeCallback);
  // The setup call must have filled in handshakeCallback; plugin.data comes from it.
  if (!dataProc || !Guarded([&] { return dataProc(version, &plugin.data) != 0; }, &why)) {
    plugin.failure = "gave no handshake data" + (why.empty() ? std::string() : ": " + why);
    return;
  }
  const char* name = host_.Atoms().GetString(plugin.data.extensionName);
  plugin.extensionName = name ? name : "";
  plugin.loaded = true;
}

bool PluginLoader::CallLifecycle(LoadedPlugin& plugin, ASCallback callback, const char* step) {
  if (!callback) return true;  // a plug-in may leave a step out
  RunningScope scope(running_, &plugin);
  std::string why;
  if (Guarded([&] { return reinterpret_cast<PILifecycleProc>(callback)() != 0; }, &why)) return true;
  plugin.failure = std::string(step) + " failed" + (why.empty() ? std::string() : ": " + why);
  return false;
}

void PluginLoader::StartAll() {
  // Each pass ends for all plug-ins before the next begins, so every table is exported before
  // anyone imports. A failed step bars the later ones, but is tried again if StartAll is called
  // again.
  for (auto& p : plugins_)
    if (p->loaded && !p->exported)
      p->exported = CallLifecycle(*p, p->data.exportHFTsCallback, "export");
  for (auto& p : plugins_)
    if (p->exported && !p->imported)
      p->imported = CallLifecycle(*p, p->data.importReplaceAndRegisterCallback, "import, replace and register");
  for (auto& p : plugins_)
    if (p->imported && !p->initialised) p->initialised = CallLifecycle(*p, p->data.initCallback, "init");
}

void PluginLoader::UnloadAll() {
  for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) {
    LoadedPlugin& p = **it;
    // A plug-in that exported is unloaded even if its import or init failed.
    if (p.exported && !p.unloaded) {
      // Set before the call, so a failed unload is not repeated when the destructor calls
      // UnloadAll again.
      p.unloaded = true;
      CallLifecycle(p, p.data.unloadCallback, "unload");
    }
  }
  // Table servers die with the code that provides them.
  for (auto& p : plugins_)
    for (HFTServer server : host_.Tables().ServersOf(p->Extension())) host_.Tables().DestroyServer(server);
  // Libraries close last, since unload callbacks may still use each other's code.
  for (auto& p : plugins_)
    if (p->module) {
      dlclose(p->module);
      p->module = nullptr;
    }
}

LoadedPlugin* PluginLoader::Find(const std::string& extensionName) const {
  // Skips plug-ins that failed the handshake; with duplicate names the first loaded wins.
  for (auto& p : plugins_)
    if (p->loaded && p->extensionName == extensionName) return p.get();
  return nullptr;
}

// Does not test loaded, so a plug-in still in its handshake is found too.
LoadedPlugin* PluginLoader::FromExtension(ASExtension extension) const {
  for (auto& p : plugins_)
    if (p->Extension() == extension) return p.get();
  return nullptr;
}
