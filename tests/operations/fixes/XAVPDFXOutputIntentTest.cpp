// The PDF/X output intent check over documents with no, one, several and
// damaged output intents; its exact result lines, stored settings and
// prototype.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>

#include "binding/CosCalls.h"
#include "operations/checks/XAVCheckPDFXOutputIntent.h"
#include "operations/fixes/XAVChangePDFXOutputIntent.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "operations/framework/PDFXOutputIntent.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "session/CoreLibrary.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/support/HandWrittenPdf.h"

namespace {

using Lines = std::vector<std::string>;

// The standard output of a command.
std::string Output(const std::string& command) {
  std::string out;
  // The pipe is owned with pclose as its deleter, so it is closed on both return paths. Standard
  // error is not captured, which is why the commands below redirect it themselves.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // A command that cannot be started gives an empty string, which matches none of the expected
  // outputs and so fails the test.
  if (!pipe) return out;
  // Blocks are appended with the count that fread returned, so a short last block and zero bytes
  // come through unchanged.
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

std::filesystem::path ProfilePath(const char* name) { return std::filesystem::path(DV_ICC_DIR) / name; }

// Binary mode matters because the profiles are embedded byte for byte. A file that cannot be
// opened reads as an empty string instead of raising an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The color starts from -1.0, the value the tests pass for no color, and the result of
// MakeICCBased is not looked at here. Callers therefore assert IsValid() before they rely on the
// profile.
XAColor ProfileColor(const char* name) {
  GFile file;
  file.SetNativePath(GText(ProfilePath(name).string().c_str(), UTF8Encoding::Instance()));
  XAColor color(-1.0);
  color.MakeICCBased(file, 0, 0, 0, 1);
  return color;
}

// /Length counts the data alone; the line break before endstream is not part of it. Profile data
// with zero bytes is counted correctly because the size comes from the string and not from a
// terminator.
std::string StreamOf(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

const std::string kRegistry = kOutputConditionRegistry;

// Gives a bare dictionary without array brackets, so a test can join two in one array or pass one
// directly as a malformed /OutputIntents value. The id goes into a PDF literal string unescaped,
// so it must not hold backslashes or unbalanced parentheses.
std::string Registered(const std::string& id, const std::string& extra = "/Info (Coated)") {
  return "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (" + id + ") /RegistryName (" + kRegistry +
         ") " + extra + " >>";
}
// Has neither a registry name nor an Info entry unless extra supplies them, which lets a test
// choose exactly what the intent lacks.
std::string Own(const std::string& extra) {
  return "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (Press A) " + extra + " >>";
}

// An edit over one document that keeps its recorded changes for undo.
struct FixRun {
  // The edit gets its report target and document node, and is made current, before the fix visits
  // the document. Constructing a FixRun thus applies the fix completely, and tests look at the
  // result right afterwards.
  FixRun(PDDoc pdf, XAVOperation& fix) : document(pdf) {
    records = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pdf), CosNewDict(PDDocGetCosDoc(pdf), true, 4));
    edit = std::make_unique<XAEditContext>(pdf, 0, nullptr, nullptr, std::vector<XAElement*>{});
    edit->SetReportTarget(records.get());
    edit->SetDocumentNode(&document);
    XAEditContext::SetCurrent(edit.get());
    document.PushBit(true);
    fix.BeginRun();
    fix.VisitDocument(document);
    fix.EndRun();
  }
  // Runs before the members are destroyed, so the current edit never points at a context that is
  // already gone.
  ~FixRun() { XAEditContext::SetCurrent(nullptr); }
  // Makes this run's edit current again in case another one was set since. It reverts the change
  // at index 0 alone, so at least one change must have been recorded, and a fix that recorded
  // several would be put back only in part.
  void Undo() {
    XAEditContext::SetCurrent(edit.get());
    edit->RecordedAt(0)->UndoChange();
  }
  // Applies the same first change again; the tests call it after Undo().
  void Redo() {
    XAEditContext::SetCurrent(edit.get());
    edit->RecordedAt(0)->RedoChange();
  }
  // The writer is shared, so it is reset first to keep lines of an earlier report out of this one.
  // Joining three of its lists lets an exact comparison also catch an unexpected caution or
  // general line beside the fixed one.
  Lines Report() {
    ReportWriter& writer = ReportWriter::Get();
    writer.Reset();
    writer.ReportRecords(*records);
    Lines out;
    for (const GTextArray* list : {&writer.GetCautionLines(), &writer.GetFixedLines(), &writer.GetGeneralLines()})
      for (int i = 0; i < list->Count(); ++i) out.push_back(Utf8Of(*list->At(i)));
    return out;
  }
  // The order of these members matters: they are destroyed in reverse, so the edit goes first,
  // while the records and the document node it was given pointers to still exist.
  XADocument document;
  std::unique_ptr<ReportDatabase> records;
  std::unique_ptr<XAEditContext> edit;
};

class PDFXOutputIntentTest : public CheckTest {
 protected:
  // A one-page document whose catalog carries the "OutputIntents" value
  // (none when empty); object 4 is the generic CMYK printer profile, 5 the
  // generic gray profile.
  PDDoc WithIntents(const std::string& intents) {
    // Both profiles are static, so they are read from disk once and reused for every document
    // built here.
    static const std::string cmyk = ReadFile(ProfilePath("Generic Tarlemo CMYK.icm"));
    static const std::string gray = ReadFile(ProfilePath("Generic Tarlemo Gray.icm"));
    // The position in this list is the object number, counted from 1: catalog 1, page tree 2, page
    // 3, profiles 4 and 5. Inserting an object earlier would break references such as "4 0 R" in
    // the test cases.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + (intents.empty() ? "" : "/OutputIntents " + intents) + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
        StreamOf("/N 4", cmyk), StreamOf("/N 1", gray)};
    // The counter gives every document of a test its own file name, so a second one does not
    // overwrite the first.
    return OpenWrittenPdf("intent" + std::to_string(files++) + ".pdf", HandWrittenPdf(objects, ""));
  }
  static CosObj Catalog(PDDoc pdf) { return CosDocGetRoot(PDDocGetCosDoc(pdf)); }
  // Looks the entry up anew on each call, because a fix, undo or redo may have replaced or removed
  // the value. A catalog without the entry gives a null object.
  static CosObj Intents(PDDoc pdf) { return CosDictGet(Catalog(pdf), ASAtomFromString("OutputIntents")); }
  // A copy of the catalog's output intents in the test's own document, to
  // compare with after undo.
  CosObj Snapshot(PDDoc pdf) { return CopyCosObjToDoc(Intents(pdf), cos, false); }
  // Turns an entry into text that can be compared: "(none)" for a missing one, "(stream)" for an
  // embedded profile, otherwise its text. A name comes out without its slash, so /GTS_PDFX reads
  // as "GTS_PDFX".
  static std::string Entry(CosObj dict, const char* key) {
    const CosObj value = CosDictGet(dict, ASAtomFromString(key));
    if (CosObjGetType(value) == CosNull) return "(none)";
    if (CosObjGetType(value) == CosStream) return "(stream)";
    GText text;
    CosObjToText(value, text);
    return Utf8Of(text);
  }
  Lines Check(PDDoc pdf, XAVCheckPDFXOutputIntent& check) {
    // Severity 2 gives the "Caution:" prefix that the expected lines carry; severity 3 would give
    // "Error:".
    check.SetSeverity(2);
    RunChecks(pdf, {&check});
    return ReportLines();
  }
};

