// The document permission, flag and security checks over small documents,
// secured by qpdf where the test needs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "operations/checks/XAVDocumentSecurityChecks.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XAEngine.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/operations/checks/OldHostFixture.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewBuilder.h"
#include "ui/toolkit/XAVEditorTable.h"
#include "tests/plugin/TestPlugin.h"

namespace {

using Lines = std::vector<std::string>;

// Checks what a document's security permits, which security it uses and whether it is damaged,
// linearized or trapped. PlainPdf supplies the bytes of a small file; Rewritten sends them through
// the qpdf command line for encryption or linearization and opens the result, so these tests need
// qpdf on the path. RunOne runs one check and reads its report lines. The counter behind Name
// keeps the files of one test apart. Two more fixtures cover the dialog panes, where values travel
// through ToEditor and FromEditor, and the permission rules on an old host.
class DocumentSecurityTest : public CheckTest {
 protected:
  // Object 5 is an information dictionary with /Trapped /False. Nothing refers to it unless the
  // trailer argument does, as " /Info 5 0 R" does, so the same objects serve both as a document
  // with a trap state and as one without.
  std::string PlainPdf(const std::string& trailer = "") {
    return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << >> >>",
                           StreamObject("", "0 0 m 10 10 l S"), "<< /Trapped /False >>"},
                          trailer);
  }
  PDDoc Plain(const std::string& trailer = "") { return OpenWrittenPdf(Name(), PlainPdf(trailer)); }
  // The plain document rewritten by qpdf with the arguments.
  PDDoc Rewritten(const std::string& arguments) {
    // The two calls of Name give two different files, so qpdf does not write over its own input.
    const std::filesystem::path in = root.Path() / Name(), out = root.Path() / Name();
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before qpdf reads it.
    std::ofstream(in, std::ios::binary) << PlainPdf();
    // The "--" ends the encryption options, which would otherwise swallow the file names. The
    // quotes keep a path with spaces in one piece, and --allow-weak-crypto lets qpdf write the RC4
    // files used here.
    const std::string command = "qpdf --allow-weak-crypto " + arguments + " -- '" + in.string() + "' '" + out.string() + "'";
    // ASSERT macros return without a value and cannot be used in a function that returns a
    // document. A failing qpdf run is therefore recorded together with its command, and the
    // function goes on.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(out, std::ios::binary);
    return OpenWrittenPdf(Name(), std::string(std::istreambuf_iterator<char>(file), {}));
  }
  std::string Name() { return "doc" + std::to_string(files++) + ".pdf"; }
  Lines RunOne(PDDoc pdf, XAVOperation& check) {
    RunChecks(pdf, {&check});
    return ReportLines();
  }
  // 128-bit RC4 (revision 3) allowing low resolution printing and
  // accessibility only.
  PDDoc Restricted128() {
    return Rewritten("--encrypt '' owner 128 --use-aes=n --print=low --modify=none --extract=n");
  }
  // The same permissions under AES-256 (revision 6, a 32-byte key), which
  // states them as fully as revision 3.
  PDDoc Restricted256() { return Rewritten("--encrypt '' owner 256 --print=low --modify=none --extract=n"); }
  // 40-bit RC4 (revision 2) refusing printing.
  PDDoc NoPrint40() { return Rewritten("--encrypt '' owner 40 --print=n"); }
};

TEST_F(DocumentSecurityTest, ThePrintPrototypeHitsAnUnprotectedDocument) {
  PDDoc plain = Plain();
  ASSERT_NE(plain, nullptr);
  // The prototype carries the rule that printing must not be allowed. A document without security
  // allows it, hence the hit.
  std::unique_ptr<XAVOperation> check = Make(kCheckPrintPermissionCode);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(RunOne(plain, *check), Lines{"Caution: Document security allows printing the document"});
  GText text;
  check->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check Document Permissions");
  check->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Document Print Permissions");
  EXPECT_EQ(check->GetListCategory(), 4);
  EXPECT_EQ(check->GetObjectMask(), 4u);
  // The other operations are reached through the editor only.
  std::unique_ptr<XAVOperation> edit = Make(kCheckEditPermissionCode);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetListCategory(), 1);
}

