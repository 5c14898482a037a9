/*
 * Loads a test plug-in into a simulated host and checks which function tables end up in the global
 * gHostBinding, and at which versions. Each case shapes the host through HostSettings before
 * constructing it, loads the plug-in, then compares the bindings with the host's own tables and
 * with its log of lookups. Failures are read from the text on stderr and from the plug-in's
 * recorded failure. Since gHostBinding outlives a test, each case that checks it first runs the
 * load or entry call that fills it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/HostBinding.h"
#include "platform/host/HostExceptions.h"
#include "tests/plugin/TestPlugin.h"

namespace {
using Lookup = std::pair<ASVersion, bool>;

// Keeps the host's order of lookups, so a comparison with the result checks the sequence of
// versions asked as well as the answers.
std::vector<Lookup> LookupsOf(Host& host, const std::string& name) {
  std::vector<Lookup> out;
  for (const auto& l : host.Tables().Lookups())
    if (l.name == name) out.emplace_back(l.version, l.granted);
  return out;
}

// Makes a host that grants or refuses a table but does not tell its version, which forces the
// binding to find one by trying.
HostSettings NonReporting() {
  HostSettings s;
  s.reportsTableVersions = false;
  return s;
}

// These three are used only for their addresses, to see in which slot of a table an entry ends up.
void Entry103() {}
void Entry105() {}
void Entry131() {}

void RaisingGetVersion(ASInt16*, ASInt16*) { HostExceptions::Raise(kErrBadParameter); }
}  // namespace

TEST(HostBinding, ReportingHostBindsEachTableAtItsReportedVersionThenCaps) {
  Host host;
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  EXPECT_EQ(host.Plugins().Plugins()[0]->extensionName, kTestExtensionName);

  struct Expect {
    // A reference, so the checks read the live global binding and not a copy.
    const HostTableBinding& binding;
    const char* name;
    ASVersion version;
  };
  // The versions are the capped results. They differ per table: Cos may go up to 0x60000, for
  // instance, while the core table stops at 0x40000.
  const Expect expects[] = {
      {gHostBinding.core, kCoreHFTName, 0x40000},          {gHostBinding.acroSupport, kAcroSupportHFTName, 0x40000},
      {gHostBinding.cos, kCosHFTName, 0x60000},            {gHostBinding.pdModel, kPDModelHFTName, 0x60000},
      {gHostBinding.pdfEditWrite, kPDFEditWriteHFTName, 0x50000}, {gHostBinding.pdfEditRead, kPDFEditReadHFTName, 0x50000},
      {gHostBinding.pdSysFont, kPDSysFontHFTName, 0x40000}, {gHostBinding.pagePDEContent, kPagePDEContentHFTName, 0x40000},
      {gHostBinding.acroView, kAcroViewHFTName, 0x50000},  {gHostBinding.pdsWrite, kPDSWriteHFTName, 0x40000},
      {gHostBinding.win, kWinHFTName, 0x40000},            {gHostBinding.asExtra, kASExtraHFTName, 0x50000},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.binding.table, host.Table(e.name));
    EXPECT_EQ(e.binding.version, e.version);
  }
  // The second AcroView binding is the newer table, its version kept uncapped.
  EXPECT_EQ(gHostBinding.acroViewV6.table, host.Table(kAcroViewHFTName, 0x60000));
  EXPECT_NE(gHostBinding.acroViewV6.table, gHostBinding.acroView.table);
  // The same host table yields 0x70000 here and 0x50000 in the acroView binding above, because
  // only the latter is capped.
  EXPECT_EQ(gHostBinding.acroViewV6.version, 0x70000u);
  // Every table was asked once, at its minimum.
  EXPECT_EQ(LookupsOf(host, kCosHFTName), (std::vector<Lookup>{{0x40000, true}}));
  EXPECT_EQ(LookupsOf(host, kPDFEditReadHFTName), (std::vector<Lookup>{{0x50000, true}}));
  // AcroSupport is looked up at two minimums, 0x60000 and then 0x40000; the binding checked above
  // has the version of the second.
  EXPECT_EQ(LookupsOf(host, kAcroSupportHFTName), (std::vector<Lookup>{{0x60000, true}, {0x40000, true}}));
}

TEST(HostBinding, HostWithoutVersionsIsWalkedThroughTheFallbackList) {
  HostSettings settings = NonReporting();
  // A Cos table at 0x40003 lies between two versions of the fallback list, so 0x40005 is refused
  // and the next lower one, 0x40000, is the first to be granted.
  settings.tableVersions[kCosHFTName] = 0x40003;
  Host host(settings);
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  EXPECT_EQ(LookupsOf(host, kCosHFTName),
            (std::vector<Lookup>{{0x50001, false}, {0x50000, false}, {0x40005, false}, {0x40000, true}}));
  EXPECT_EQ(gHostBinding.cos.version, 0x40000u);
  EXPECT_EQ(gHostBinding.cos.table, host.Table(kCosHFTName));
  // PDModel is granted at the head of the list, and 0x50001 is below its cap of 0x60000, so it
  // stays unchanged.
  EXPECT_EQ(gHostBinding.pdModel.version, 0x50001u);

  // With minimum 0x50000 only the two versions at or above it are asked.
  host.Tables().ClearLookups();
  // Both outputs start out non-zero, so the checks below prove that a failed import clears them
  // and doesn't just leave them alone.
  ASVersion version = 123;
  HFT table = reinterpret_cast<HFT>(&version);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ImportHostTable(kCosHFTName, 0x50000, &version, &table));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed on Cos version 50000\n");
  EXPECT_EQ(LookupsOf(host, kCosHFTName), (std::vector<Lookup>{{0x50001, false}, {0x50000, false}}));
  EXPECT_EQ(version, 0u);
  EXPECT_EQ(table, nullptr);
}

TEST(HostBinding, UnreportedTableAboveTheListIsKeptAtTheFirstListVersion) {
  // The host tells the versions of its tables but not of AcroView's.
  HostSettings settings;
  settings.unreportedTables.insert(kAcroViewHFTName);
  Host host(settings);
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  EXPECT_EQ(gHostBinding.acroViewV6.table, host.Table(kAcroViewHFTName, 0x60000));
  // The lookup at 0x60000 succeeded but its version is unknown, and no version in the list reaches
  // that minimum. The table is kept all the same and labelled with the list's highest version,
  // 0x50001.
  EXPECT_EQ(gHostBinding.acroViewV6.version, 0x50001u);
  EXPECT_EQ(LookupsOf(host, kAcroViewHFTName),
            (std::vector<Lookup>{{0x60000, true}, {0x40000, true}, {0x50001, true}}));
}

TEST(HostBinding, HostWithoutVersionsLeavesTheNewerViewBindingNull) {
  Host host(NonReporting());
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  // The newer binding needs 0x60000 and the list ends at 0x50001, so on a host that reports no
  // versions there is nothing to try and the table stays null.
  EXPECT_EQ(gHostBinding.acroViewV6.table, nullptr);
  EXPECT_EQ(gHostBinding.acroView.version, 0x50000u);  // granted at 0x50001, then capped
}

TEST(HostBinding, OptionalTablesMayBeMissing) {
  HostSettings settings;
  // AcroView at 0x50000 is too old for the newer binding but enough for the ordinary one; version
  // 0 makes ASExtra unavailable at any minimum.
  settings.tableVersions[kAcroViewHFTName] = 0x50000;
  settings.tableVersions[kASExtraHFTName] = 0;
  Host host(settings);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  const std::string debug = testing::internal::GetCapturedStderr();
  EXPECT_NE(debug.find("failed on AcroView version 60000\n"), std::string::npos);
  EXPECT_NE(debug.find("failed on ASExtra version 10000\n"), std::string::npos);
  EXPECT_EQ(gHostBinding.acroViewV6.table, nullptr);
  EXPECT_EQ(gHostBinding.asExtra.table, nullptr);
  EXPECT_EQ(gHostBinding.acroView.table, host.Table(kAcroViewHFTName));
}

TEST(HostBinding, NeededTableMissingRefusesTheLoadAndSaysWhich) {
  HostSettings settings;
  // Unlike the two tables of the previous test, this one is required, so its absence fails the
  // whole load.
  settings.tableVersions[kPDSysFontHFTName] = 0;
  Host host(settings);
  testing::internal::CaptureStderr();
  LoadedPlugin& plugin = LoadTestPlugin(host);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed on PDSysFont version 40000\n");
  EXPECT_FALSE(plugin.loaded);
  EXPECT_NE(plugin.failure.find("refused the handshake"), std::string::npos);
  // What was bound before the missing table stays bound.
  EXPECT_EQ(gHostBinding.pdfEditRead.table, host.Table(kPDFEditReadHFTName));
  EXPECT_EQ(gHostBinding.pdSysFont.table, nullptr);
  // A plug-in that was refused is never started.
  host.Plugins().StartAll();
  EXPECT_FALSE(plugin.exported);
}

TEST(HostBinding, AHostErrorDuringTheHandshakeRefusesThePlugin) {
  Host host;
  // Swaps the host's version query for one that raises, so the error occurs while the plug-in is
  // still answering the handshake.
  host.Tables().SetEntry(host.Table(kAcroViewHFTName), kAcroViewSel_AVAppGetVersion,
                         reinterpret_cast<HFTEntry>(&RaisingGetVersion));
  LoadedPlugin& plugin = LoadTestPlugin(host);
  EXPECT_FALSE(plugin.loaded);
  // The plug-in answered the handshake with a refusal: nothing escaped into the host.
  EXPECT_NE(plugin.failure.find("refused the handshake at version 0x20000 (a host table"), std::string::npos)
      << plugin.failure;
}

TEST(HostBinding, BetaMinimumIsMarkedInTheDebugText) {
  Host host;
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  ASVersion version;
  HFT table;
  testing::internal::CaptureStderr();
  // The top bit of the version is shown as the word beta and taken out of the number: 0x80040000
  // prints as (beta)40000.
  EXPECT_FALSE(ImportHostTable("NoSuchTable", 0x80040000, &version, &table));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed on NoSuchTable version (beta)40000\n");
}

TEST(HostBinding, OlderHostsGetAPrivateEditWriteTable) {
  // Version 6 gets a table of the plug-in's own, while 7 and 8 use the host's table directly. The
  // installed entries must be found at the same selectors in either case.
  for (ASInt16 major : {6, 7, 8}) {
    SCOPED_TRACE(major);
    HostSettings settings;
    settings.appMajor = major;
    Host host(settings);
    // The host lays its table out for its own version; the plug-in calls the
    // entries by the selectors of version 7.
    host.InstallEntry(kPDFEditWriteHFTName, 103, reinterpret_cast<void*>(&Entry103));
    host.InstallEntry(kPDFEditWriteHFTName, 105, reinterpret_cast<void*>(&Entry105));
    host.InstallEntry(kPDFEditWriteHFTName, 131, reinterpret_cast<void*>(&Entry131));
    ASSERT_TRUE(LoadTestPlugin(host).loaded);
    HFT table = gHostBinding.pdfEditWrite.table;
    EXPECT_EQ(table[103], reinterpret_cast<void*>(&Entry103));
    EXPECT_EQ(table[105], reinterpret_cast<void*>(&Entry105));
    EXPECT_EQ(table[131], reinterpret_cast<void*>(&Entry131));
    // Nothing was installed at 104, so a null between two filled slots shows that no entry slid
    // into its neighbour's place.
    EXPECT_EQ(table[104], nullptr);
    if (major == 6) {
      EXPECT_NE(table, host.Table(kPDFEditWriteHFTName));
      // In the private table the selectors after 131 are null, so they can be told apart from
      // entries the host provides.
      EXPECT_EQ(table[132], nullptr);
      EXPECT_EQ(table[133], nullptr);
    } else {
      EXPECT_EQ(table, host.Table(kPDFEditWriteHFTName));
    }
  }
}

TEST(HostBinding, PlugInMainAnswersAtMostTheSecondHandshakeVersion) {
  // The answer is the smaller of the offer and 0x20000. The last case guards the comparison:
  // 0xFFFF0000 is negative as a signed number and would pass for a version below 0x20000 if it
  // were not compared unsigned.
  const std::pair<ASUns32, ASUns32> cases[] = {
      {0x30000, 0x20000}, {0x20000, 0x20000}, {0x10000, 0x10000}, {0xFFFF0000u, 0x20000}};
  for (auto [offered, answered] : cases) {
    ASInt32 version = 0;
    PIHandshakeProc setup = nullptr;
    // Arbitrary addresses, used only to check that the two handles are stored unchanged.
    HostWindowsData data{reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20)};
    EXPECT_TRUE(PlugInMain(static_cast<ASInt32>(offered), &version, &setup, &data));
    EXPECT_EQ(static_cast<ASUns32>(version), answered);
    EXPECT_EQ(setup, &PluginHandshake);
    EXPECT_EQ(gHostBinding.hostMainWindow, reinterpret_cast<void*>(0x10));
    EXPECT_EQ(gHostBinding.pluginModule, reinterpret_cast<void*>(0x20));
  }
}

TEST(HostBinding, OlderHandshakeIsRefusedBeforeAnyTableIsAsked) {
  HostSettings settings;
  settings.handshakeVersion = 0x10000;
  Host host(settings);
  LoadedPlugin& plugin = LoadTestPlugin(host);
  EXPECT_FALSE(plugin.loaded);
  EXPECT_NE(plugin.failure.find("0x10000"), std::string::npos);
  // An empty log proves that the refusal came before the first table lookup, not from a table that
  // was missing.
  EXPECT_TRUE(host.Tables().Lookups().empty());

  // Calls the handshake directly, without the host's loader, to show that a refusal also leaves
  // the callback unset.
  HostHandshakeData data{0x30000, nullptr, host.Table(kCoreHFTName), nullptr};
  EXPECT_FALSE(PluginHandshake(0x20000, &data));
  EXPECT_EQ(data.handshakeCallback, nullptr);
}
