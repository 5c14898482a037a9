// The Personal Info dialog run through the toolkit's modal driver: a
// confirmed edit reaches the workflow context and the preferences, a
// cancelled one does not, and the start-up box is written at once.
#include <gtest/gtest.h>

#include <string>

#include "certification/shell/SVPersonalInfoDialog.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GLocalizedText.h"
#include "tests/certification/SealvantHostTest.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIModalDriver.h"

namespace {

// What the user does: each step sets a control, then the run ends with a
// button.
struct Script {
  std::vector<std::pair<int32_t, std::string>> texts;
  int32_t checkDontShow = -1;
  int32_t button = 106002;
  std::string shown;  // what the dialog showed when it ended
  std::string tree;
  int runs = 0;
};

int32_t Play(UIModalDialog& dialog, void* data) {
  auto* script = static_cast<Script*>(data);
  ++script->runs;
  for (const auto& [id, text] : script->texts) {
    dialog.SetControlText(id, GText(text.c_str()));
    dialog.Fire(id);
  }
  if (script->checkDontShow >= 0) {
    dialog.SetControlValue(106004, script->checkDontShow);
    dialog.Fire(106004);
  }
  script->shown = DescribeShownControls(dialog);
  script->tree = DescribeControlTree(dialog);
  return script->button;
}

class SVPersonalInfoDialogTest : public SealvantHostTest {
 protected:
  void Run(Script& script, void (*dialog)() = &ShowPersonalInfoDialog) {
    UIModalDialog::SetDriver(&Play, &script);
    dialog();
    InstallStandInModalDriver();
  }
  static std::string Text(const GText& text) {
    GBytes bytes;
    text.ConvertTo(bytes, GetSystemEncoding());
    return bytes.IsEmpty() ? std::string() : bytes.CStr();
  }
};

TEST_F(SVPersonalInfoDialogTest, AConfirmedEditIsStoredAndShownAgainNextTime) {
  SVPersonalInfo start;
  start.texts[0] = GText("Ada Lovelace");
  SavePersonalInfo(start);
  SVWorkflowContext::Instance().PersonalInfo().Assign(start);
  SVWorkflowContext::Instance().SystemIdentity().logonName = GText("ada");
  SVWorkflowContext::Instance().SystemIdentity().networkName = GText();

  Script edit;
  edit.texts = {{106116, "+44 20 7946 0000"}, {106112, "EC1A 1BB"}};
  Run(edit);
  // The personal page shows the stored name; the system page's facts are
  // filled in, "-" for one the system did not give.
  EXPECT_NE(edit.shown.find("106102: Ada Lovelace"), std::string::npos) << edit.shown;
  EXPECT_NE(edit.tree.find("\"ada\""), std::string::npos) << edit.tree;
  EXPECT_NE(edit.tree.find("106525 "), std::string::npos);
  EXPECT_NE(edit.tree.find("\"-\""), std::string::npos);
  const SVPersonalInfo& now = SVWorkflowContext::Instance().PersonalInfo();
  EXPECT_EQ(Text(now.texts[6]), "+44 20 7946 0000");
  EXPECT_EQ(Text(now.texts[10]), "EC1A 1BB");
  EXPECT_EQ(Text(now.texts[0]), "Ada Lovelace");
  EXPECT_FALSE(LoadPersonalInfo().Differs(now));

  Script look;
  look.button = 106001;
  Run(look);
  EXPECT_NE(look.shown.find("106116: +44 20 7946 0000"), std::string::npos) << look.shown;
}

TEST_F(SVPersonalInfoDialogTest, CancellingKeepsThePersonalInfoButNotTheStartUpBox) {
  SVPersonalInfo start;
  start.texts[0] = GText("Ada Lovelace");
  SavePersonalInfo(start);
  SVWorkflowContext::Instance().PersonalInfo().Assign(start);
  SetPrefFlag18(false);

  Script cancel;
  cancel.texts = {{106102, "Charles Babbage"}};
  cancel.checkDontShow = 1;
  cancel.button = 106001;
  Run(cancel);
  EXPECT_EQ(Text(SVWorkflowContext::Instance().PersonalInfo().texts[0]), "Ada Lovelace");
  EXPECT_EQ(Text(LoadPersonalInfo().texts[0]), "Ada Lovelace");
  EXPECT_TRUE(GetPrefFlag18());

  // Confirming without a change stores nothing new.
  Script same;
  Run(same);
  EXPECT_EQ(Text(LoadPersonalInfo().texts[0]), "Ada Lovelace");
  EXPECT_TRUE(GetPrefFlag18());
}

TEST_F(SVPersonalInfoDialogTest, TheJobInfoOfTheCurrentDocumentIsEditedAndRecordedOnce) {
  // Without a current ordinary document nothing is shown.
  SetCurrentDocumentRecord(nullptr);
  Script none;
  Run(none, &JobInfoDialog);
  EXPECT_EQ(none.runs, 0);

  const auto path = Write("job.pdf", OnePagePdf());
  PDDoc doc = Open(path);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(CertData(doc).GetCertInfo().CreateCertificationDictionary());
  SetCurrentDocumentRecord(CreateDocumentRecordIfMissing(doc));
  SVSession& session = *CertData(doc).GetActiveSession();

  Script cancel;
  cancel.texts = {{106102, "Print Shop Ltd"}};
  cancel.button = 107001;
  Run(cancel, &JobInfoDialog);
  EXPECT_EQ(cancel.runs, 1);
  EXPECT_EQ(session.GetJobInfo(), nullptr);

  Script edit;
  edit.texts = {{106102, "Print Shop Ltd"}, {106120, "jobs@example.org"}};
  edit.button = 107002;
  Run(edit, &JobInfoDialog);
  ASSERT_NE(session.GetJobInfo(), nullptr);
  EXPECT_EQ(Text((*session.GetJobInfo())[0]), "Print Shop Ltd");
  EXPECT_EQ(Text((*session.GetJobInfo())[8]), "jobs@example.org");
  EXPECT_EQ(session.GetChangeDescriptions().size(), 1u);

  // Shown again with what it holds; confirmed unchanged, nothing more is
  // recorded.
  Script same;
  same.button = 107002;
  Run(same, &JobInfoDialog);
  EXPECT_NE(same.shown.find("106120: jobs@example.org"), std::string::npos) << same.shown;
  EXPECT_EQ(session.GetChangeDescriptions().size(), 1u);
  SetCurrentDocumentRecord(nullptr);
}

}  // namespace
