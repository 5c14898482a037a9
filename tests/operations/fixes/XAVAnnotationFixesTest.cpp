// Remove Annotation, Change Annotations' Print Setting and Remove Form
// Fields over a page with a square, a text note with its pop-up and a form
// widget: the annotations go and come back at their indices with their page
// links, the Print flag changes alone, and the form goes with its widgets.
#include <string>

#include "binding/HostFrame.h"
#include "operations/fixes/XAVChangeAnnotationsPrintSetting.h"
#include "operations/fixes/XAVRemoveAnnotation.h"
#include "operations/fixes/XAVRemoveFormFields.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "platform/win/WinDialogs.h"
#include "plugin/StringTables.h"
#include "tests/operations/fixes/WholeDocumentFixFixture.h"
#include "tests/support/AlertToolkit.h"

namespace whole_document_fix_test {
namespace {

std::vector<std::string> AnnotationDocument(bool form = true) {
  return {
      form ? "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [8 0 R] /DA (/Helv 0 Tf 0 g) >> >>"
           : "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R 6 0 R 7 0 R 8 0 R] >>",
      Stream("", "0 0 1 rg 20 20 50 50 re f"),
      // 5: printing, and hidden
      "<< /Type /Annot /Subtype /Square /Rect [100 100 150 150] /C [1 0 0] /F 6 /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Text /Rect [10 150 30 170] /Contents (note) /F 0 /Popup 7 0 R /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Popup /Rect [30 150 130 190] /Parent 6 0 R /P 3 0 R >>",
      // 8: a text field and its widget in one dictionary
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ann) /Rect [20 100 90 120] /F 4 /P 3 0 R >>",
  };
}

// The subtypes of the page's annotations, in order.
std::string Subtypes(QPDFObjectHandle page) {
  std::string out;
  QPDFObjectHandle annots = page.getKey("/Annots");
  for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i)
    out += annots.getArrayItem(i).getKey("/Subtype").getName();
  return out;
}

std::vector<int> Flags(QPDFObjectHandle page) {
  std::vector<int> out;
  QPDFObjectHandle annots = page.getKey("/Annots");
  for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
    QPDFObjectHandle f = annots.getArrayItem(i).getKey("/F");
    out.push_back(f.isInteger() ? static_cast<int>(f.getIntValue()) : 0);
  }
  return out;
}

class AnnotationFixesTest : public WholeDocumentFixTest {};

TEST_F(AnnotationFixesTest, RemovedAnnotationsComeBackInOrderWithTheirPage) {
  OpenPdf(AnnotationDocument());
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveAnnotation));
  EXPECT_EQ(Subtypes(PageDict()), "");
  EXPECT_EQ(Reported(kRemoveAnnotationCode), 4);
  EXPECT_TRUE(QpdfAccepts());
  History().Undo();
  EXPECT_EQ(Subtypes(PageDict()), "/Square/Text/Popup/Widget");
  EXPECT_EQ(DocumentText(), before);
  EXPECT_TRUE(PageDict().getKey("/Annots").getArrayItem(0).getKey("/P").isSameObjectAs(PageDict()));
  History().Redo();
  EXPECT_EQ(Subtypes(PageDict()), "");
  History().Undo();
  EXPECT_EQ(DocumentText(), before);
  EXPECT_TRUE(QpdfAccepts());
}

// A long session has filled the host's atom table: a run undone keeps its
// copies for redo, so the same run again needs keys for new copies, which
// the host cannot make. The annotations stay on the page, none is reported
// as removed, the user is told which page did not get its changes (the
// report cannot take a record under new keys either), and undo leaves the
// document as it was.
TEST_F(AnnotationFixesTest, AFullAtomTableLeavesTheAnnotationsAndTellsThePage) {
  AlertToolkit toolkit;
  ASSERT_TRUE(toolkit.Start());
  RegisterBuiltinStringTables();
  OpenPdf(AnnotationDocument(false));
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveAnnotation));
  ASSERT_EQ(Subtypes(PageDict()), "");
  History().Undo();
  ASSERT_EQ(DocumentText(), before);
  int made = 0;
  while (RunInHostFrame([&] { ASAtomFromString(("filler " + std::to_string(made)).c_str()); }) == 0) ++made;
  ASSERT_GT(made, 0);
  records_.reset();
  StandInClearAlerts();
  Run(Logged(new XAVRemoveAnnotation));
  EXPECT_EQ(Subtypes(PageDict()), "/Square/Text/Popup/Widget");
  EXPECT_EQ(Reported(kRemoveAnnotationCode), 0);
  ASSERT_EQ(StandInAlerts().size(), 1u);
  EXPECT_NE(StandInAlerts()[0].text.find("Error on Page 1.  Not every change could be made"), std::string::npos)
      << StandInAlerts()[0].text;
  EXPECT_EQ(DocumentText(), before);
  if (History().CanUndo()) History().Undo();
  EXPECT_EQ(DocumentText(), before);
  records_.reset();
  Close();
}