TEST_F(DocumentSecurityTest, PermissionsFollowTheDocumentsSecurity) {
  PDDoc restricted = Restricted128();
  PDDoc noPrint = NoPrint40();
  PDDoc restricted256 = Restricted256();
  ASSERT_NE(restricted256, nullptr);
  ASSERT_NE(restricted, nullptr);
  ASSERT_NE(noPrint, nullptr);
  struct Case {
    int32_t permission;
    bool restrictedAllows, noPrintAllows;
    const char* deniedLine;
  };
  // The 40-bit record knows the four basic permissions only: high and low
  // resolution printing are decided as printing, filling in as annotating,
  // accessibility as copying and assembly as editing.
  const Case cases[] = {
      {1, true, false, "Error: Document security does not allow printing the document"},
      {2, false, false, "Error: Document security does not allow high resolution printing"},
      {3, true, false, "Error: Document security does not allow low resolution printing"},
      {4, false, true, "Error: Document security does not allow editing the document"},
      {5, false, true, "Error: Document security does not allow copying or extracting contents"},
      {6, false, true, "Error: Document security does not allow authoring form fields"},
      {7, false, true, "Error: Document security does not allow fill-in and sign form fields"},
      {8, true, true, "Error: Document security does not allow accessibility"},
      {9, false, true, "Error: Document security does not allow document assembly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.permission);
    XAVCheckDocumentPermissions mustAllow(c.permission, true);
    mustAllow.SetSeverity(3);
    EXPECT_EQ(mustAllow.IsAllowed(restricted), c.restrictedAllows);
    EXPECT_EQ(mustAllow.IsAllowed(noPrint), c.noPrintAllows);
    // The AES-256 document was made with the same qpdf restrictions as the 128-bit one, so it
    // shares that column of the table.
    EXPECT_EQ(mustAllow.IsAllowed(restricted256), c.restrictedAllows);
    EXPECT_EQ(RunOne(restricted, mustAllow), c.restrictedAllows ? Lines{} : Lines{c.deniedLine});
    // Must not be allowed: the opposite documents hit.
    XAVCheckDocumentPermissions mustNot(c.permission, false);
    mustNot.SetSeverity(2);
    // The rule is turned round, so an allowed permission is now the hit: permissions 4 to 9 give
    // one line each for the 40-bit document, and 1 to 3, which it refuses, give none.
    EXPECT_EQ(RunOne(noPrint, mustNot).size(), c.noPrintAllows ? 1u : 0u);
  }
}

TEST_F(DocumentSecurityTest, PermissionsAreStoredWithTheirTypeCode) {
  XAVCheckDocumentPermissions source(4, true);
  EXPECT_EQ(source.GetTypeCode(), kCheckEditPermissionCode);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  source.WriteProperties(dict, nullptr);
  GArray<int32_t> versions;
  ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
  EXPECT_EQ(versions[0], 2);
  // The reader starts as a print check. Its type code follows the permission it reads, so reading
  // permission 4 turns it into an edit check.
  XAVCheckDocumentPermissions reader(1, false);
  reader.ReadProperties(dict, nullptr);
  EXPECT_EQ(reader.GetTypeCode(), kCheckEditPermissionCode);
  GText text;
  reader.GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Document Edit Permission");
  // A later stored version leaves the fields alone.
  GArray<int32_t> future;
  // The check writes version 2, so 3 stands for a format it does not know. The dictionary still
  // holds permission 4, and the reader must remain a print check all the same.
  future.Append(3);
  dict.SetIntList(kVersionListKey, future);
  XAVCheckDocumentPermissions untouched(1, false);
  untouched.ReadProperties(dict, nullptr);
  EXPECT_EQ(untouched.GetTypeCode(), kCheckPrintPermissionCode);
}

TEST_F(DocumentSecurityTest, FlagPrototypesHitRepairedUnlinearizedAndUntrappedDocuments) {
  std::unique_ptr<XAVOperation> repair = Make(kCheckNeedsRepairCode);
  std::unique_ptr<XAVOperation> linear = Make(kCheckLinearizedCode);
  std::unique_ptr<XAVOperation> trapped = Make(kCheckTrapFlagCode);
  ASSERT_TRUE(repair && linear && trapped);
  const std::string good = PlainPdf(" /Info 5 0 R");
  // Cutting the file at its last "startxref" removes the pointer to the cross-reference table and
  // the end marker. The objects are still complete, so the document opens, but only after a
  // repair.
  PDDoc damaged = OpenWrittenPdf(Name(), good.substr(0, good.rfind("startxref")));
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(RunOne(damaged, *repair), Lines{"Caution: Document needs repair on open"});
  PDDoc plain = Plain(" /Info 5 0 R");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(RunOne(plain, *repair), Lines{});
  EXPECT_EQ(RunOne(plain, *linear), Lines{"Caution: Document is not optimized for page-by-page viewing"});
  PDDoc linearized = Rewritten("--linearize");
  ASSERT_NE(linearized, nullptr);
  EXPECT_EQ(RunOne(linearized, *linear), Lines{});
  EXPECT_EQ(RunOne(plain, *trapped), Lines{"Caution: Document Trapped Flag is \"no\""});
  // Without an Info dictionary the state is Unknown: no hit.
  PDDoc untrapped = Plain();
  ASSERT_NE(untrapped, nullptr);
  EXPECT_EQ(RunOne(untrapped, *trapped), Lines{});
  // The second argument is the trap state that hits: 1 is Unknown and 3 is False, as the editor
  // test for the trap pane shows.
  XAVCheckDocumentFlags unknown(3, 1);
  unknown.SetSeverity(3);
  EXPECT_EQ(RunOne(untrapped, unknown), Lines{"Error: Document Trapped Flag is Unknown"});
  GText text;
  trapped->GetName(text);
  EXPECT_EQ(Utf8Of(text), "Check Document Trap Flag");
  EXPECT_EQ(trapped->GetListCategory(), 4);
}

TEST_F(DocumentSecurityTest, FlagsReadTheFirstStoredVersion) {
  XAVCheckDocumentFlags source(1, 1);
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  source.WriteProperties(dict, nullptr);
  GArray<int32_t> versions;
  ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
  EXPECT_EQ(versions[0], 2);
  // Version 1 kept only the flag; the trap value follows it.
  GArray<int32_t> first;
  first.Append(1);
  dict.SetIntList(kVersionListKey, first);
  // Key 2 holds the trap value in the current format. A reader of version 1 has to ignore the 3
  // placed here.
  dict.SetInt(2, 3);
  // The reader also starts with a trap value of 3, so the 1 expected at the end can come neither
  // from its old state nor from key 2. It is derived from the flag under key 1, which was written
  // as true.
  XAVCheckDocumentFlags reader(3, 3);
  reader.ReadProperties(dict, nullptr);
  XAVPropertyDictionary out(CosNewDict(cos, false, 8));
  reader.WriteProperties(out, nullptr);
  int32_t trapValue = 0;
  bool required = false;
  ASSERT_TRUE(out.GetInt(2, trapValue));
  ASSERT_TRUE(out.GetBool(1, required));
  EXPECT_EQ(trapValue, 1);
  EXPECT_TRUE(required);
}

TEST_F(DocumentSecurityTest, SecurityStatesAreDetected) {
  struct Case {
    const char* arguments;
    int32_t state;
  };
  // The third and fourth rows use the same cipher and key length and differ only in --force-V4,
  // yet their states are 2 and 8. Key length and cipher alone are therefore not enough to tell the
  // states apart.
  const Case cases[] = {
      {"", 0},
      {"--encrypt '' owner 40", 1},
      {"--encrypt '' owner 128 --use-aes=n", 2},
      {"--encrypt '' owner 128 --use-aes=n --force-V4", 8},
      {"--encrypt '' owner 128 --use-aes=y", 10},
      {"--encrypt '' owner 256", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    PDDoc doc = Rewritten(c.arguments);
    ASSERT_NE(doc, nullptr);
    GBytes handler;
    EXPECT_EQ(XAVCheckDocumentSecurity::DetectState(doc, handler), c.state);
    // Method 0 with the rule "must be" asks for a document without security, so each state other
    // than 0 is a hit.
    XAVCheckDocumentSecurity check(0, GBytes(), true);
    check.SetSeverity(2);
    // The prototype's setting: any security hits.
    EXPECT_EQ(RunOne(doc, check), c.state == 0 ? Lines{} : Lines{"Caution: Document security is used"});
    // The run leaves the state it found in the check, and it has to agree with what DetectState
    // returned for the same document.
    EXPECT_EQ(check.GetDetectedState(), c.state);
  }
}

TEST_F(DocumentSecurityTest, MethodsAcceptTheirStates) {
  PDDoc none = Plain();
  PDDoc rc4 = Rewritten("--encrypt '' owner 128 --use-aes=n");
  PDDoc aes = Rewritten("--encrypt '' owner 128 --use-aes=y");
  ASSERT_TRUE(none && rc4 && aes);
  struct Case {
    int32_t method;
    bool mustBe;
    PDDoc doc;
    const char* line;  // empty: no hit
  };
  // A "must be" row hits when the document's state is not among those the method accepts, and a
  // "must not be" row when it is. Method 11 accepts two kinds: the document without security
  // passes and the RC4 one does not. The last two rows show that method 7 reports nothing for the
  // RC4 document under either rule.
  const Case cases[] = {
      {2, true, rc4, ""},
      {2, true, aes, "Caution: Document security method must be Acrobat 5"},
      {10, true, aes, ""},
      {11, true, none, ""},
      {11, true, rc4, "Caution: Document security method must be None or Acrobat 7"},
      {6, true, aes, ""},
      {6, false, rc4, "Caution: None or Standard document security is used"},
      {0, false, none, "Caution: No document security is used"},
      {3, true, rc4, "Caution: Document security method must be Custom"},
      {3, false, rc4, ""},
      {7, true, rc4, ""},
      {7, false, rc4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + (c.mustBe ? " must be" : " must not be"));
    XAVCheckDocumentSecurity check(c.method, GBytes(), c.mustBe);
    check.SetSeverity(2);
    EXPECT_EQ(RunOne(c.doc, check), *c.line ? Lines{c.line} : Lines{});
  }
  GText text;
  XAVCheckDocumentSecurity(10, GBytes(), true).GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Document Security is Acrobat 7");
  // With method 3 a custom name takes the place of the method's own name in the description.
  XAVCheckDocumentSecurity(3, GBytes("Lock", 4), true).GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Document Security is Lock");
}

TEST_F(DocumentSecurityTest, SecurityIsStoredWithTheVersionItNeeds) {
  struct Case {
    int32_t method, version;
  };
  // The stored version depends on the method: 0 and 2 are written as version 2, while 8, 10 and 11
  // need version 3.
  for (const Case& c : {Case{2, 2}, Case{8, 3}, Case{10, 3}, Case{0, 2}, Case{11, 3}}) {
    XAVCheckDocumentSecurity source(c.method, GBytes("Lock", 4), false);
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    source.WriteProperties(dict, nullptr);
    GArray<int32_t> versions;
    ASSERT_TRUE(dict.GetIntList(kVersionListKey, versions));
    EXPECT_EQ(versions[0], c.version) << c.method;
    // The reader starts with the opposite rule and no custom name, so the values found after the
    // round trip must have come from the dictionary. They are inspected by writing the reader out
    // once more into a fresh dictionary.
    XAVCheckDocumentSecurity reader(0, GBytes(), true);
    reader.ReadProperties(dict, nullptr);
    XAVPropertyDictionary again(CosNewDict(cos, false, 8));
    reader.WriteProperties(again, nullptr);
    int32_t method = -1;
    bool mustBe = true;
    GBytes name;
    ASSERT_TRUE(again.GetInt(1, method));
    ASSERT_TRUE(again.GetBool(5, mustBe));
    ASSERT_TRUE(again.GetString(4, name));
    EXPECT_EQ(method, c.method);
    EXPECT_FALSE(mustBe);
    EXPECT_EQ(name, GBytes("Lock", 4));
  }
  // The first version named the method by a text.
  struct Old {
    const char* text;
    int32_t method;
    const char* oldName;
  };
  // Texts that are known become a method number: "None" gives 0, "Standard" 1 and "None or
  // Standard" 6. Another text, here "Rights Server", becomes method 3, the custom one, and is kept
  // as the old name under key 3.
  for (const Old& o : {Old{"None", 0, ""}, Old{"None or Standard", 6, ""}, Old{"Standard", 1, ""},
                       Old{"Rights Server", 3, "Rights Server"}}) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    // A current dictionary is written first and then aged: the version list is set to 1 and the
    // number under key 1 gives way to a text.
    XAVCheckDocumentSecurity(2, GBytes(), true).WriteProperties(dict, nullptr);
    GArray<int32_t> first;
    first.Append(1);
    dict.SetIntList(kVersionListKey, first);
    dict.SetString(1, GBytes(o.text, static_cast<int32_t>(std::strlen(o.text))), true);
    // Method 5, the name "x" and the rule false match none of the expected results, so a reader
    // that kept its old fields would fail below.
    XAVCheckDocumentSecurity reader(5, GBytes("x", 1), false);
    reader.ReadProperties(dict, nullptr);
    XAVPropertyDictionary out(CosNewDict(cos, false, 8));
    reader.WriteProperties(out, nullptr);
    // The results of the Get calls below are not tested. These starting values differ from the
    // expected ones, so a missing method, state or rule still makes the test fail.
    int32_t method = -1, state = 0;
    bool mustBe = false;
    GBytes oldName, custom;
    out.GetInt(1, method);
    out.GetInt(2, state);
    out.GetBool(5, mustBe);
    out.GetString(3, oldName);
    out.GetString(4, custom);
    EXPECT_EQ(method, o.method) << o.text;
    EXPECT_EQ(state, -1);
    EXPECT_TRUE(mustBe);
    EXPECT_EQ(oldName, GBytes(o.oldName, static_cast<int32_t>(std::strlen(o.oldName))));
    EXPECT_EQ(custom.Length(), 0);
  }
}


// Puts the editor fixture on top of the security fixture, so a test can change a check through its
// dialog and then run the same check over a PDF made by the helpers above.
class DocumentSecurityEditorTest : public OperationEditorTest<DocumentSecurityTest> {
 protected:
  // The pane as the Action List editor shows it: hidden until then.
  void OpenShown(XAVOperation& check, int32_t viewId) {
    Open(check, viewId);
    UIViewObject* view = dialog->GetRootView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(view->GetWidth(), 300);
    view->Show();
    view->ShowInEffect();
  }
};

TEST_F(DocumentSecurityEditorTest, ChoosingEditingMakesAnEditPermissionCheck) {
  std::unique_ptr<XAVOperation> check = Make(kCheckPrintPermissionCode);
  ASSERT_NE(check, nullptr);
  Open(*check, 500072);
  EXPECT_EQ(Items(1), (Lines{"Printing", "High Res Printing", "Low Res Printing", "Editing", "Copying", "Annotating",
                             "Fill-in or changing", "content accessibility", "Assembly"}));
  EXPECT_EQ(Items(2), (Lines{"Must", "Must not"}));
  check->ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  EXPECT_EQ(dialog->GetControlValue(2), 1);
  // The list counts from 0 and the permissions from 1, so entry 3, "Editing", is permission 4.
  dialog->SetControlValue(1, 3);
  // FromEditor takes over the one control named by its second argument. Both changes need their
  // own call, and each call counts as one update of the dialog.
  check->FromEditor(*dialog, 1);
  dialog->SetControlValue(2, 0);
  check->FromEditor(*dialog, 2);
  EXPECT_EQ(dialog->updates, 2);
  // The type code and the list category follow the new permission: the check was made as a print
  // check in category 4 and is now an edit check in category 1.
  EXPECT_EQ(check->GetTypeCode(), kCheckEditPermissionCode);
  EXPECT_EQ(check->GetListCategory(), 1);
  GText text;
  check->GetDescription(text);
  EXPECT_EQ(Utf8Of(text), "Check Document Edit Permission");
  PDDoc restricted = Restricted128();
  ASSERT_NE(restricted, nullptr);
  // The rule was changed to "Must" as well, so the document that refuses editing is now the one
  // that hits.
  EXPECT_EQ(RunOne(restricted, *check), Lines{"Caution: Document security does not allow editing the document"});
  XACosDict record = XACosDict::OpenChild(records.get(), kCheckEditPermissionCode, false);
  check->GetReportName(record, text);
  EXPECT_EQ(Utf8Of(text), "Document security for editing the document is incorrect");
}

TEST_F(DocumentSecurityEditorTest, FlagEditorsTakeTheRuleOrTheTrapState) {
  XAVCheckDocumentFlags linear(2, 1);
  Open(linear, 500071);
  EXPECT_EQ(Items(1), (Lines{"Must", "Must not"}));
  linear.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  // Entry 1 is "Must not", which reverses the rule the check was made with.
  dialog->SetControlValue(1, 1);
  linear.FromEditor(*dialog, 1);
  // Must not be linearized: a plain document passes now.
  PDDoc plain = Plain();
  ASSERT_NE(plain, nullptr);
  linear.SetSeverity(2);
  EXPECT_EQ(RunOne(plain, linear), Lines{});
  XAVCheckDocumentFlags trap(3, 3);
  Open(trap, 500114);
  EXPECT_EQ(Items(1), (Lines{"Unknown", "True", "False"}));
  trap.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 2);
  // The entries are the trap states less one: state 3 was shown as entry 2, and entry 0 now sets
  // state 1, Unknown. The plain document has no information dictionary and therefore hits.
  dialog->SetControlValue(1, 0);
  trap.FromEditor(*dialog, 1);
  trap.SetSeverity(2);
  EXPECT_EQ(RunOne(plain, trap), Lines{"Caution: Document Trapped Flag is Unknown"});
}

