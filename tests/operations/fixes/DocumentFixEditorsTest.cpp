// The settings editors of Remove Meta-Information and Change Annotations'
// Print Setting, built from their layout tables: the controls show the
// settings, and changed controls change them.
#include "operations/fixes/XAVChangeAnnotationsPrintSetting.h"
#include "operations/fixes/XAVRemoveMetaInformation.h"
#include "tests/operations/framework/FrameworkFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"

namespace {

// Each test drives an operation and its dialog in both directions: ToEditor copies the settings
// into the controls, and FromEditor, given a control's number, takes that control's value back
// into the settings. Setting a control value alone leaves the operation as it was, so a FromEditor
// call follows each change.
class DocumentFixEditorsTest : public OperationEditorTest<FrameworkTest> {};

TEST_F(DocumentFixEditorsTest, MetaInformationBoxesFollowTheirBits) {
  XAVRemoveMetaInformation fix(XAVRemoveMetaInformation::kThumbnails);
  Open(fix, kRemoveMetaInformationCode);
  fix.ToEditor(*dialog);
  EXPECT_EQ(Text(18), "Named Destinations (includes annotations and bookmarks)");
  EXPECT_EQ(dialog->GetControlValue(11), 1);
  EXPECT_EQ(dialog->GetControlValue(3), 0);
  EXPECT_TRUE(dialog->IsControlEnabled(3));
  // Named destinations take annotations and bookmarks with them.
  dialog->SetControlValue(17, 1);
  fix.FromEditor(*dialog, 17);
  EXPECT_EQ(fix.GetItems(), XAVRemoveMetaInformation::kThumbnails | XAVRemoveMetaInformation::kNamedDestinations |
                                XAVRemoveMetaInformation::kAnnotations | XAVRemoveMetaInformation::kBookmarks);
  fix.ToEditor(*dialog);
  // Boxes 3 and 7 lock while named destinations are on, because that choice already includes both.
  // Box 7 shows as checked although it was never set by hand.
  EXPECT_FALSE(dialog->IsControlEnabled(3));
  EXPECT_FALSE(dialog->IsControlEnabled(7));
  EXPECT_EQ(dialog->GetControlValue(7), 1);
  // Turned off again, they stay.
  dialog->SetControlValue(17, 0);
  fix.FromEditor(*dialog, 17);
  // Only the named destinations bit is cleared; the two bits it brought along now stand on their
  // own.
  EXPECT_EQ(fix.GetItems(), XAVRemoveMetaInformation::kThumbnails | XAVRemoveMetaInformation::kAnnotations |
                                XAVRemoveMetaInformation::kBookmarks);
  fix.ToEditor(*dialog);
  EXPECT_TRUE(dialog->IsControlEnabled(3));
  dialog->SetControlValue(11, 0);
  fix.FromEditor(*dialog, 11);
  EXPECT_EQ(fix.GetItems() & XAVRemoveMetaInformation::kThumbnails, 0);
}

TEST_F(DocumentFixEditorsTest, PrintSettingPopupChoosesPrinting) {
  XAVChangeAnnotationsPrintSetting fix(false);
  Open(fix, kChangeAnnotationsPrintSettingCode);
  EXPECT_EQ(Items(2), (std::vector<std::string>{"Printing", "Non-Printing"}));
  EXPECT_EQ(Text(1), "Set Annotation to ");
  fix.ToEditor(*dialog);
  // Rows count from 0 and run opposite to the flag: print false is row 1, Non-Printing, and row 0
  // gives print true.
  EXPECT_EQ(dialog->GetControlValue(2), 1);
  dialog->SetControlValue(2, 0);
  fix.FromEditor(*dialog, 2);
  EXPECT_TRUE(fix.GetPrint());
  // Another control changes nothing.
  dialog->SetControlValue(2, 1);
  // The pop-up now says Non-Printing, but the call names control 1, so the pop-up is not read.
  fix.FromEditor(*dialog, 1);
  EXPECT_TRUE(fix.GetPrint());
}

}  // namespace
