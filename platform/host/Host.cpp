/*
 * Builds the one running host: its constructor makes the function tables its settings allow, then
 * lets each installer fill in its entries through InstallEntry or InstallAcroViewV6Entry. The
 * tables must exist first, because an entry for a table that is not there is silently dropped. The
 * destructor unloads the plug-ins while the host can still be reached through Running().
 */
#include "platform/host/Host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/host/HostDocuments.h"
#include "platform/host/HostFiles.h"
#include "platform/host/HostApplication.h"
#include "platform/hostapi/HostTables.h"

namespace {
// Set by the constructor and cleared by the destructor, so another host can be made once the first
// is gone.
Host* gRunningHost = nullptr;

// A row here is enough for a table to be both created and listed by TableNames; its entries still
// need an installer.
struct TableShape {
  const char* name;
  ASUns32 count;
};
// "AcroView" and "PDFEditWrite" get their own shapes in CreateTables.
constexpr TableShape kPlainTables[] = {
    {kCoreHFTName, kCoreSel_Count},
    {kAcroSupportHFTName, kAcroSupportSel_Count},
    {kCosHFTName, kCosSel_Count},
    {kPDModelHFTName, kPDModelSel_Count},
    {kPDFEditReadHFTName, kPDFEditReadSel_Count},
    {kPDSysFontHFTName, kPDSysFontSel_Count},
    {kPagePDEContentHFTName, kPagePDEContentSel_Count},
    {kPDSWriteHFTName, kPDSWriteSel_Count},
    {kWinHFTName, kWinSel_Count},
    {kASExtraHFTName, kASExtraSel_Count},
};

// Version 6 is old, 7 is new. CreateTables sizes the table by this and InstallEntry places entries
// by it, so both must ask the same question.
bool OldEditLayout(const HostSettings& settings) { return settings.appMajor <= 6; }
}  // namespace

// Members are built in the order the class declares them: files_ must stay before documents_,
// which takes a reference to it, and atoms_ before app_. plugins_ receives the host while files_,
// documents_ and app_ are still unset, so its constructor must not use them.
Host::Host(HostSettings settings)
    : settings_(std::move(settings)),
      plugins_(*this),
      files_(std::make_unique<HostFiles>()),
      documents_(std::make_unique<HostDocuments>(*files_)),
      app_(std::make_unique<HostApplication>(atoms_)) {
  if (gRunningHost) {
    std::fputs("plughost: a second host in one process\n", stderr);
    std::abort();
  }
  gRunningHost = this;
  CreateTables();
  InstallCoreEntries(*this);
  InstallSupportTableEntries(*this);
  InstallViewAppEntries(*this);
  InstallViewMenuEntries(*this);
  InstallViewToolEntries(*this);
  InstallViewDocEntries(*this);
  InstallFileEntries(*this);
  InstallCosEntries(*this);
  InstallPDDocEntries(*this);
  InstallPDPageEntries(*this);
  InstallPDDrawEntries(*this);
  InstallPDNavigationEntries(*this);
  InstallPDFEditReadEntries(*this);
  InstallPDFEditWriteEntries(*this);
  InstallPageContentEntries(*this);
  InstallSysFontEntries(*this);
}

Host::~Host() {
  // Done here and not left to the destructor of plugins_, which runs only after app_, documents_
  // and files_ are destroyed. The running pointer is cleared afterwards, so that unloading can
  // still use it.
  plugins_.UnloadAll();
  gRunningHost = nullptr;
}

Host* Host::Running() { return gRunningHost; }

std::vector<std::string> Host::TableNames() {
  std::vector<std::string> names;
  for (const TableShape& shape : kPlainTables) names.emplace_back(shape.name);
  // These two are created by hand in CreateTables, so they are added by hand here as well.
  names.emplace_back(kPDFEditWriteHFTName);
  names.emplace_back(kAcroViewHFTName);
  return names;
}

void Host::CreateTables() {
  for (const TableShape& shape : kPlainTables) {
    // A version of 0 means the settings withhold the table, and it is not created.
    ASVersion last = settings_.TableVersion(shape.name);
    if (last) tables_.AddHostTable(shape.name, shape.count, 0, last);
  }
  if (ASVersion last = settings_.TableVersion(kPDFEditWriteHFTName)) {
    ASUns32 count = OldEditLayout(settings_) ? kPDFEditWriteOldSel_Count : kPDFEditWriteSel_Count;
    tables_.AddHostTable(kPDFEditWriteHFTName, count, 0, last);
  }
  if (ASVersion last = settings_.TableVersion(kAcroViewHFTName)) {
    // One name gets two tables: the first ends just below kAcroViewV6Version, or at last if that
    // is lower, and the second runs from there to last. The ranges do not overlap, so a version
    // picks one of them.
    tables_.AddHostTable(kAcroViewHFTName, kAcroViewSel_Count, 0,
                         std::min<ASVersion>(last, kAcroViewV6Version - 1));
    if (last >= kAcroViewV6Version)
      tables_.AddHostTable(kAcroViewHFTName, kAcroViewV6Sel_Count, kAcroViewV6Version, last);
  }
}

HFT Host::Table(const std::string& name, ASVersion version) const {
  return tables_.HostTable(name, version);
}

void Host::InstallEntry(const std::string& table, ASUns32 selector, void* entry) {
  HFT hft = Table(table);
  if (!hft) return;  // this host does not serve the table
  // Installers use the new numbering throughout. In the old layout 103 stays, 104 is dropped and
  // 105 goes to 104.
  if (table == kPDFEditWriteHFTName && OldEditLayout(settings_)) {
    if (selector == kPDFEditWriteFirstMovedSel || selector > kPDFEditWriteOldSel_Count) return;
    if (selector > kPDFEditWriteFirstMovedSel) --selector;
  }
  tables_.SetEntry(hft, selector, entry);
}

void Host::InstallAcroViewV6Entry(ASUns32 selector, void* entry) {
  if (HFT hft = Table(kAcroViewHFTName, kAcroViewV6Version)) tables_.SetEntry(hft, selector, entry);
}