TEST_F(PDFXOutputIntentTest, TheCheckNamesWhatTheIntentLacks) {
  const XAColor none(-1.0);
  const XAColor cmyk = ProfileColor("Generic Tarlemo CMYK.icm");
  ASSERT_TRUE(cmyk.IsValid());
  // The expected line takes the name from the profile itself, so it does not depend on the wording
  // inside the file. An empty name would make that comparison meaningless, hence the length
  // assertion.
  GText profileName;
  cmyk.GetProfileName(profileName);
  ASSERT_GT(profileName.Length(), 0);
  const std::string cmykName = Utf8Of(profileName);
  const std::string x1a = "Caution: Output intent does not conform to PDF/X-1a standard";
  const std::string x3 = "Caution: Output intent does not conform to PDF/X-3:2002 standard";
  // The three flags choose the standard and switch on the comparisons of condition and profile. A
  // comparison can be on with nothing chosen: profile true and withColor false means that no
  // profile is expected, so an embedded one is reported as "uses an ICC profile".
  struct Case {
    const char* what;
    std::string intents;
    bool pdfx1a;
    bool characterization;
    std::string identifier;  // empty: no condition
    bool profile;
    bool withColor;
    Lines lines;
  } cases[] = {
      {"no output intent, PDF/X-1a", "", true, false, "", false, false, {x1a}},
      {"no output intent, PDF/X-3", "", false, false, "", false, false, {x3}},
      {"registered, no profile", "[" + Registered("CGATS TR 001") + "]", false, false, "", false, false, {}},
      {"registry name only", "[<< /S /GTS_PDFX /RegistryName (" + kRegistry + ") /Info (x) >>]", true, false, "",
       false, false, {x1a}},
      {"two intents", "[" + Registered("CGATS TR 001") + Registered("FOGRA4") + "]", false, false, "", false, false,
       {x3}},
      {"identifier a number", "[<< /S /GTS_PDFX /OutputConditionIdentifier 4 /Info (x) >>]", false, false, "",
       false, false, {x3}},
      {"intents a dictionary", Registered("CGATS TR 001"), true, false, "", false, false, {x1a}},
      {"own condition with CMYK profile", "[" + Own("/Info (x) /DestOutputProfile 4 0 R") + "]", true, false, "",
       false, false, {}},
      {"gray monitor profile under PDF/X-3", "[" + Own("/Info (x) /DestOutputProfile 5 0 R") + "]", false, false,
       "", false, false, {x3}},
      {"another condition", "[" + Registered("FOGRA4") + "]", true, true, "FOGRA5", false, false,
       {"Caution: Output intent does not use FOGRA5 as characterization"}},
      {"condition none, one named", "[" + Registered("FOGRA4") + "]", true, true, "", false, false,
       {"Caution: Output intent uses a characterization"}},
      {"profile none, one embedded", "[" + Own("/Info (x) /DestOutputProfile 4 0 R") + "]", true, false, "", true,
       false, {"Caution: Output intent uses an ICC profile"}},
      {"profile chosen, none embedded", "[" + Registered("FOGRA4") + "]", true, false, "", true, true,
       {"Caution: Output intent does not use " + cmykName + " as ICC profile"}},
      {"profile chosen and embedded", "[" + Own("/Info (x) /DestOutputProfile 4 0 R") + "]", false, false, "",
       true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PDDoc pdf = WithIntents(c.intents);
    ASSERT_NE(pdf, nullptr);
    XAVCheckPDFXOutputIntent check;
    // An empty identifier also empties the registry, so the settings never carry a registry
    // without a condition.
    check.SetCondition(c.pdfx1a, c.characterization, c.profile, GText(c.identifier.c_str()),
                       GText(c.identifier.empty() ? "" : kRegistry.c_str()), GText("CMYK"),
                       c.withColor ? cmyk : none);
    // Must follow SetCondition, which would otherwise decide the condition itself. With the case
    // "condition none, one named" the index becomes -1, the document names FOGRA4, and the result
    // is "uses a characterization".
    if (c.identifier.empty()) check.Settings().SetCondition(-1);
    // The whole list is compared, so an empty expectation means the check must stay silent, and a
    // second line beside the expected one fails too.
    EXPECT_EQ(Check(pdf, check), c.lines);
  }
}

// The check is used without SetCondition, so the expected line also pins its default standard,
// PDF/X-1a.
TEST_F(PDFXOutputIntentTest, ErrorLevelHitsFailTheReport) {
  PDDoc pdf = WithIntents("");
  ASSERT_NE(pdf, nullptr);
  XAVCheckPDFXOutputIntent check;
  check.SetSeverity(3);
  RunChecks(pdf, {&check});
  // Starts as true so that the final expectation proves ReportLines cleared it for an error.
  bool allWarnings = true;
  EXPECT_EQ(ReportLines(&allWarnings), Lines{"Error: Output intent does not conform to PDF/X-1a standard"});
  EXPECT_FALSE(allWarnings);
}

TEST_F(PDFXOutputIntentTest, SettingsAreStoredAndThePrototypeIsRegistered) {
  ASSERT_TRUE(CoreLibrary::Start());
  XARepositoryDocument repository;
  repository.Reset();
  XAVCheckPDFXOutputIntent written;
  // PDF/X-1a is set to false because the default is true, as the prototype below shows; a value
  // that was never stored would then be noticed. "Press A" is deliberately not a listed condition.
  written.SetCondition(false, true, false, GText("Press A"), GText("reg"), GText("RGB"), XAColor(-1.0));
  XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
  written.WriteProperties(dict, &repository);
  XAVCheckPDFXOutputIntent read;
  read.ReadProperties(dict, &repository);
  EXPECT_FALSE(read.Settings().IsPDFX1a());
  EXPECT_TRUE(read.Settings().UsesCharacterization());
  // A condition outside the built-in list reads back with the index one past its count plus
  // nothing else to identify it, so its texts must be stored as well; the registry "reg" is
  // checked for that.
  EXPECT_EQ(read.Settings().GetCondition(), CountOutputConditions() + 1);
  GText registry;
  read.Settings().GetConditionRegistry(registry);
  EXPECT_EQ(Utf8Of(registry), "reg");

  auto proto = Make(kCheckPDFXOutputIntentCode);
  ASSERT_NE(proto, nullptr);
  EXPECT_EQ(proto->GetKind(), kCheckOperation);
  EXPECT_EQ(proto->GetListCategory(), 4);
  GText name;
  proto->GetName(name);
  EXPECT_EQ(Utf8Of(name), "Check PDF/X Output Intent");
  // The cast shows that the code is registered for this very class and not merely for some check
  // of the same name.
  auto* check = dynamic_cast<XAVCheckPDFXOutputIntent*>(proto.get());
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->Settings().IsPDFX1a());
  EXPECT_EQ(check->Settings().GetCondition(), 0);
}

