/*
 * Checks how the host hands out function tables by name and version, how replaced entries are
 * chained, and how atoms map to text. The provider callback keeps its table in gServedTable, which
 * outlives a Host, so the test that uses it clears the pointer before the first lookup. Each test
 * builds its own Host, and the provider reaches it through Host::Running().
 */
#include <gtest/gtest.h>

#include "platform/host/Host.h"

namespace {
HFT gServedTable = nullptr;
int gProvided = 0;

// Refuses versions above 1 and builds its table on the first accepted request.
HFT ProvideVersionOne(HFTServer server, ASVersion version, void*) {
  if (version > 1) return nullptr;
  ++gProvided;
  if (!gServedTable) gServedTable = Host::Running()->Tables().NewTable(server, 9);
  return gServedTable;
}
void A() {}
void B() {}
void C() {}
}  // namespace

TEST(HostTableRegistry, ServedTablesAnswerOnlyTheVersionsTheirProviderAccepts) {
  Host host;
  gServedTable = nullptr;
  HostTableRegistry& tables = host.Tables();
  HFTServer server = tables.NewServer("KWEL_Served", &ProvideVersionOne, nullptr, nullptr, nullptr);
  EXPECT_EQ(tables.Lookup("KWEL_Served", 2), nullptr);
  HFT first = tables.Lookup("KWEL_Served", 1);
  ASSERT_NE(first, nullptr);
  // The provider refuses only versions above 1, so a request for 0 gets the table already built
  // for 1.
  EXPECT_EQ(tables.Lookup("KWEL_Served", 0), first);
  EXPECT_EQ(tables.EntryCount(first), 9u);
  EXPECT_TRUE(tables.IsValid(first));
  tables.DestroyServer(server);
  // Destroying the server also ends its table, so a kept HFT is no longer valid after this.
  EXPECT_FALSE(tables.IsValid(first));
  EXPECT_EQ(tables.Lookup("KWEL_Served", 1), nullptr);
}

TEST(HostTableRegistry, HostTablesAreServedByVersionRange) {
  HostSettings settings;
  settings.tableVersions["AcroView"] = 0x60000;
  Host host(settings);
  HFT older = host.Tables().Lookup("AcroView", 0x50001);
  HFT newer = host.Tables().Lookup("AcroView", 0x60000);
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  // Both versions are within the configured 0x60000, yet they are served by different tables;
  // 0x60001 is one too high.
  EXPECT_NE(older, newer);
  EXPECT_EQ(host.Tables().Lookup("AcroView", 0x60001), nullptr);
  EXPECT_EQ(host.Tables().Lookup("Nothing", 0x40000), nullptr);
}

TEST(HostTableRegistry, ReplacedEntriesStayReachableInOrder) {
  Host host;
  HFT pdModel = host.Table("PDModel");
  HostTableRegistry& tables = host.Tables();
  tables.SetEntry(pdModel, 345, reinterpret_cast<void*>(&A));
  tables.ReplaceEntry(pdModel, 345, reinterpret_cast<void*>(&B), kHFTEntryReplaceable);
  tables.ReplaceEntry(pdModel, 345, reinterpret_cast<void*>(&C), kHFTEntryReplaceable);
  EXPECT_EQ(pdModel[345], reinterpret_cast<void*>(&C));
  // Each lookup steps back one replacement: C gives B, B gives A, and A, the first entry set,
  // gives null.
  EXPECT_EQ(tables.ReplacedEntry(pdModel, 345, reinterpret_cast<void*>(&C)), reinterpret_cast<void*>(&B));
  EXPECT_EQ(tables.ReplacedEntry(pdModel, 345, reinterpret_cast<void*>(&B)), reinterpret_cast<void*>(&A));
  EXPECT_EQ(tables.ReplacedEntry(pdModel, 345, reinterpret_cast<void*>(&A)), nullptr);
  // An index this large is refused with HostError.
  EXPECT_THROW(tables.ReplaceEntry(pdModel, 100000, nullptr, 0), HostError);
}

TEST(HostAtoms, SameTextSameAtomAndTextsCompareExactly) {
  Host host;
  HostAtoms& atoms = host.Atoms();
  ASAtom a = atoms.FromString("KWEL:Dorvane_Help");
  EXPECT_EQ(atoms.FromString("KWEL:Dorvane_Help"), a);
  EXPECT_NE(atoms.FromString("kwel:dorvane_help"), a);
  EXPECT_STREQ(atoms.GetString(a), "KWEL:Dorvane_Help");
  EXPECT_EQ(atoms.GetString(ASAtomNull), nullptr);
  EXPECT_TRUE(atoms.Exists("KWEL:Dorvane_Help"));
  EXPECT_FALSE(atoms.Exists("never made"));
}
