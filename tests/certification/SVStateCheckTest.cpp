// The Sealify PDF State check as the certification plug-in evaluates it: a
// document that is not certified, the PDF Profile the check names against
// the document's current one, and the preflight state the check asks for.
#include <gtest/gtest.h>

#include "binding/CosCalls.h"
#include "certification/shell/SVStateCheck.h"
#include "operations/checks/XAVCheckSealvantState.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XADocument.h"
#include "profiles/JobProfile.h"
#include "tests/certification/SealvantHostTest.h"

namespace {
class SVStateCheck : public SealvantHostTest {
 protected:
  // A version-2 profile of the document's Cos document that checks for
  // text smaller than the size.
  CosObj Profile(PDDoc doc, const char* name, const char* smallestText) {
    const CosObj dict = CosNewDict(PDDocGetCosDoc(doc), true, 5);
    JobProfile profile(dict, 2, true, 7);
    EXPECT_TRUE(profile.SetName(GText(name)));
    for (int32_t key : {1019, 22000, 22100}) profile.SetValue(key, GText("1"));
    profile.SetValue(22001, GText(smallestText));
    return dict;
  }
  // The check as its stored parameters make it: the conditions and, when
  // given, the profile it names.
  static void Configure(XAVCheckSealvantState& check, PDDoc doc, bool profileOn, bool stateOn, bool preflightedOnly,
                        CosObj named) {
    XAVPropertyDictionary store(CosNewDict(PDDocGetCosDoc(doc), true, 8));
    const bool names = CosObjGetType(named) == CosDict;
    store.SetInt(1, (names ? 1 : 0) | (profileOn ? 2 : 0) | (stateOn ? 4 : 0) | (preflightedOnly ? 8 : 0));
    if (names) store.SetValue(2, named);
    check.ReadProperties(store, nullptr);
  }
};

TEST_F(SVStateCheck, TheNamedProfileAndThePreflightStateGiveTheResultBits) {
  PDDoc plain = Open(Write("plain.pdf", OnePagePdf()));
  PDDoc doc = Open(Write("doc.pdf", OnePagePdf()));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(doc, nullptr);
  // The page model of each document, as a run over it visits it.
  XADocument plainModel(plain), model(doc);
  SVCertData& data = CertData(doc);
  ASSERT_TRUE(data.GetCertInfo().CreateCertificationDictionary());
  SVSession& session = *data.GetActiveSession();
  JobProfile current(Profile(doc, "Press", "8"), 2, false, 0);
  ASSERT_TRUE(session.SetNewProfile(&current, false));

  const CosObj none = CosNewNull();
  const CosObj same = Profile(doc, "Press again", "8");
  const CosObj other = Profile(doc, "Screen", "6");
  struct Case {
    const char* name;
    bool profileOn, stateOn, preflightedOnly;
    CosObj named;
    int32_t kind;
    int32_t bits;
  };
  const Case cases[] = {
      {"both conditions off", false, false, false, other, kSessionNotPreflighted, 0},
      // No profile named: nothing to differ from, whatever the document has.
      {"no profile named", true, false, false, none, kSessionNotPreflighted, 0},
      {"the same settings named", true, false, false, same, kSessionNotPreflighted, 0},
      {"other settings named", true, false, false, other, kSessionNotPreflighted, kStateOtherProfile},
      {"preflighted, not yet", false, true, true, none, kSessionNotPreflighted, kStateNotPreflighted},
      {"preflighted, with errors", false, true, true, none, kSessionPreflightErrors, 0},
      {"without errors, with errors", false, true, false, none, kSessionPreflightErrors,
       kStateNotPreflightedWithoutErrors},
      {"without errors, passed", false, true, false, none, kSessionPreflightOK, 0},
      {"both failing", true, true, false, other, kSessionNotPreflighted,
       kStateOtherProfile | kStateNotPreflightedWithoutErrors},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XAVCheckSealvantState check;
    Configure(check, doc, c.profileOn, c.stateOn, c.preflightedOnly, c.named);
    session.SetKind(c.kind);
    EXPECT_EQ(EvaluateSealvantState(check, model), c.bits);
    // A document that is not certified is told so, whatever is asked.
    EXPECT_EQ(EvaluateSealvantState(check, plainModel), kStateNotCertified);
  }

  // Without a profile of its own, a document differs from a named one.
  ASSERT_TRUE(session.SetNewProfile(nullptr, false));
  XAVCheckSealvantState check;
  Configure(check, doc, true, false, false, same);
  EXPECT_EQ(EvaluateSealvantState(check, model), kStateOtherProfile);
}
}  // namespace