// Each case goes through fix, check, undo and redo. The starting states differ in what undo must
// restore: no entry at all, a foreign intent, a replaced intent, or damaged content that must come
// back as it was.
TEST_F(PDFXOutputIntentTest, TheFixWritesTheIntentAndUndoPutsBackWhatWasThere) {
  const struct {
    const char* what;
    std::string intents;
  } cases[] = {
      {"no output intents", ""},
      {"a PDF/A intent only", "[<< /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) >>]"},
      {"another condition", "[" + Registered("FOGRA4") + "]"},
      {"damaged: identifier a name, intents direct", "[<< /S /GTS_PDFX /OutputConditionIdentifier /X >>]"},
      {"damaged: a number among the intents", "[" + Registered("FOGRA4") + " 7]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PDDoc pdf = WithIntents(c.intents);
    ASSERT_NE(pdf, nullptr);
    // Kept apart from the snapshot because undo must remove the entry again where there was none,
    // and not leave an empty array.
    const bool had = CosObjGetType(Intents(pdf)) != CosNull;
    // Copied before the fix runs; a plain handle to the live object could show the edited content
    // later and make the comparison pass for nothing.
    const CosObj before = had ? Snapshot(pdf) : CosNewNull();
    XAVChangePDFXOutputIntent fix;
    fix.SetEnabled(true);
    fix.SetCondition(true, true, false, GText("FOGRA4"), GText(kRegistry.c_str()), GText("CMYK"), XAColor(-1.0));
    {
      FixRun run(pdf, fix);
      ASSERT_EQ(run.edit->RecordedCount(), 1);
      EXPECT_EQ(run.Report(), Lines{"Fixed: Changed output intent to FOGRA4"});
      // Copied before undo, so that redo can be compared with the state the fix first produced.
      const CosObj after = Snapshot(pdf);
      // The check gets the same settings as the fix and must find nothing, which ties the two
      // together: what the fix writes is what the check accepts.
      XAVCheckPDFXOutputIntent check;
      check.SetCondition(true, true, false, GText("FOGRA4"), GText(kRegistry.c_str()), GText("CMYK"),
                         XAColor(-1.0));
      EXPECT_EQ(Check(pdf, check), Lines{});
      run.Undo();
      if (had)
        EXPECT_TRUE(CosObjDeepEqual(Intents(pdf), before));
      else
        EXPECT_EQ(CosObjGetType(Intents(pdf)), CosNull);
      run.Redo();
      EXPECT_TRUE(CosObjDeepEqual(Intents(pdf), after));
    }
    // The last step above was a redo, so the document holds the fixed state here although the run
    // and its edit are gone.
    const CosObj intents = Intents(pdf);
    ASSERT_EQ(CosObjGetType(intents), CosArray);
    // The intent for PDF/X is expected at the end of the array. With the PDF/A intent present the
    // array has two entries, PDF/A at index 0 and PDF/X at index 1.
    const CosObj last = CosArrayGet(intents, CosArrayLength(intents) - 1);
    EXPECT_EQ(Entry(last, "S"), "GTS_PDFX");
    EXPECT_EQ(Entry(last, "OutputConditionIdentifier"), "FOGRA4");
    EXPECT_EQ(Entry(last, "RegistryName"), kRegistry);
    if (c.intents.find("GTS_PDFA1") != std::string::npos) {
      EXPECT_EQ(CosArrayLength(intents), 2);
      EXPECT_EQ(Entry(CosArrayGet(intents, 0), "S"), "GTS_PDFA1");
    }
  }
}

TEST_F(PDFXOutputIntentTest, TheFixEmbedsTheProfileOrRefusesAnUnsuitedOne) {
  const XAColor cmyk = ProfileColor("Generic Tarlemo CMYK.icm");
  const XAColor gray = ProfileColor("Generic Tarlemo Gray.icm");
  ASSERT_TRUE(cmyk.IsValid());
  ASSERT_TRUE(gray.IsValid());
  GText cmykName;
  cmyk.GetProfileName(cmykName);

  // A custom intent with the profile: "Custom", no registry, the profile's
  // description as its condition.
  PDDoc pdf = WithIntents("");
  ASSERT_NE(pdf, nullptr);
  XAVChangePDFXOutputIntent fix;
  fix.SetEnabled(true);
  // Characterization is off and the condition texts are empty, so the profile is all the fix has
  // to go by.
  fix.SetCondition(false, false, true, GText(""), GText(""), GText(""), cmyk);
  {
    FixRun run(pdf, fix);
    EXPECT_EQ(run.Report(), Lines{"Fixed: Changed output intent to " + Utf8Of(cmykName)});
  }
  CosObj entry = CosArrayGet(Intents(pdf), 0);
  EXPECT_EQ(Entry(entry, "OutputConditionIdentifier"), "Custom");
  EXPECT_EQ(Entry(entry, "RegistryName"), "(none)");
  EXPECT_EQ(Entry(entry, "DestOutputProfile"), "(stream)");
  // Info must hold a real description; a lone dash would be a placeholder.
  EXPECT_NE(Entry(entry, "Info"), "-");
  XAVCheckPDFXOutputIntent check;
  check.SetCondition(false, false, true, GText(""), GText(""), GText(""), cmyk);
  EXPECT_EQ(Check(pdf, check), Lines{});
  // The saved file is sound, and its intent embeds the profile.
  const std::string saved = Save(pdf);
  // The exit status is echoed because Output() returns text and drops the status of the command.
  // qpdf ends with 0 when it finds neither errors nor warnings.
  EXPECT_EQ(Output("qpdf --check '" + saved + "' >/dev/null 2>&1; echo $?"), "0\n");
  // grep -c counts matching lines, so "1" means the key occurs on one line of the JSON. The quotes
  // in the pattern keep it from matching a longer key.
  EXPECT_EQ(Output("qpdf --json '" + saved + "' 2>/dev/null | grep -c '\"/DestOutputProfile\"'"), "1\n");

  // Characterization and profile together name both.
  PDDoc both = WithIntents("");
  ASSERT_NE(both, nullptr);
  XAVChangePDFXOutputIntent named;
  named.SetEnabled(true);
  named.SetCondition(true, true, true, GText("FOGRA4"), GText(kRegistry.c_str()), GText("CMYK"), cmyk);
  {
    FixRun run(both, named);
    EXPECT_EQ(run.Report(), Lines{"Fixed: Changed output intent to FOGRA4 and " + Utf8Of(cmykName)});
  }

  // A gray monitor profile has no 'A2B1': nothing changes.
  PDDoc refused = WithIntents("[" + Registered("FOGRA4") + "]");
  ASSERT_NE(refused, nullptr);
  // Taken before the run, to show that a refused profile leaves the FOGRA4 intent exactly as it
  // was.
  const CosObj before = Snapshot(refused);
  XAVChangePDFXOutputIntent unsuited;
  unsuited.SetEnabled(true);
  unsuited.SetCondition(true, false, true, GText(""), GText(""), GText(""), gray);
  FixRun run(refused, unsuited);
  EXPECT_TRUE(unsuited.IsProfileUnusable());
  EXPECT_TRUE(CosObjDeepEqual(Intents(refused), before));
  EXPECT_EQ(run.Report(),
            Lines{"Error: Changing output intent failed because the ICC profile is not PDF/X compatible"});
}

// Removal concerns the PDF/X intent alone: the array goes from two entries to one, the PDF/A
// intent stays, and undo brings the count back to two.
TEST_F(PDFXOutputIntentTest, NoConditionAndNoProfileRemoveTheIntent) {
  PDDoc pdf = WithIntents("[<< /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB) >>" + Registered("FOGRA4") + "]");
  ASSERT_NE(pdf, nullptr);
  XAVChangePDFXOutputIntent fix;
  fix.SetEnabled(true);
  fix.SetCondition(true, true, true, GText(""), GText(""), GText(""), XAColor(-1.0));
  // Set after SetCondition so that no condition is chosen; together with the invalid color this
  // leaves the fix nothing to write.
  fix.Settings().SetCondition(-1);
  FixRun run(pdf, fix);
  ASSERT_EQ(CosArrayLength(Intents(pdf)), 1);
  EXPECT_EQ(Entry(CosArrayGet(Intents(pdf), 0), "S"), "GTS_PDFA1");
  run.Undo();
  EXPECT_EQ(CosArrayLength(Intents(pdf)), 2);
}

TEST_F(PDFXOutputIntentTest, WithoutTestsAnExistingIntentKeepsItsEntriesAndGetsInfo) {
  PDDoc pdf = WithIntents("[" + Own("/RegistryName (reg) /DestOutputProfile 4 0 R") + "]");
  ASSERT_NE(pdf, nullptr);
  XAVChangePDFXOutputIntent fix;
  fix.SetEnabled(true);
  // With all three flags off, the fix has no condition or profile to enforce and keeps the
  // identifier, registry and profile it finds.
  fix.SetCondition(false, false, false, GText(""), GText(""), GText(""), XAColor(-1.0));
  FixRun run(pdf, fix);
  const CosObj entry = CosArrayGet(Intents(pdf), 0);
  EXPECT_EQ(Entry(entry, "OutputConditionIdentifier"), "Press A");
  EXPECT_EQ(Entry(entry, "RegistryName"), "reg");
  EXPECT_EQ(Entry(entry, "DestOutputProfile"), "(stream)");
  // No Info of its own: the embedded profile's description.
  EXPECT_NE(Entry(entry, "Info"), "(none)");
  EXPECT_NE(Entry(entry, "Info"), "-");
}

}  // namespace
