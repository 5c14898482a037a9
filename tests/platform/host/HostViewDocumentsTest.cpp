// Views over the host's own documents: page geometry from the file, links
// found under the pointer, and the notifications of saves and closes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host/HostDocuments.h"
#include "platform/host/HostFiles.h"
#include "tests/platform/host/HostAppFixture.h"
#include "tests/platform/host/PdfFixtures.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/platform/host/HostTestObjects.h"

using testing::ElementsAre;

namespace {
namespace fs = std::filesystem;

// Objects are numbered by their place in the array, so the entry at index 2 is object 3, and the
// references in the dictionaries depend on that order. The first page has its own crop box and a
// rotation of 90; the second has neither and takes its media box from the page tree node. Both
// annotations sit on the first page: one is itself of subtype "Dorvane", the other is a Link whose
// action is of type "Dorvane".
std::string TwoPagePdf() {
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /CropBox [10 20 610 790] /Rotate 90 /Annots [5 0 R 6 0 R] >>",
      "<< /Type /Page /Parent 2 0 R >>",
      "<< /Type /Annot /Subtype /Dorvane /Rect [100 600 200 700] >>",
      "<< /Type /Annot /Subtype /Link /Rect [300 600 400 700] /A << /S /Dorvane /F (Checked.pdf) >> >>",
  };
  return HandWrittenPdf({std::begin(objects), std::end(objects)});
}

// These callbacks write one line per call, each with its own leading number, so a test can compare
// the order of events and their arguments in one list.
void WillSave(PDDoc doc, PDDocSaveParamsRec* params, void*) {
  Called("56 " + Arg(doc) + " flags " + std::to_string(params->saveFlags));
}
void DidSave(PDDoc doc, ASInt32 error, void*) { Called("33 " + Arg(doc) + " " + std::to_string(error)); }
void DidCloseView(AVDoc, void*) { Called("8"); }
// Refuses a save that wrote its file, as a plug-in does whose own part of
// the save could not be done.
void RefusingDidSave(PDDoc, ASInt32 error, void*) {
  // Raises only for a save that has succeeded so far, so an error that is already being reported
  // is not replaced by this one.
  if (error == 0) ASRaise(kErrPDSaveFailed);
}
// The text tells whether an action arrived at all, besides the registered data and the document it
// came with.
void PerformRecorded(void* data, PDAction action, PDDoc doc) {
  Called("perform " + Arg(data) + (action.a ? " an action" : " no action") + " of " + Arg(doc));
}
void DidClosePD(PDDoc doc, void*) { Called("77 " + Arg(doc)); }

class ViewDocumentsTest : public HostAppTest {
 protected:
  ViewDocumentsTest() {
    // mkdtemp replaces the X's in place, so the name has to be a writable array and not a pointer
    // to a literal.
    char name[] = "/tmp/host-views-XXXXXX";
    dir_ = mkdtemp(name);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test opens it.
    std::ofstream(Path("two.pdf"), std::ios::binary) << TwoPagePdf();
  }
  // remove_all accepts a path that no longer exists, so a test may delete the folder itself
  // beforehand.
  ~ViewDocumentsTest() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }

  std::string dir_;
};
}  // namespace