TEST_F(DocumentSecurityEditorTest, TheNameFieldServesTheCustomMethodOnly) {
  XAVCheckDocumentSecurity check(0, GBytes("Lock", 4), true);
  OpenShown(check, 500081);
  EXPECT_EQ(Items(2), (Lines{"None", "Acrobat 4", "Acrobat 5", "Acrobat 6", "Acrobat 7", "Custom", "None or Acrobat 4",
                             "None or Acrobat 5", "None or Acrobat 6", "None or Acrobat 7", "None or Standard"}));
  check.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(2), 0);
  EXPECT_FALSE(dialog->IsControlEnabled(4));
  // The order of this list is not the order of the method numbers. Entry 5, "Custom", is method 3,
  // and entry 3 further down is method 8, so the values must be translated in both directions.
  dialog->SetControlValue(2, 5);
  check.FromEditor(*dialog, 2);
  EXPECT_EQ(check.GetMethod(), 3);
  // Choosing the custom method enables the name field and leaves the stored name in it; choosing
  // another method disables the field again.
  EXPECT_TRUE(dialog->IsControlEnabled(4));
  GText text;
  dialog->GetControlText(4, text);
  EXPECT_EQ(Utf8Of(text), "Lock");
  dialog->SetControlText(4, GText("Vault"));
  check.FromEditor(*dialog, 4);
  EXPECT_EQ(check.GetCustomName(), GBytes("Vault", 5));
  dialog->SetControlValue(2, 3);
  check.FromEditor(*dialog, 2);
  EXPECT_EQ(check.GetMethod(), 8);
  EXPECT_FALSE(dialog->IsControlEnabled(4));
  EXPECT_EQ(dialog->updates, 3);
}

