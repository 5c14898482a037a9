// The PDF Profile chosen for a certified document's workflow: stored in the
// session, read back from the saved file as the document's current profile,
// and deciding whether session data is stored binary or as ASCII85.
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVSessionWriter.h"
#include "profiles/CheckItemByKind.h"
#include "profiles/JobProfile.h"
#include "tests/certification/SealvantHostTest.h"

namespace {

int WorkflowQpdfCheck(const std::filesystem::path& path) {
  const std::string command = std::string(QPDF_PROGRAM) + " --check '" + path.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str());
}

// Whether the session entry at the index is stored ASCII85-encoded.
bool StoredAsText(SVCertInfo& info, int32_t index) {
  const CosObj entry = CosArrayGet(info.GetSessionsArray(), index);
  return CosObjGetType(CosDictGet(CosStreamDict(entry), ASAtomFromString("Filter"))) == CosArray;
}

class SVWorkflowProfile : public SealvantHostTest {};

TEST_F(SVWorkflowProfile, AChosenProfileIsStoredWithItsSessionAndIsTheCurrentOneAfterReopening) {
  const auto path = Write("doc.pdf", OnePagePdf());
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  SVCertData& data = CertData(doc);
  ASSERT_TRUE(data.GetCertInfo().CreateCertificationDictionary());
  EXPECT_EQ(data.CurrentProfile(), nullptr);
  EXPECT_TRUE(data.IsBinaryAllowed());

  // A profile whose data-format check asks for ASCII data.
  JobProfile chosen(CosNewDict(PDDocGetCosDoc(doc), false, 5), 2, true, 9);
  ASSERT_TRUE(chosen.IsOpen());
  ASSERT_TRUE(chosen.SetName(GText("Press ASCII")));
  ASSERT_TRUE(chosen.SetPassword(GText(), GText("press-secret")));
  for (int32_t key : {1000, 3008, 3009}) ASSERT_TRUE(chosen.SetLegacyValue(key, GText("1")));
  ASSERT_FALSE(CheckItemByKind(&chosen));

  SVSession& session = *data.GetActiveSession();
  session.SetKind(kSessionPreflightOK);
  ASSERT_TRUE(session.SetNewProfile(&chosen, true));
  EXPECT_TRUE(session.IsProfileChanged());
  EXPECT_EQ(session.GetKind(), kSessionNotPreflighted);  // the preflight no longer speaks for it
  ASSERT_NE(data.CurrentProfile(), nullptr);
  GText name;
  data.CurrentProfile()->GetName(name);
  EXPECT_TRUE(name == GText("Press ASCII"));
  EXPECT_FALSE(data.IsBinaryAllowed());

  // An entry embedded and taken out again, as a failed save leaves it: the
  // session document was saved and reopened, and the profile follows it.
  ASSERT_GE(data.GetCertInfo().AddSession(session, false), 0);
  data.GetCertInfo().RemoveSession(data.GetCertInfo().SessionCount() - 1);
  ASSERT_NE(session.GetNewProfile(), nullptr);
  EXPECT_EQ(CosObjGetType(session.GetNewProfile()->GetDict()), CosDict);
  session.GetNewProfile()->GetName(name);
  EXPECT_TRUE(name == GText("Press ASCII"));
  EXPECT_TRUE(session.GetNewProfile()->GetValue(3008) == GText("1"));

  SaveIncremental(doc);
  EXPECT_EQ(WorkflowQpdfCheck(path), 0);
  EXPECT_TRUE(StoredAsText(data.GetCertInfo(), 0));
  // The new active session chose nothing: the stored one still answers.
  ASSERT_NE(data.CurrentProfile(), nullptr);
  EXPECT_FALSE(data.IsBinaryAllowed());

  PDDoc reopened = Open(path);
  ASSERT_NE(reopened, nullptr);
  SVHistorySession stored(reopened, CertData(reopened).GetCertInfo().GetSessionsArray(), 0);
  ASSERT_TRUE(stored.HasDocument());
  EXPECT_TRUE(stored.IsProfileChanged());
  JobProfile* current = CertData(reopened).CurrentProfile();
  ASSERT_NE(current, nullptr);
  current->GetName(name);
  EXPECT_TRUE(name == GText("Press ASCII"));
  EXPECT_EQ(current->GetMajorVersion(), 2);
  EXPECT_TRUE(current->GetValue(3009) == GText("1"));
  EXPECT_FALSE(CheckItemByKind(current));
  // The document keeps the lock but never the lock's password.
  EXPECT_TRUE(current->GetLockState());
  const CosObj info = CosDictGet(current->GetDict(), KeyAtom(ProfileKeys::Info()));
  ASSERT_EQ(CosObjGetType(info), CosDict);
  EXPECT_EQ(CosObjGetType(CosDictGet(info, KeyAtom(ProfileKeys::Password()))), CosNull);
  // The session described the change itself.
  std::vector<SVChangeWithApplication> changes;
  stored.CollectChanges(changes);
  ASSERT_EQ(changes.size(), 1u);
  GText text;
  FindTextForLanguage(changes[0].snapshot.texts, GText("enUS"), text);
  EXPECT_TRUE(text == GText("Sealvant PDF Profile Changed"));
}

TEST_F(SVWorkflowProfile, ClearingTheProfileStoresTheNextSessionBinaryAgain) {
  const auto path = Write("doc.pdf", OnePagePdf());
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  SVCertData& data = CertData(doc);
  ASSERT_TRUE(data.GetCertInfo().CreateCertificationDictionary());
  JobProfile chosen(CosNewDict(PDDocGetCosDoc(doc), false, 5), 1, true, 3);
  for (auto [key, value] : {std::pair{11003, "2"}, std::pair{11004, "2"}})
    ASSERT_TRUE(chosen.SetLegacyValue(key, GText(value)));
  ASSERT_TRUE(data.GetActiveSession()->SetNewProfile(&chosen, false));
  EXPECT_FALSE(data.IsBinaryAllowed());
  ASSERT_TRUE(data.GetActiveSession()->SetNewProfile(nullptr, false));
  EXPECT_TRUE(data.GetActiveSession()->IsProfileChanged());
  EXPECT_EQ(data.CurrentProfile(), nullptr);
  EXPECT_TRUE(data.IsBinaryAllowed());
  SaveIncremental(doc);
  EXPECT_EQ(WorkflowQpdfCheck(path), 0);
  EXPECT_FALSE(StoredAsText(data.GetCertInfo(), 0));
  // Nothing recorded: the session's own change list stays empty.
  PDDoc reopened = Open(path);
  SVHistorySession stored(reopened, CertData(reopened).GetCertInfo().GetSessionsArray(), 0);
  ASSERT_TRUE(stored.HasDocument());
  std::vector<SVChangeWithApplication> changes;
  stored.CollectChanges(changes);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(CertData(reopened).CurrentProfile(), nullptr);
}

}  // namespace
