// Loads plug-in files the way the host application does: PlugInMain, the
// handshake, the handshake-data callback, then for all loaded plug-ins the
// export step, the import-replace-and-register step and the init step, and
// the unload step at exit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/hostapi/HostTypes.h"

class Host;

// One plug-in the host has seen. Its address is the plug-in's extension handle.
struct LoadedPlugin {
  std::string path;          // the plug-in file, empty for an in-process entry
  std::string extensionName; // from the handshake data
  void* module = nullptr;    // dlopen handle
  PIHandshakeData data{};
  bool loaded = false;       // handshake accepted
  std::string failure;       // why it was not loaded
  bool exported = false, imported = false, initialised = false, unloaded = false;

  ASExtension Extension() { return reinterpret_cast<ASExtension>(this); }
};

class PluginLoader {
 public:
  explicit PluginLoader(Host& host) : host_(host) {}
  ~PluginLoader();

  // Every plug-in file ("*.api") below the folder, in name order. False when
  // the folder cannot be read.
  bool LoadFolder(const std::string& folder, std::string* error);
  // One plug-in file: dlopen, PlugInMain and the handshake.
  LoadedPlugin& LoadFile(const std::string& path);
  // A plug-in whose PlugInMain is already in this process (tests).
  LoadedPlugin& LoadEntry(const std::string& label, PIMainProc main, void* module);

  // The export, import and init steps, each over all loaded plug-ins.
  void StartAll();
  // The unload step of every started plug-in, last loaded first; then the
  // files are closed.
  void UnloadAll();

  const std::vector<std::unique_ptr<LoadedPlugin>>& Plugins() const { return plugins_; }
  LoadedPlugin* Find(const std::string& extensionName) const;
  // The plug-in whose callback the host is running, or null.
  LoadedPlugin* Running() const { return running_; }
  LoadedPlugin* FromExtension(ASExtension extension) const;

 private:
  void Handshake(LoadedPlugin& plugin, PIMainProc main);
  bool CallLifecycle(LoadedPlugin& plugin, ASCallback callback, const char* step);

  Host& host_;
  std::vector<std::unique_ptr<LoadedPlugin>> plugins_;
  LoadedPlugin* running_ = nullptr;
};