TEST_F(AnnotationFixesTest, PrintFlagChangesAloneAndOnlyWhereItDiffers) {
  struct Case {
    bool print;
    std::vector<int> flags;
    int changed;
  };
  for (const Case& c : {Case{false, {2, 0, 0, 0}, 2}, Case{true, {6, 4, 4, 4}, 2}}) {
    OpenPdf(AnnotationDocument());
    const std::string before = DocumentText();
    Run(Logged(new XAVChangeAnnotationsPrintSetting(c.print)));
    EXPECT_EQ(Flags(PageDict()), c.flags) << c.print;
    EXPECT_EQ(Reported(kChangeAnnotationsPrintSettingCode), c.changed) << c.print;
    XAEditCommand* edit = LastCommand();
    int recorded = 0;
    for (int32_t i = 0; i < edit->ChangeCount(); ++i)
      recorded += edit->ChangeAt(i)->GetTypeCode() == kChangeAnnotationsPrintSettingCode ? 1 : 0;
    EXPECT_EQ(recorded, c.changed) << c.print;
    History().Undo();
    EXPECT_EQ(DocumentText(), before);
    History().Redo();
    EXPECT_EQ(Flags(PageDict()), c.flags);
    records_.reset();
    Close();
  }
}

TEST_F(AnnotationFixesTest, PrintSettingIsStoredAndEdited) {
  OpenPdf(AnnotationDocument());
  XAVChangeAnnotationsPrintSetting fix(false);
  XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
  fix.WriteProperties(dict, nullptr);
  XAVChangeAnnotationsPrintSetting read(true);
  read.ReadProperties(dict, nullptr);
  EXPECT_FALSE(read.GetPrint());
  GText name;
  read.GetName(name);
  EXPECT_EQ(S(name), "Change Annotations' Print Setting");
}

TEST_F(AnnotationFixesTest, FormFieldsGoWithTheirWidgetsAndComeBack) {
  OpenPdf(AnnotationDocument());
  const std::string before = DocumentText();
  Run(Logged(new XAVRemoveFormFields));
  EXPECT_FALSE(Has(Catalog(), "/AcroForm"));
  EXPECT_EQ(Subtypes(PageDict()), "/Square/Text/Popup");
  // The document and the widget.
  EXPECT_EQ(Reported(kRemoveFormFieldsCode), 2);
  EXPECT_TRUE(QpdfAccepts());
  History().Undo();
  EXPECT_EQ(DocumentText(), before);
  // The form's field is the page's widget again.
  EXPECT_TRUE(Catalog().getKey("/AcroForm").getKey("/Fields").getArrayItem(0).isSameObjectAs(
      PageDict().getKey("/Annots").getArrayItem(3)));
  History().Redo();
  EXPECT_FALSE(Has(Catalog(), "/AcroForm"));
  EXPECT_EQ(Subtypes(PageDict()), "/Square/Text/Popup");
  History().Undo();
  EXPECT_EQ(DocumentText(), before);
}

TEST_F(AnnotationFixesTest, WidgetsWithoutAFormGoAlone) {
  OpenPdf(AnnotationDocument(false));
  Run(Logged(new XAVRemoveFormFields));
  EXPECT_EQ(Subtypes(PageDict()), "/Square/Text/Popup");
  EXPECT_EQ(Reported(kRemoveFormFieldsCode), 1);
}

// An "Annots" entry that is no array, and an annotation that is no
// dictionary.
TEST_F(AnnotationFixesTest, DamagedAnnotationListsEndCleanly) {
  OpenPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 7 >>",
      "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots 12 >>",
      Stream("", ""),
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [(text) 6 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] >>",
  });
  Run(Logged(new XAVRemoveFormFields));
  Run(Logged(new XAVChangeAnnotationsPrintSetting(false)));
  Run(Logged(new XAVRemoveAnnotation));
  History().Undo();
  History().Undo();
  History().Undo();
  EXPECT_TRUE(Catalog().getKey("/AcroForm").isInteger());
  EXPECT_TRUE(QpdfAccepts());
}

}  // namespace
}  // namespace whole_document_fix_test
