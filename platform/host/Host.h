// The host application: it serves the host function tables, keeps atoms and
// exception frames, and loads the plug-ins. One runs per process at a time;
// the table entries reach it through Host::Running().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostAtoms.h"
#include "platform/host/HostExceptions.h"
#include "platform/host/HostSettings.h"
#include "platform/host/HostTableRegistry.h"
#include "platform/host/PluginLoader.h"

class HostApplication;

class HostDocuments;
class HostFiles;

class Host {
 public:
  explicit Host(HostSettings settings = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The running host, or null.
  static Host* Running();

  const HostSettings& Settings() const { return settings_; }
  HostAtoms& Atoms() { return atoms_; }
  HostExceptions& Exceptions() { return exceptions_; }
  HostTableRegistry& Tables() { return tables_; }
  PluginLoader& Plugins() { return plugins_; }
  // The application of "AcroView": views, menus, toolbars, tools, notifications.
  HostApplication& App() { return *app_; }
  // Files, streams and path names; documents and their Cos objects.
  HostFiles& Files() { return *files_; }
  HostDocuments& Documents() { return *documents_; }

  // The names of the tables a host serves unless its settings withhold them.
  static std::vector<std::string> TableNames();
  // The host's own table of a name, in the binding asked at the version.
  HFT Table(const std::string& name, ASVersion version = 0x40000) const;
  // Installs an entry of a host table at the selector the plug-ins call it
  // by. On hosts of version 6 or less "PDFEditWrite" lacks selector 104 and
  // keeps the later ones one place lower.
  void InstallEntry(const std::string& table, ASUns32 selector, void* entry);
  // The same for the binding of "AcroView" asked at version 6 or later.
  void InstallAcroViewV6Entry(ASUns32 selector, void* entry);

 private:
  void CreateTables();

  HostSettings settings_;
  HostAtoms atoms_;
  HostExceptions exceptions_;
  HostTableRegistry tables_;
  PluginLoader plugins_;
  std::unique_ptr<HostFiles> files_;
  std::unique_ptr<HostDocuments> documents_;
  std::unique_ptr<HostApplication> app_;
};

// Entry installers, one per table family.
void InstallCoreEntries(Host& host);
void InstallSupportTableEntries(Host& host);
void InstallViewAppEntries(Host& host);
void InstallViewMenuEntries(Host& host);
void InstallViewToolEntries(Host& host);
void InstallViewDocEntries(Host& host);
void InstallFileEntries(Host& host);
void InstallCosEntries(Host& host);
void InstallPDDocEntries(Host& host);
void InstallPDPageEntries(Host& host);
void InstallPDDrawEntries(Host& host);
void InstallPDNavigationEntries(Host& host);
void InstallPDFEditReadEntries(Host& host);
void InstallPDFEditWriteEntries(Host& host);
void InstallPageContentEntries(Host& host);
void InstallSysFontEntries(Host& host);