TEST_F(DocumentSecurityTest, OnlyAFullStandardRecordIsRead) {
  PDDoc secured = Restricted128();
  PDDoc plain = Plain();
  ASSERT_TRUE(secured && plain);
  StandardSecurityFields fields;
  void* record = DocumentSecurityRecord(secured);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(ReadStandardSecurity(secured, record, fields));
  // The record counts the key in bytes: 16 bytes are the 128 bits asked of qpdf.
  EXPECT_EQ(fields.keyLength, 16);
  EXPECT_EQ(fields.revision, 3);
  // The mask keeps the eight permission bits of the PDF standard, 3 to 6 and 9 to 12. What
  // remains, 0x0204, is 0x0004 for printing plus 0x0200 for accessibility; the missing 0x0800 is
  // high resolution printing.
  EXPECT_EQ(fields.permissions & 0x0F3Cu, 0x0204u);
  EXPECT_EQ(DocumentSecurityRecord(plain), nullptr);
  // A record shorter than the standard one, or one that is not the standard
  // handler's, is not read.
  PDStdSecurityDataRec shorter;
  shorter.size = 100;
  shorter.keyLength = 16;
  EXPECT_FALSE(ReadStandardSecurity(secured, &shorter, fields));
  // This record has its default size, so it is not refused for being short. It is refused because
  // the plain document has no standard security.
  PDStdSecurityDataRec full;
  EXPECT_FALSE(ReadStandardSecurity(plain, &full, fields));
  EXPECT_FALSE(ReadStandardSecurity(secured, nullptr, fields));
}

