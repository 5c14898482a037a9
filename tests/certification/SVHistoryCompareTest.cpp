// The side-by-side comparison of two points of a certified document's
// history, handed to a digital-signatures table that records what it is
// given: the snapshots as the file stood at the end of each session (the
// running session's row is the document itself, brought to the front),
// opened without their certification and closed and deleted afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "certification/engine/SVCertData.h"
#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVHistoryDialog.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostTableRegistry.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
// What the comparison entry was handed, one side.
struct HistoryCompareSide {
  PDDoc doc = nullptr;
  std::string path, bytes;
  bool certified = false;
  bool needsSave = false;
};
struct HistoryCompareCall {
  HistoryCompareSide a, b;
  ASInt32 flags = -1;
  AVDoc front = nullptr;
};
std::vector<HistoryCompareCall> gHistoryCompareCalls;
HFT gHistoryCompareTable = nullptr;

HistoryCompareSide HistoryCompareSideOf(PDDoc doc) {
  HistoryCompareSide side;
  side.doc = doc;
  if (HostDocument* known = Host::Running()->Documents().Find(doc)) side.path = known->path;
  std::ifstream in(side.path, std::ios::binary);
  side.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const CosObj own = GetPrivateDictionary(PDDocGetCosDoc(doc), false);
  side.certified = CosObjGetType(own) == CosDict &&
                   CosObjGetType(CosDictGet(own, ASAtomFromString(kCertificationDictKey))) == CosDict;
  side.needsSave = (PDDocGetFlags(doc) & 1) != 0;
  return side;
}

ASBool HistoryCompareRecord(PDDoc a, PDDoc b, ASInt32 flags) {
  gHistoryCompareCalls.push_back({HistoryCompareSideOf(a), HistoryCompareSideOf(b), flags, AVAppGetActiveDoc()});
  return true;
}

HFT HistoryCompareProvide(HFTServer server, ASVersion version, void*) {
  if (version > 1) return nullptr;
  if (!gHistoryCompareTable) {
    HostTableRegistry& tables = Host::Running()->Tables();
    gHistoryCompareTable = tables.NewTable(server, kDigSigCompareDocumentsSelector + 1);
    tables.SetEntry(gHistoryCompareTable, kDigSigCompareDocumentsSelector,
                    reinterpret_cast<HFTEntry>(&HistoryCompareRecord));
  }
  return gHistoryCompareTable;
}

class SVHistoryCompare : public SealvantHostTest {};

// Only this test lets the plug-in find the table: the plug-in asks once per
// process and keeps the answer.
TEST_F(SVHistoryCompare, TwoPointsOfTheHistoryAreHandedOverAsSnapshotsAndClosedAfterwards) {
  const std::string original = OnePagePdf("Compared side by side");
  const auto path = Write("compared.pdf", original);
  std::vector<std::string> saved;
  {
    PDDoc doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    for (int i = 0; i < 2; ++i) {
      SaveIncremental(doc);
      saved.push_back(Read(path));
    }
    PDDocClose(doc);
    opened_.clear();
  }
  ASSERT_NE(saved[0], saved[1]);
  gHistoryCompareCalls.clear();
  gHistoryCompareTable = nullptr;
  Host::Running()->Tables().NewServer(kDigitalSignaturesTable, &HistoryCompareProvide, nullptr, nullptr, nullptr);

  // Another document in front, so that bringing the certified one forward
  // shows.
  AVDoc view = OpenView(path);
  ASSERT_NE(view, nullptr);
  AVDoc other = OpenView(Write("other.pdf", OnePagePdf("Other")));
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(AVAppGetActiveDoc(), other);
  const PDDoc doc = AVDocGetPDDoc(view);
  SVCertData& data = CertData(doc);
  SVHistoryDialog dialog(*GetDocumentRecordOf(doc), data, {});
  ASSERT_EQ(dialog.StoredCount(), 2);
  const std::vector<PDDoc> before = Host::Running()->Documents().Documents();

  // The first session's end against the running session, then the
  // original document against the second session's end.
  ASSERT_TRUE(dialog.CompareVisually(1, 3));
  ASSERT_TRUE(dialog.CompareVisually(0, 2));
  ASSERT_EQ(gHistoryCompareCalls.size(), 2u);
  const HistoryCompareCall& first = gHistoryCompareCalls[0];
  EXPECT_EQ(first.a.bytes, saved[0]);
  EXPECT_NE(first.a.doc, doc);
  EXPECT_EQ(first.b.doc, doc);
  EXPECT_EQ(first.front, view);
  const HistoryCompareCall& second = gHistoryCompareCalls[1];
  EXPECT_EQ(second.a.bytes, original);
  EXPECT_EQ(second.b.bytes, saved[1]);
  for (const HistoryCompareCall& call : gHistoryCompareCalls) {
    EXPECT_EQ(call.flags, 0);
    for (const HistoryCompareSide* side : {&call.a, &call.b}) {
      if (side->doc == doc) continue;
      SCOPED_TRACE(side->path);
      // A snapshot is shown without its certification, asks for no save
      // and is gone with its file afterwards.
      EXPECT_FALSE(side->certified);
      EXPECT_FALSE(side->needsSave);
      EXPECT_FALSE(side->path.empty());
      EXPECT_FALSE(std::filesystem::exists(side->path));
    }
  }
  EXPECT_EQ(Host::Running()->Documents().Documents(), before);
  // The certified document itself is left as it was.
  EXPECT_EQ(Read(path), saved[1]);

  // The same file with a byte of the first session's revision changed (a
  // line end before an "endobj"): the original document's snapshot is made
  // first, then the first session's cannot be; nothing is handed over, and
  // the snapshot made is closed and deleted.
  std::string changed = saved[1];
  const size_t at = changed.find("\nendobj", original.size());
  ASSERT_LT(at, saved[0].size());
  changed[at] = ' ';
  const auto damaged = Write("damaged.pdf", changed);
  AVDoc damagedView = OpenView(damaged);
  ASSERT_NE(damagedView, nullptr);
  const PDDoc damagedDoc = AVDocGetPDDoc(damagedView);
  SVHistoryDialog damagedHistory(*GetDocumentRecordOf(damagedDoc), CertData(damagedDoc), {});
  const std::vector<PDDoc> open = Host::Running()->Documents().Documents();
  EXPECT_FALSE(damagedHistory.CompareVisually(1, 0));
  EXPECT_EQ(gHistoryCompareCalls.size(), 2u);
  EXPECT_EQ(Host::Running()->Documents().Documents(), open);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name != "Original File" && name.rfind("Session ", 0) != 0) << entry.path();
  }
  EXPECT_EQ(Read(damaged), changed);
}
}  // namespace
