// Full saves of a certified document put to the save decision: saved
// uncertified, made incremental, cancelled, not asked again for a repeat,
// not asked at all during the workflow's own preflight; failed saves take
// their session entry out again; the preflight state carries over a save.
#include <gtest/gtest.h>

#include <algorithm>

#include "binding/CosCalls.h"
#include "certification/engine/SVSaveDecision.h"
#include "certification/engine/SVSessionWriter.h"
#include "foundation/base/GEventChannel.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
// A test double of the interactive provider: a fixed answer, and a count of
// the questions shared by its clones.
class FixedDecision : public SVSaveDecisionProvider {
 public:
  FixedDecision(SVSaveDecisionAnswer answer, int* asked) : fAnswer(answer), fAsked(asked) {}
  SVSaveDecisionProvider* Clone() const override { return new FixedDecision(*this); }
  SVSaveDecisionAnswer Decide(PDDoc) override {
    ++*fAsked;
    return fAnswer;
  }

 private:
  SVSaveDecisionAnswer fAnswer;
  int* fAsked;
};

int DecisionQpdfCheck(const std::filesystem::path& path) {
  const std::string command = std::string(QPDF_PROGRAM) + " --check '" + path.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str());
}

class SVSaveDecisions : public SealvantHostTest {
 protected:
  // A certified file saved once, opened again with the provider installed.
  PDDoc CertifiedWith(SVSaveDecisionAnswer answer) {
    path_ = Write("doc.pdf", OnePagePdf());
    PDDoc doc = Open(path_);
    EXPECT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
    SaveIncremental(doc);
    PDDocClose(doc);
    opened_.pop_back();
    SVSaveDecisionProvider::Install(new FixedDecision(answer, &asked_));
    // Its record, as the host's view of it would have made it.
    PDDoc reopened = Open(path_);
    CertData(reopened);
    return reopened;
  }
  // Saves with the flags, to the path when given; the host's error code.
  ASInt32 Save(PDDoc doc, ASUns16 flags, const std::filesystem::path& to = {}) {
    return RunInHostFrame([&] {
      ASFileSys fs = ASGetDefaultFileSys();
      ASPathName name = to.empty() ? nullptr : ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), to.c_str(), nullptr);
      PDDocSave(doc, flags, name, fs, nullptr, nullptr);
      if (name) ASFileSysReleasePath(fs, name);
    });
  }
  ASInt32 SessionCount(PDDoc doc) { return CosArrayLength(CertData(doc).GetCertInfo().GetSessionsArray()); }
  std::filesystem::path path_;
  int asked_ = 0;
};

TEST_F(SVSaveDecisions, AFullSaveAnsweredZeroWritesTheCopyUncertifiedAndLeavesTheFileAlone) {
  PDDoc doc = CertifiedWith({0, 0});
  const std::string before = Read(path_);
  const auto copy = root_ / "copy.pdf";
  ASSERT_EQ(Save(doc, PDSaveFull, copy), 0);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(Read(path_), before);
  EXPECT_EQ(DecisionQpdfCheck(copy), 0);
  EXPECT_EQ(Read(copy).find("/SealvantWF"), std::string::npos);
  EXPECT_FALSE(CertData(doc).GetCertInfo().IsCertified());
  EXPECT_EQ(CertData(doc).GetActiveSession(), nullptr);
}