TEST_F(ViewDocumentsTest, ViewsShowTheFilesPagesAndFindItsLinks) {
  // The fixture put fakes in; installing the entries again wires the host's
  // own documents.
  InstallViewDocEntries(host_);
  HostDocView& doc = App().OpenFile(Path("two.pdf"), "");
  EXPECT_EQ(doc.title, "two.pdf");
  AVPageView view = AVDocGetPageView(HostApplication::Handle(&doc));
  EXPECT_EQ(App().PageCount(App().PageView(view)), 2);
  EXPECT_NE(AVPageViewGetPage(view), nullptr);
  // The crop box (10 20 610 790), turned by 90 degrees: page (110, 620) is
  // 600 from the crop box's bottom and 100 from its left.
  const ASFixedPoint page{HostFixed(110), HostFixed(620)};
  ASInt32 x = 0, y = 0;
  AVPageViewPointToDeviceEx(view, &page, &x, &y);
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 100);
  // The link of subtype "Dorvane" lies at page (100..200, 600..700).
  const ASFixedPoint inLink{HostFixed(150), HostFixed(650)};
  // With the same turn, (150, 650) lands at x = 650 - 20 = 630 and y = 150 - 10 = 140. The lookups
  // below take these device coordinates, so they also check the way back from device to page.
  AVPageViewPointToDeviceEx(view, &inLink, &x, &y);
  PDAnnot annot{};
  EXPECT_TRUE(AVPageViewGetAnnotAtPoint(view, x, y, &annot));
  // The plug-in call yields a PDAnnot; the host's own lookup at the same point also gives the
  // subtype, which shows which of the two annotations was hit.
  HostPageAnnot found;
  ASSERT_TRUE(App().AnnotAt(App().PageView(view), x, y, &found));
  EXPECT_STREQ(ASAtomGetString(found.subtype), "Dorvane");
  // Device (1, 1) is page (11, 21), just inside the crop box's corner and outside both rectangles.
  EXPECT_FALSE(AVPageViewGetAnnotAtPoint(view, 1, 1, &annot));
  // Page numbers count from 0, so this is the second page. Unturned, the top left corner of its
  // 612 by 792 box is the device origin.
  AVPageViewGoTo(view, 1);  // the inherited media box, not turned
  const ASFixedPoint top{HostFixed(0), HostFixed(792)};
  AVPageViewPointToDeviceEx(view, &top, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(ViewDocumentsTest, SavesAndClosesAreAnnouncedToThePlugIns) {
  InstallViewDocEntries(host_);
  ASExtension me = gHostBinding.extension;
  AVAppRegisterNotification(kPDDocWillSave, me, MakeHostCallback(&WillSave), nullptr);
  AVAppRegisterNotification(kPDDocDidSave, me, MakeHostCallback(&DidSave), nullptr);
  AVAppRegisterNotification(kAVDocDidClose, me, MakeHostCallback(&DidCloseView), nullptr);
  AVAppRegisterNotification(kPDDocDidClose, me, MakeHostCallback(&DidClosePD), nullptr);
  HostDocView& doc = App().OpenFile(Path("two.pdf"), "");
  // Copied out so that the expectation after the close does not have to read it through the view.
  PDDoc pd = doc.pdDoc;
  App().Documents().saveAs(pd, Path("copy.pdf"));
  EXPECT_TRUE(fs::exists(Path("copy.pdf")));
  App().Close(doc, true);
  // The order matters as much as the entries: the save is announced before and after writing, and
  // the view's close comes before that of its PDDoc. The 33 after "flags" is the value of
  // saveFlags, while the 33 that opens the next entry is the mark of DidSave.
  EXPECT_THAT(gCalls, ElementsAre("56 " + Arg(pd) + " flags 33", "33 " + Arg(pd) + " 0", "8", "77 " + Arg(pd)));
}

TEST_F(ViewDocumentsTest, ASaveThatAPlugInRefusesAfterwardsFailsForItsCaller) {
  InstallViewDocEntries(host_);
  ASExtension me = gHostBinding.extension;
  AVAppRegisterNotification(kPDDocDidSave, me, MakeHostCallback(&DidSave), nullptr);
  // Registered after the recording handler, on the same event, so one handler hears of a
  // successful save and the other then turns it down.
  AVAppRegisterNotification(kPDDocDidSave, me, MakeHostCallback(&RefusingDidSave), nullptr);
  HostDocView& doc = App().OpenFile(Path("two.pdf"), "");
  PDDoc pd = doc.pdDoc;
  // Stays 0 if nothing is thrown, so a save that wrongly succeeds fails the comparison below.
  ASInt32 raised = 0;
  try {
    App().Documents().saveAs(pd, Path("copy.pdf"));
  } catch (const HostError& e) {
    raised = e.Code();
  }
  EXPECT_EQ(raised, kErrPDSaveFailed);
  // The file is written and every handler heard of it; nothing is recorded
  // as a plug-in's failure.
  EXPECT_TRUE(fs::exists(Path("copy.pdf")));
  EXPECT_THAT(gCalls, ElementsAre("33 " + Arg(pd) + " 0"));
  EXPECT_TRUE(App().Failures().empty());
}

TEST_F(ViewDocumentsTest, TheProgressMonitorShowsTheHostsTexts) {
  InstallViewDocEntries(host_);
  void* data = nullptr;
  AVDocProgressMonitor* monitor = AVAppGetDocProgressMonitor(&data);
  // The text mixes ASCII with characters that take two, three and four bytes in UTF-8; the last
  // one is a surrogate pair in UTF-16.
  ASText text = host_.Files().NewText(u"Seite 2 von 3 \u2013 gepr\u00fcft \U0001F600");
  monitor->setText(text, data);
  // Destroyed before the progress text is read, so the monitor must have taken over the characters
  // and not the ASText.
  host_.Files().DestroyText(text);
  // The literal is split after \xBC because a hex escape takes every hex digit that follows, and
  // the "f" of "ft" would become part of it.
  EXPECT_EQ(App().Alerts().ProgressText(), "Seite 2 von 3 \xE2\x80\x93 gepr\xC3\xBC" "ft \xF0\x9F\x98\x80");
}

TEST_F(ViewDocumentsTest, TheHostFollowsALinkThroughItsActionHandler) {
  InstallViewDocEntries(host_);
  HostDocView& doc = App().OpenFile(Path("two.pdf"), "");
  AVPageView view = AVDocGetPageView(HostApplication::Handle(&doc));
  AVActionHandlerProcs procs;
  procs.perform = MakeHostCallback(&PerformRecorded);
  // The handler is registered for the action's /S name, not for the annotation's subtype. The
  // pointer value 4 is never dereferenced; it comes back as the "4" in the recorded line.
  AVAppRegisterActionHandler(&procs, reinterpret_cast<void*>(4), ASAtomFromString("Dorvane"), "Dorvane");
  const ASFixedPoint inLink{HostFixed(350), HostFixed(650)};
  ASInt32 x = 0, y = 0;
  // The point (350, 650) in the second annotation becomes device (630, 340) on the turned first
  // page.
  AVPageViewPointToDeviceEx(view, &inLink, &x, &y);
  EXPECT_TRUE(App().Click(App().PageView(view), x, y, 0, 1));  // the Hand tool follows the link
  EXPECT_THAT(gCalls, ElementsAre("perform 4 an action of " + Arg(doc.pdDoc)));
}

TEST_F(ViewDocumentsTest, PermissionRequestsAreTheDocumentsOwn) {
  InstallViewDocEntries(host_);
  PdfSpec restricted;
  restricted.encryption = "rc4";
  restricted.extras = false;
  AVDoc locked = HostApplication::Handle(&App().OpenFile(WriteFixturePdf(Path("locked.pdf"), restricted), ""));
  // Both documents are open at once, so the answers must come from the document asked about and
  // not from the one opened last.
  AVDoc open = HostApplication::Handle(&App().OpenFile(Path("two.pdf"), ""));
  EXPECT_FALSE(AVDocPermRequest(locked, 1, 11));  // print
  EXPECT_FALSE(AVDocPermRequest(locked, 1, 5));   // copy
  // The first element names std::pair and thereby fixes the list's type; the braced ones after it
  // convert to that.
  for (auto [object, operation] : {std::pair{1, 11}, {1, 5}, {1, kAVPermOpModify}})
    EXPECT_TRUE(AVDocPermRequest(open, object, operation));
}

TEST_F(ViewDocumentsTest, ADocumentThatCannotBeSavedStaysOpen) {
  InstallViewDocEntries(host_);
  HostDocView& doc = App().OpenFile(Path("two.pdf"), "");
  // The flag marks the document as changed without an edit, so that the close has something to
  // save.
  host_.Documents().SetFlags(doc.pdDoc, PDDocNeedsSave);
  fs::remove_all(dir_);  // the file's folder is gone: the save cannot be written
  App().Alerts().ScriptAnswer("Yes");
  // The close fails with the save's error, after a note that says why.
  EXPECT_THROW(App().Close(doc, false), HostError);
  EXPECT_EQ(AVAppGetNumDocs(), 1);
  // The first alert takes the scripted "Yes"; the second is the note about the failure.
  ASSERT_EQ(App().Alerts().Shown().size(), 2u);
  EXPECT_THAT(App().Alerts().Shown()[1].text,
              testing::HasSubstr("\"two.pdf\" could not be saved: The document could not be saved."));
  EXPECT_THAT(App().Alerts().Shown()[1].text, testing::Not(testing::HasSubstr("(error 0x")));
}