// On a host older than version 6 the permissions come from the flags of the
// security record, or from the host's permission flags without one.
class OldHostPermissionsTest : public OldHostCheckTest {
 protected:
  PDDoc Open(const std::string& arguments) {
    // The names are built from the number of documents in docs, so they differ between calls only
    // because that number grows with each opened file.
    const std::filesystem::path in = root.Path() / ("in" + std::to_string(docs.size()) + ".pdf");
    const std::filesystem::path out = root.Path() / ("old" + std::to_string(docs.size()) + ".pdf");
    std::ofstream(in, std::ios::binary) << HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"});
    const std::string command = "qpdf --allow-weak-crypto " + arguments + " -- '" + in.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return OpenFile(out);
  }
};

TEST_F(OldHostPermissionsTest, TheRecordsFlagsDecide) {
  PDDoc restricted = Open("--encrypt '' owner 128 --use-aes=n --print=low --modify=none --extract=n");
  PDDoc noPrint = Open("--encrypt '' owner 40 --print=n");
  PDDoc plain = Open("");
  ASSERT_TRUE(restricted && noPrint && plain);
  struct Case {
    int32_t permission;
    bool restrictedAllows, noPrintAllows;
  };
  // The 40-bit file's flags have the high resolution bit set, but its record
  // only knows printing, which is refused.
  const Case cases[] = {
      {1, true, false}, {2, false, false}, {3, true, false}, {4, false, true}, {5, false, true},
      {6, false, true}, {7, false, true},  {8, true, true},   {9, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.permission);
    XAVCheckDocumentPermissions check(c.permission, true);
    EXPECT_EQ(check.IsAllowed(restricted), c.restrictedAllows);
    EXPECT_EQ(check.IsAllowed(noPrint), c.noPrintAllows);
    // A document without security allows each of the nine permissions.
    EXPECT_TRUE(check.IsAllowed(plain));
  }
  std::unique_ptr<XAVOperation> print = MakeCheck(kCheckPrintPermissionCode);
  ASSERT_NE(print, nullptr);
  runner.Run(plain, {print.get()});
  EXPECT_EQ(runner.Lines(), Lines{"Caution: Document security allows printing the document"});
}

}  // namespace