TEST_F(SVSaveDecisions, AFullSaveAnsweredTwoBecomesIncrementalAndRecordsTheSession) {
  PDDoc doc = CertifiedWith({2, 0});
  const std::string before = Read(path_);
  ASSERT_EQ(Save(doc, PDSaveFull | PDSaveLinearized), 0);
  EXPECT_EQ(asked_, 1);
  const std::string after = Read(path_);
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(SessionCount(doc), 2);
  EXPECT_TRUE(CertData(doc).CheckFile().Intact());
  // A plain full save after a linearized one is no repeat: it is asked.
  ASSERT_EQ(Save(doc, PDSaveFull), 0);
  EXPECT_EQ(asked_, 2);
  // A linearized one right after a plain one to the same file is a repeat:
  // not asked, and made incremental as the answer before said.
  const std::string third = Read(path_);
  ASSERT_EQ(Save(doc, PDSaveFull | PDSaveLinearized), 0);
  EXPECT_EQ(asked_, 2);
  EXPECT_EQ(Read(path_).substr(0, third.size()), third);
  EXPECT_EQ(SessionCount(doc), 4);
  EXPECT_TRUE(CertData(doc).CheckFile().Intact());
}

TEST_F(SVSaveDecisions, AFullSaveAnsweredThreeIsCancelledAndAddsNothing) {
  PDDoc doc = CertifiedWith({3, 0});
  const std::string before = Read(path_);
  SVSession* session = CertData(doc).GetActiveSession();
  session->SetKind(kSessionPreflightOK);
  EXPECT_EQ(Save(doc, PDSaveFull), kErrPDSaveCancelled);
  EXPECT_EQ(Read(path_), before);
  EXPECT_EQ(SessionCount(doc), 1);
  // The same session goes on, its preflight still standing.
  EXPECT_EQ(CertData(doc).GetActiveSession(), session);
  EXPECT_EQ(session->GetKind(), kSessionPreflightOK);
  EXPECT_FALSE(CertData(doc).IsSaving());
}

TEST_F(SVSaveDecisions, TheWorkflowsOwnSaveIsNotAskedAbout) {
  PDDoc doc = CertifiedWith({0, 0});
  const std::string before = Read(path_);
  SuspendCounter& counter = CertData(doc).GetSuspendCounter();
  counter.Raise();
  ASSERT_EQ(Save(doc, PDSaveFull), 0);
  counter.Lower();
  EXPECT_EQ(asked_, 0);
  EXPECT_TRUE(CertData(doc).GetCertInfo().IsCertified());
  EXPECT_EQ(Read(path_).substr(0, before.size()), before);
  EXPECT_TRUE(CertData(doc).CheckFile().Intact());
  EXPECT_FALSE(CertData(doc).IsSuspended());
}

TEST_F(SVSaveDecisions, AFailedSaveTakesItsEntryOutAndThePreflightStateCarriesOverASave) {
  PDDoc doc = CertifiedWith({2, 0});
  SVSession* session = CertData(doc).GetActiveSession();
  session->SetKind(kSessionPreflightOK);
  struct Counter : GEventListener {
    int count = 0;
    void OnEvent(int32_t, const void*) override { ++count; }
  } listChanges;
  listChanges.Subscribe(kSessionListChangedChannel);
  EXPECT_NE(Save(doc, PDSaveIncremental, root_ / "missing" / "folder" / "doc.pdf"), 0);
  EXPECT_EQ(SessionCount(doc), 1);
  EXPECT_EQ(CertData(doc).GetCertInfo().SessionCount(), 1);
  EXPECT_EQ(listChanges.count, 2);  // added for the save, removed after it
  EXPECT_EQ(CertData(doc).GetActiveSession(), session);
  EXPECT_EQ(session->GetKind(), kSessionNotPreflighted);

  session->SetKind(kSessionPreflightErrors);
  ASSERT_EQ(Save(doc, PDSaveIncremental), 0);
  EXPECT_EQ(SessionCount(doc), 2);
  EXPECT_EQ(listChanges.count, 3);
  EXPECT_EQ(CertData(doc).GetActiveSession()->GetKind(), kSessionPreflightErrors);
  // Opened again, the new session starts from the stored one, whose stamp
  // holds.
  PDDocClose(doc);
  opened_.erase(std::find(opened_.begin(), opened_.end(), doc));
  PDDoc reopened = Open(path_);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(CertData(reopened).GetActiveSession()->GetKind(), kSessionPreflightErrors);
}
}  // namespace
