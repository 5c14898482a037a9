// The sweep: every registered operation of the main plug-in (as it registers
// them at start-up, SweepCatalogue.h) runs through plughost on small real
// PDFs of other producers, as a user runs an Action List of that one
// operation (its stored settings as the operation writes them; a logical
// selection operator after the selections of every object it joins or
// turns, without which the list's logic is refused). For each
// operation and file: open a copy of the file, runlist, save it in place,
// then save it whole as A. A save lets the session's undo history go, so
// when A differs from the document after a run of Select All alone, two
// more runs follow: runlist, Undo, Redo, save C; then on another copy
// runlist, Undo, save in place, save B. A check runs its list twice before
// A is saved, and both reports are kept; it runs at level 3, so that what
// it finds is reported. The file is also saved once as opened, before any
// run, and a copy in place after a run of Select All alone. The operations
// of a shard share one plughost process over all files for their first
// runs and another for the runs undone, which takes the runs in the
// reverse order, after a sample of first runs again at its start: a run's
// result that hangs on the runs before it in the session shows as the
// difference. The shards are separate tests, so that ctest runs them side
// by side. Independent tools judge:
//   - plughost did not crash, every command succeeded, no plug-in procedure
//     failed and no alert was shown;
//   - qpdf --check finds A, B and C no worse than the input;
//   - B gives back the input: the same renders (pdftoppm), page count, image
//     list (pdfimages -list) and font list (pdffonts);
//   - B holds the objects and values of the save before any run, in qpdf's
//     normal form (qpdf --qdf, the trailer's /ID aside);
//   - C gives back A: the same normal form but for the dates the redo
//     stamps, and where the forms differ, the same renders;
//   - each save in place is no worse to qpdf --check than the input, keeps
//     the input's bytes as they were and appends a revision, and holds the
//     objects and values of the whole save made right after it (dates and
//     trailers aside);
//   - a run that changed nothing, and a run and its Undo, leave a save in
//     place as a run of Select All alone leaves it: an undone run leaves
//     nothing in the file;
//   - a sampled run at the start of the second process saves what it saved
//     in the first session (normal form and save in place, dates aside);
//   - A adds no key to the input's objects (as qpdf reads the two files, by
//     object number) that the operation does not set (kKeysSet) and that
//     every save or page write-back does not write;
//   - operations that change nothing of the page content (selections,
//     checks, gatherers and the actions that visit no content element,
//     but those of kActsOnContent) keep each page's /Contents and
//     /Resources objects in A as the input holds them (qpdf, by object
//     number, content streams by their decoded data);
//   - operations that must not change the look (selections, checks,
//     gatherers and the actions of kKeepsTheLook) render A as the input;
//   - a check's second run reports the same result lines (pdftotext);
//   - every action changes one of the default files, but those idle by
//     design (kIdleByDesign).
// A profile cannot hold a check as an operation (its settings choose the
// checks), so each check runs with its defaults from an Action List, twice;
// PlugHostSweepProfile then preflights every file twice through the session's
// preflight command with a profile that switches on every setting the
// plug-in names, and compares the two reports' result lines.
// Each failure names the operation (type code, name, class), the file, the
// judgement and what plughost printed. Known findings (a fault other work
// is mending, what the host cannot do otherwise) are listed in
// kKnownFindings: they are reported as known, and an entry whose finding no
// longer shows fails, so that it is taken out.
//
// The font folder holds the standard fonts under their own names (Type 1
// programs, InstalledStandardFonts.h), as a print shop's machine has them:
// the fonts that the files name and do not embed (Helvetica, Times-Roman,
// Courier...) are installed, so that Embed Font has what to embed. (Substitute
// Font takes its table only from a PDF Profile: an Action List holds none, so
// its run here changes nothing; its test runs a profile, see
// PlugHostFontEmbeddingTest.cpp.)
//
// The files are gs-sweep.pdf, gs-prepress.pdf and gs-shared.pdf
// (tests/e2e/sweep, README there; the second carries the print-production
// entries that many actions act on: transfer functions, halftones, OPI, form
// fields...; the third what pages share: a page group with an ICC profile,
// a form, an image and a font, uncompressed, in object streams, beside a
// layer switched off and an inline image under a PNG predictor), two of the
// round-trip corpus (cairo and LibreOffice) and the two FOP pages of the
// fixtures (several pages, text runs sharing a text object), rendered at 36
// dpi. A longer sweep runs by hand with scripts/sweep-long, which sets
// DV_SWEEP_FILES (files separated by ':') and DV_SWEEP_DPI (the render
// resolution) for this program. With DV_SWEEP_KEEP
// naming a folder, each shard leaves its Action Lists (shardN/lists/), its
// saves (shardN/FILE/) and its last plughost script (shardN/script.txt), to
// run again by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/SweepCatalogue.h"
#include "tests/e2e/SweepTools.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/InstalledStandardFonts.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;

namespace {
// Each shard costs the start of a test program and two plughost processes
// and reads every file anew; eight keep two to eight cores busy.
constexpr int kShards = 8;

// Settings for the operations whose defaults leave every file as it was,
// so that the sweep sees them act: entries of the property dictionary, in
// PDF syntax, that replace or join the written ones. (An action that the
// files give nothing to act on, a certified document they lack or a font
// substitution table an Action List cannot hold, is listed after each shard
// as one that changed none of them.)
struct EditedSettings {
  int32_t typeCode;
  std::vector<std::pair<std::string, std::string>> entries;
  // The elements that the entries name in the list file's repository (its
  // second page's content), their resources and the objects these refer
  // to (numbered from 7); none when empty.
  std::string items = "";
  std::string itemResources = "<< >>";
  std::vector<std::string> itemObjects = {};
  // A stream object after those, whose data are the bytes of a file of the
  // staged main plug-in's folder (an ICC profile it ships), with the
  // dictionary entries given; none when empty.
  std::string itemStreamFile = "";
  std::string itemStreamEntries = "";
};
// The entry that names an operation's element (a colour, a font sample) in
// the repository: the default repository key of an operation's settings.
constexpr const char kRepositoryKey[] = "/2147483632";
const EditedSettings kEditedSettings[] = {
    {2048, {{"/2", "false"}, {"/3", "<5377656570>"}}},             // Change Document Info: set the first entry
    {2049, {{"/1", "false"}, {"/2", "2"}}},                        // Change Trapped Flag: True
    {2050, {{"/0", "65535"}}},                                     // Remove Meta-Information: every item
    {2056, {{"/0", "4"}}},                                         // Move Box To Origin: the trim box
    {3114, {{"/1", "4"}, {"/2", "1"}}},                            // Change Number of Pages: blank pages up to 4 in all
    {3161, {{"/1", "1"}, {"/100", "(Varnish)"}, {"/101", "(Lack)"}}},  // Rename Spot Color
    {3231, {{"/2", "10"}}},                                        // Add Alternate Images above 10 ppi
    {3232, {{"/1", "1"}}},                                         // Change Overprint Mode to 1
    {1002, {{"/1", "[1 0 0 1 10 10]"}}},                           // Transform Selection: 10 points up and right
    {1044, {{"/1", "2"}, {"/6", "[-5 -5]"}}},                      // Change MediaBox: 5 points in on every side
    {1045, {{"/1", "2"}, {"/6", "[-5 -5]"}}},                      // the same for the crop box,
    {1046, {{"/1", "2"}, {"/6", "[-5 -5]"}}},                      // the art box,
    {1047, {{"/1", "2"}, {"/6", "[-5 -5]"}}},                      // the trim box
    {1048, {{"/1", "2"}, {"/6", "[-5 -5]"}}},                      // and the bleed box
    {3207, {{"/2", "6"}}},                                         // Change PDF Version to 1.6
    {2060, {{"/1", "(Varnish)"}}},                                 // Create Varnish in the colourant Varnish
    {3191, {{"/0", "/Varnish"}}},                                  // Remap Spot Color: Varnish to gray
    {3169, {{"/1", "true"}, {"/3", "70"}, {"/4", "5"}}},           // Change Page Format: columns of 70, 5 apart
    // Remap DeviceN Color Space: the first colourant to the spot colour
    // Lack, kept in the repository.
    {2051, {{"/1", "true"}, {"/2", "1"}, {"/3", "0"}, {kRepositoryKey, "(SweepRemap)"}},
     "/KWEL:Repository << /ID (SweepRemap) >> BDC /ChangeDeviceNRemap BMC /Lack cs 1 scn 0 0 100 100 re f EMC EMC",
     "<< /ColorSpace << /Lack [/Separation /Lack /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
     "/C1 [0 0.3 1 0] /N 1 >>] >> >>"},
    // Change Font: every text run to Courier, kept in the repository as a
    // text in that font.
    {1019, {{kRepositoryKey, "(SweepFont)"}}, "/KWEL:Repository << /ID (SweepFont) >> BDC BT /F1 12 Tf (A) Tj ET EMC",
     "<< /Font << /F1 7 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"}},
    // Change Halftone, Transfer, UCR or BG: an inverting transfer function,
    // grabbed from a square of the repository.
    {2073, {{"/1", "2"}, {"/4", "true"}, {kRepositoryKey, "(SweepTransfer)"}},
     "/KWEL:Repository << /ID (SweepTransfer) >> BDC /GS0 gs 0 0 100 100 re f EMC",
     "<< /ExtGState << /GS0 << /Type /ExtGState /TR 7 0 R >> >> >>",
     {"<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"}},
    // Change Color: every fill to a CMYK orange kept in the repository.
    {2009, {{"/1", "2"}, {"/2", "7"}, {kRepositoryKey, "(SweepFill)"}},
     "/KWEL:Repository << /ID (SweepFill) >> BDC 0 0.5 1 0 k 0 0 100 100 re f EMC"},
    // Add Page Number: "Page 1" in Courier as the sample, its digits the
    // number, from 1 on, 36 points right of and 20 above the crop box's
    // bottom left, on a white box.
    {2015,
     {{"/2", "true"}, {"/3", "1"}, {"/4", "1"}, {"/5", "1"}, {"/12", "[36 20]"}, {kRepositoryKey, "(SweepNumber)"}},
     "/KWEL:Repository << /ID (SweepNumber) >> BDC BT /F1 12 Tf (Page 1) Tj ET EMC",
     "<< /Font << /F1 7 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"}},
    // Remap Color: DeviceRGB colours to a CMYK orange kept in the
    // repository; the fall-back rule keeps every other colour.
    {2069,
     {{"/1", "2"}, {"/1000", "1000"}, {"/1004", "2"}, {"/1005", "2001"}, {"/1006", "true"}, {"/1050", "1004"},
      {"/1055", "2000"}, {kRepositoryKey, "(SweepRemapColor)"}},
     "/KWEL:Repository << /ID (SweepRemapColor) >> BDC /ChangeColorRemapping BMC 0 0.5 1 0 k 0 0 100 100 re f EMC "
     "EMC"},
    // Add Copied Graphics: a blue square, kept in the repository as the
    // fix keeps grabbed graphics (in a container of their own), at the
    // centre of each page in front of its content.
    {2013, {{kRepositoryKey, "(SweepGraphics)"}},
     "/KWEL:Repository << /ID (SweepGraphics) >> BDC /SweepGraphics BMC 0 0 1 rg 0 0 50 50 re f EMC EMC"},
    // Tag Object with an ICC profile: RGB colours with the plug-in's generic
    // RGB profile, whose colour the repository keeps.
    {2066, {{"/1", "1"}, {"/2", "(Generic Tarlemo RGB)"}, {kRepositoryKey, "(SweepProfile)"}},
     "/KWEL:Repository << /ID (SweepProfile) >> BDC /CS0 cs 0 0 0 scn 0 0 100 100 re f EMC",
     "<< /ColorSpace << /CS0 [/ICCBased 7 0 R] >> >>", {}, "Resources/ICC/Generic Tarlemo RGB.icm", "/N 3"},
};

// Actions that must leave the look of every page as it was (selections,
// checks and gatherers must too).
const std::set<std::string> kKeepsTheLook = {
    "XAVRemoveInvisibleObjects",
    "XAVOptimizeDocumentStructure",
    "XAVCompressObjectsZIP",
    "XAVRemoveMetaInformation",
    "XAVChangeDocumentInfo",
    "XAVMakeInfoDateY2KCompliant",
    "XAVChangeCreationModificationDate",
    "XAVChangeTrappedFlag",
    "XAVChangeRenderingIntent",
    "XAVRemoveRenderingIntent",
    "XAVRemoveJavascript",
    "XAVRemoveActionDictionaries",
    "XAVRemoveUnusedDestinations",
    "XAVRemoveSealvantWorkflowInformation",
    "XAVRemoveDocumentStructureCompression",
    "XAVChangePDFVersion",
    "XAVChangeDocumentEncoding",
    "XAVRemoveMarkedContent",
    "XAVRemoveAlternateImages",
    "XAVRemoveOPI",
    "XAVChangeOpiInfo",
    "XAVChangeTrapSettings",
    "XAVChangePDFXVersionKey",
};

// Actions whose change a whole save cannot show, by type code: Remove
// Document Structure Compression takes objects out of object streams, and
// a whole save writes none. Whether they changed the file is told by
// their save in place.
const std::set<int32_t> kChangesOnlyInPlace = {3243};

// Actions that encode each stream anew by their settings, by type code:
// a page's content stream may become a new object of the same decoded
// content (Change Document Encoding).
const std::set<int32_t> kEncodesStreamsAnew = {3137};

// Actions that change none of the files by design or by what the sweep
// cannot give them, by type code; every other action must change one.
const std::map<int32_t, const char*> kIdleByDesign = {
    {1040, "Substitute Font: its table comes from a PDF Profile only (PlugHostFontEmbeddingTest)"},
    {2061, "Change OPI Info: offered in the Inspector only"},
    {2101, "Remove Sealvant Workflow Information: certified documents only"},
    {3207, "Change PDF Version: certified documents only"},
    {3001, "Change Trap Settings: changes nothing"},
    {3002, "Color Management: applies its settings, not the document"},
    {3195, "Apply Decode Arrays: a step of Convert Color, reports no change of its own"},
};

// Actions among those whose settings here remove annotations (Remove
// Meta-Information: every item): their pages keep the look but for the
// annotations, so the look is compared with the annotations not drawn.
const std::set<int32_t> kRemovesAnnotations = {2050};

// Actions whose object mask names no kind of page content element but
// whose change is to the page content all the same (they place, move,
// scale or add content through the page), by type code; every other such
// action, and every selection, check and gatherer, keeps each page's
// content objects.
const std::set<int32_t> kActsOnContent = {
    1049, 1050, 1054, 1056, 2017, 2018, 2067, 2068,  // the page contents moved, scaled, flipped or turned
    2056,                                            // Move Box To Origin: the contents move with the box
    2058,                                            // Add Simple Object
    2013,                                            // Add Copied Graphics
    2015,                                            // Add Page Number: the number is added to the page
    3169,                                            // Change Page Format: the contents scaled to the new size
    3309,                                            // Apply Page Scaling Factor: the contents scaled by it
};

// The judgements, as findings name them.
constexpr const char kRun[] = "run";            // a command of the run failed
constexpr const char kCrash[] = "crash";        // plughost ended on a signal
constexpr const char kProcedure[] = "procedure";  // a plug-in procedure failed
constexpr const char kAlert[] = "alert";        // the run showed an alert
constexpr const char kQpdfA[] = "qpdf A";
constexpr const char kQpdfB[] = "qpdf B";
constexpr const char kQpdfC[] = "qpdf C";
constexpr const char kUndoRender[] = "undo render";
constexpr const char kUndoPages[] = "undo pages";
constexpr const char kUndoImages[] = "undo images";
constexpr const char kUndoFonts[] = "undo fonts";
constexpr const char kRedoRender[] = "redo render";
constexpr const char kRedoStructure[] = "redo structure";
constexpr const char kUndoObjects[] = "undo objects";
constexpr const char kRedoObjects[] = "redo objects";
// The mark in a script before the Undo that tells a page left unmatched by
// a Redo.
constexpr const char kRedoCheck[] = "@@redo-check";
constexpr const char kAddedKeys[] = "added keys";
constexpr const char kLook[] = "look";
constexpr const char kRepeat[] = "results repeat";
constexpr const char kContentKept[] = "content kept";
constexpr const char kQpdfInPlace[] = "qpdf in place";          // a save in place worse to qpdf than the input
constexpr const char kInPlacePrefix[] = "in place prefix";      // a save in place changed the file's earlier bytes
constexpr const char kInPlaceObjects[] = "in place objects";    // a save in place holds other objects than a whole save
constexpr const char kInPlaceUnchanged[] = "in place unchanged";  // a run that changed nothing appended a revision
constexpr const char kUndoInPlace[] = "undo in place";          // a run and its Undo appended a revision
constexpr const char kOrder[] = "order";  // the run saves otherwise at the start of a process
constexpr const char kIdle[] = "changes no file";  // an action not idle by design changed none of the files

// The keys an operation sets, that its save may add to objects the input
// holds (the last name of the key's path; the trailer's /Info where the
// input has no information dictionary). Beside them, the keys every save
// writes (the trailer's /ID, the information dictionary's /ModDate) and the
// date every page write-back stamps (/LastModified).
struct KeysSet {
  int32_t typeCode;
  std::set<std::string> keys;
};
const KeysSet kKeysSet[] = {
    {2048, {"/Info", "/Title"}},                                    // Change Document Info: the entry set
    {2049, {"/Info", "/Trapped"}},                                  // Change Trapped Flag
    {3111, {"/Info", "/CreationDate", "/ModDate"}},                 // Change Creation/Modification Date
    {3168, {"/Info", "/GTS_PDFXVersion", "/GTS_PDFXConformance"}},  // Change PDF/X Version Key
    {2086, {"/ViewerPreferences", "/Direction"}},                   // Change Binding
    {3173, {"/OutputIntents"}},                                     // Change PDF/X Output Intent
    {1044, {"/MediaBox"}},                                          // Change MediaBox
    {1045, {"/CropBox"}},                                           // and the other boxes
    {1046, {"/ArtBox"}},
    {1047, {"/TrimBox"}},
    {1048, {"/BleedBox"}},
    {3145, {"/Group"}},       // Change Page Blending Color Space
    {3165, {"/Rotate"}},      // Change Page Orientation
    {3181, {"/F"}},           // Change Annotations' Print Setting: the annotation flags
    {3231, {"/Alternates"}},  // Add Alternate Images
};
const std::set<std::string> kKeysEverySaveWrites = {"trailer /ID", "/ModDate", "/LastModified"};

// Findings the sweep shows that are known: a fault being mended elsewhere,
// or what the host cannot do otherwise. Each entry:
// the type code (kEveryOperation for a fault that every operation that
// changes the file shows), the file (its name; "*" for every file), the
// judgement and the finding. Take an entry out when its mend lands: the
// sweep fails while an entry's finding no longer shows.
constexpr int32_t kEveryOperation = 0;
struct KnownFinding {
  int32_t typeCode;
  const char* file;
  const char* judgement;
  const char* finding;
};
// The host can take an object out of its object stream but has no call to
// put it back: after Undo the objects stay out, and a save in place writes
// them again outside the streams (the same objects and values).
constexpr const char kOutOfObjectStreams[] =
    "a save in place after a run and its Undo writes the objects the run took out of their object streams "
    "again, outside them: Undo cannot put them back";
const std::vector<KnownFinding> kKnownFindings = {
    {3243, "gs-shared.pdf", kUndoInPlace, kOutOfObjectStreams},  // Remove Document Structure Compression
};

std::vector<std::string> DefaultSweepFiles() {
  return {DV_SOURCE_DIR "/tests/e2e/sweep/gs-sweep.pdf", DV_SOURCE_DIR "/tests/e2e/sweep/gs-prepress.pdf",
          DV_SOURCE_DIR "/tests/e2e/sweep/gs-shared.pdf", DV_SOURCE_DIR "/tests/platform/host/corpus/draw-vector.pdf",
          DV_SOURCE_DIR "/tests/platform/host/corpus/writer-tagged.pdf",
          DV_SOURCE_DIR "/tests/e2e/fixtures/fop-pages.pdf"};
}

std::vector<std::string> SweepFiles() {
  std::vector<std::string> files;
  if (const char* list = std::getenv("DV_SWEEP_FILES"); list && *list) {
    std::istringstream in(list);
    for (std::string file; std::getline(in, file, ':');)
      if (!file.empty()) files.push_back(fs::absolute(file).string());
    return files;
  }
  return DefaultSweepFiles();
}

// Whether the files swept hold every default file (by name): then every
// action not idle by design changes one of them.
bool SweepsTheDefaultFiles(const std::vector<std::string>& files) {
  for (const std::string& wanted : DefaultSweepFiles())
    if (std::none_of(files.begin(), files.end(),
                     [&](const std::string& f) { return fs::path(f).filename() == fs::path(wanted).filename(); }))
      return false;
  return true;
}

int SweepDpi() {
  const char* dpi = std::getenv("DV_SWEEP_DPI");
  return dpi && std::atoi(dpi) > 0 ? std::atoi(dpi) : 36;
}

std::string Quoted(const std::string& word) { return "\"" + word + "\""; }

// A normal form without its trailer (the last part of the form).
std::string WithoutTrailer(const std::string& form) {
  const size_t trailer = form.rfind("\ntrailer <<");
  return trailer == std::string::npos ? form : form.substr(0, trailer + 1);
}

// The level a check runs at: 3 reports what it finds as errors (the stored
// level of a check that nothing set, 1, switches it off).
constexpr const char kCheckLevel[] = "3";

// The operation's stored settings, edited where kEditedSettings says so.
std::string StoredSettings(const SweepOperation& op) {
  std::vector<std::pair<std::string, std::string>> entries = op.properties;
  if (op.kind == 3) {
    auto level = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.first == "/100004"; });
    if (level != entries.end()) level->second = kCheckLevel;
    else entries.emplace_back("/100004", kCheckLevel);
  }
  for (const EditedSettings& edit : kEditedSettings) {
    if (edit.typeCode != op.typeCode) continue;
    for (const auto& [key, value] : edit.entries) {
      auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
      if (at != entries.end()) at->second = value;
      else entries.emplace_back(key, value);
    }
  }
  return DictionarySyntax(entries);
}

const SweepOperation& FirstOf(const char* className);

// The selections a logical operator takes from the evaluation stack: a list
// that holds an operator without them is refused as wrong logic, as the
// Action List toolbar refuses it. OR and AND join two selections of every
// object, NOT turns one.
int OperandsOf(const SweepOperation& op) {
  if (op.className != "XAVSelectionOperator") return 0;
  switch (op.typeCode) {
    case 1216:  // OR
    case 1217:  // AND
      return 2;
    case 1218:  // NOT
      return 1;
    default:
      return 0;
  }
}

// An Action List file of one list holding the one operation (after the
// selections a logical operator takes).
std::string SweepList(const SweepOperation& op) {
  std::string operands;
  for (int n = OperandsOf(op); n > 0; --n) operands += StoredSettings(FirstOf("XAVSelectionOperator")) + " ";
  for (const EditedSettings& edit : kEditedSettings) {
    if (edit.typeCode != op.typeCode || edit.items.empty()) continue;
    std::vector<std::string> objects = edit.itemObjects;
    if (!edit.itemStreamFile.empty()) {
      const std::string bytes = WinRootTest::Read(DV_PLUGINS_DIR "/Dorvane/" + edit.itemStreamFile);
      if (bytes.empty()) ADD_FAILURE() << "the staged plug-in has no " << edit.itemStreamFile;
      objects.push_back(StreamObject(edit.itemStreamEntries, bytes));
    }
    return ActionListFile("Sweep " + std::to_string(op.typeCode), operands + StoredSettings(op), edit.items,
                          edit.itemResources, objects);
  }
  return ActionListFile("Sweep " + std::to_string(op.typeCode), operands + StoredSettings(op));
}

// The first operation registered of a class: for the selection operator,
// the one that selects every object.
const SweepOperation& FirstOf(const char* className) {
  for (const SweepOperation& op : SweepCatalogue())
    if (op.className == className) return op;
  ADD_FAILURE() << "no " << className << " is registered";
  return SweepCatalogue().front();
}

bool MustKeepTheLook(const SweepOperation& op) { return op.kind != 2 || kKeepsTheLook.count(op.className) > 0; }

bool MustKeepTheContent(const SweepOperation& op) {
  return op.kind != 2 || (!op.visitsContent && kActsOnContent.count(op.typeCode) == 0);
}

// The result lines of a report: the lines of its text (as poppler lays it
// out) before the file information, without the page heads, which name
// the document and the time of the run, each line's words joined by one
// blank.
std::string ResultLinesOf(const std::string& raw) {
  std::istringstream in(raw);
  std::string line, text;
  while (std::getline(in, line) && line.find("General File Information") == std::string::npos) {
    const size_t first = line.find_first_not_of(" \f");
    if (first == std::string::npos || line.compare(first, 11, "Report for ") == 0 ||
        line.compare(first, 11, "Created on ") == 0)
      continue;
    // The columns' widths follow the page's layout: words count, not blanks.
    std::istringstream words(line);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    text += joined + "\n";
  }
  return text;
}

// The result lines of a report file.
std::string ResultLines(const std::string& report) {
  return ResultLinesOf(ToolOutput("pdftotext -layout '" + report + "' - 2>/dev/null"));
}

struct Finding {
  const SweepOperation* op;  // the operation
  std::string file;  // the file's name
  std::string judgement;
  std::string detail;
  std::string output;  // what plughost printed for the run
};

// One operation's runs in plughost sessions, and what they printed.
struct SweptFile;
struct OperationRun {
  const SweepOperation* op = nullptr;
  const SweptFile* file = nullptr;
  std::string list, a, b, c, report1, report2;
  // Copies of the input, each under the input's own name in a folder of its
  // own, saved in place: after the run (just before A is saved from the
  // same document) and after the run and its Undo (just before B).
  std::string inPlaceA, inPlaceB;
  bool changed = false;  // A differs from the document after a run of Select All
  // Of the first runs (A) and of the runs that Undo and Redo (B and C).
  struct Pass {
    bool finished = false;
    int exitStatus = 0;  // of the process that ran it, when it did not finish
    std::string output;
  } first, second;
};

// An action's run again at the start of the process of the runs undone, as
// its first run made it (a copy saved in place, then a save) but after
// none or few other runs: whether what a run leaves hangs on the runs
// before it in the shard's session.
struct OrderSample {
  const OperationRun* run = nullptr;
  std::string inPlace, save;
  OperationRun::Pass pass;
};

// A file of the sweep and its operations' runs.
struct SweptFile {
  std::string input, title, folder;
  std::string bytes;      // the input's bytes
  std::string before;     // saved as opened, before any run
  std::string baseline;   // saved after a run of Select All alone
  std::string baselineInPlace;  // a copy saved in place after that run
  std::string prologue;   // the commands that save the three
  std::vector<OperationRun> runs;
};

// A copy of the input under its own name in a folder of its own, for a save
// in place; its path.
std::string CopyForSaveInPlace(const SweptFile& file, const std::string& folder) {
  const fs::path target = fs::path(file.folder) / folder / fs::path(file.input).filename();
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  fs::copy_file(file.input, target, fs::copy_options::overwrite_existing, ec);
  if (ec) ADD_FAILURE() << "cannot copy " << file.input << " to " << target << ": " << ec.message();
  return target.string();
}

class PlugHostSweep : public WinRootTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    WinRootTest::SetUp();
    fs::create_directories(Path("sweep/lists"));
    tools_ = std::make_unique<SweepTools>(Path("sweep"), SweepDpi(), DV_SWEEP_CACHE_DIR);
    ASSERT_TRUE(InstallStandardFonts(Path("Windows/Fonts"), DV_STANDARD_FONT_DIR));
  }
  void TearDown() override {
    // The lists, scripts and saves stay for a look when asked for.
    if (const char* keep = std::getenv("DV_SWEEP_KEEP"); keep && *keep) {
      const fs::path target = fs::path(keep) / ("shard" + std::to_string(GetParam()));
      std::error_code ec;
      fs::remove_all(target, ec);
      fs::create_directories(target.parent_path(), ec);
      fs::copy(Path("sweep"), target, fs::copy_options::recursive, ec);
    }
    WinRootTest::TearDown();
  }

  std::vector<const SweepOperation*> ShardOperations() const {
    std::vector<const SweepOperation*> ops;
    for (const SweepOperation& op : SweepCatalogue())
      if (op.index % kShards == GetParam()) ops.push_back(&op);
    return ops;
  }

  // The commands of a first run on a copy of the input, saved in place and
  // then as A. A check runs its list a second time first, and both reports
  // (each in front after its run) are saved.
  static std::string RunAndSave(const OperationRun& run, const std::string& inPlace, const std::string& save) {
    const std::string front = "activate " + Quoted(run.file->title) + "\n";
    std::string s = "open " + Quoted(inPlace) + "\nrunlist " + Quoted(run.list) + "\n";
    if (run.op->kind == 3)
      s += "save " + Quoted(run.report1) + "\n" + front + "runlist " + Quoted(run.list) + "\nsave " +
           Quoted(run.report2) + "\n";
    return s + front + "save\nsave " + Quoted(save) + "\nclose discard\n";
  }
  // A save lets the session's undo history go, so B and C come from runs of
  // their own: run, Undo, Redo, save C; then run, Undo, save in place and
  // save B. A page that does not match its recorded structure on Redo
  // leaves the undo-failure flag set until the next Undo, whichever
  // document that is: the Undo of B's run, whose own failure the same run
  // and Undo before the Redo would have shown, tells it here, under this
  // operation.
  static std::string UndoRedoRuns(const OperationRun& run) {
    const auto open = [&](const std::string& file) {
      return "open " + Quoted(file) + "\nrunlist " + Quoted(run.list) + "\nactivate " + Quoted(run.file->title) +
             "\nmenu KWEL:Dorvane_Undo\n";
    };
    return open(run.file->input) + "menu KWEL:Dorvane_Redo\nsave " + Quoted(run.c) + "\nclose discard\necho " +
           kRedoCheck + "\n" + open(run.inPlaceB) + "save\nsave " + Quoted(run.b) + "\nclose discard\n";
  }

  // A block of commands and where what plughost printed for it goes.
  struct Block {
    std::string prologue, commands;
    OperationRun::Pass* pass;
  };
  // Runs the blocks, all in one plughost process as far as they go through;
  // after a block that fails, a new process takes the rest. A block's
  // prologue runs before it where a process starts or the prologue changes
  // (at the first run of each file).
  void RunBlocks(const std::string& folder, const std::vector<Block>& blocks) {
    size_t next = 0;
    while (next < blocks.size()) {
      std::string script, last;
      for (size_t i = next; i < blocks.size(); ++i) {
        const std::string tag = std::to_string(i);
        if (i == next || blocks[i].prologue != last) script += blocks[i].prologue;
        last = blocks[i].prologue;
        script += "echo @@begin " + tag + "\n" + blocks[i].commands + "echo @@end " + tag + "\n";
      }
      const std::string scriptFile = folder + "/script.txt";
      Write(scriptFile, script);
      int status = -1;
      // Standard output line by line, so that the messages on standard
      // error stand beside the commands that caused them.
      const std::string out = ProgramOutput(
          {"stdbuf", "-oL", "-eL", DV_PLUGHOST, "--plugins", DV_PLUGINS_DIR, "run", scriptFile}, &status, true);
      size_t i = next;
      for (; i < blocks.size(); ++i) {
        OperationRun::Pass& p = *blocks[i].pass;
        const std::string tag = std::to_string(i);
        const size_t begin = out.find("@@begin " + tag + "\n");
        const size_t end = out.find("@@end " + tag + "\n");
        if (begin == std::string::npos || end == std::string::npos) {
          // This block did not finish: everything from its start on is its.
          p.exitStatus = status;
          p.output = begin == std::string::npos ? out : out.substr(begin);
          break;
        }
        p.finished = true;
        p.output = out.substr(begin, end - begin);
      }
      next = i + 1;
    }
  }

  // The Action List file of each operation, one for every file.
  std::map<const SweepOperation*, std::string> WriteLists(const std::vector<const SweepOperation*>& ops) {
    std::map<const SweepOperation*, std::string> lists;
    for (const SweepOperation* op : ops) {
      lists[op] = Path("sweep/lists/" + std::to_string(op->index) + "-list.pdf");
      Write(lists[op], SweepList(*op));
    }
    const SweepOperation& selectAll = FirstOf("XAVSelectionOperator");
    lists[&selectAll] = Path("sweep/lists/baseline-list.pdf");
    Write(lists[&selectAll], SweepList(selectAll));
    return lists;
  }

  // The operations' runs and the files' names for a run on the file.
  SweptFile Prepare(const std::string& input, const std::vector<const SweepOperation*>& ops,
                    const std::map<const SweepOperation*, std::string>& lists) {
    SweptFile file;
    file.input = input;
    file.bytes = FileBytes(input);
    file.title = fs::path(input).filename().string();
    file.folder = Path("sweep/" + fs::path(input).stem().string());
    fs::create_directories(file.folder);
    file.runs.resize(ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
      OperationRun& run = file.runs[i];
      run.op = ops[i];
      run.list = lists.at(run.op);
      const std::string base = file.folder + "/" + std::to_string(run.op->index);
      run.a = base + "-A.pdf";
      run.b = base + "-B.pdf";
      run.c = base + "-C.pdf";
      run.report1 = base + "-report1.pdf";
      run.report2 = base + "-report2.pdf";
      run.inPlaceA = CopyForSaveInPlace(file, std::to_string(run.op->index) + "-A");
    }
    // Every run of a list may change the document's structure alike (the
    // page's inherited entries, say); what a run of Select All alone leaves
    // is the document as no operation changed it, in a whole save and in
    // a save in place.
    file.baseline = file.folder + "/baseline.pdf";
    file.baselineInPlace = CopyForSaveInPlace(file, "baseline");
    // The file as a save without any run leaves it: what Undo must give back.
    file.before = file.folder + "/before.pdf";
    file.prologue = "open " + Quoted(input) + "\nsave " + Quoted(file.before) + "\nclose discard\nopen " +
                    Quoted(file.baselineInPlace) + "\nrunlist " +
                    Quoted(lists.at(&FirstOf("XAVSelectionOperator"))) + "\nactivate " + Quoted(file.title) +
                    "\nsave\nsave " + Quoted(file.baseline) + "\nclose discard\n";
    return file;
  }

  // The action each file runs again at the start of the second process:
  // of those that changed the file, one of the last in the first session
  // (another for each file, so that the shard's samples name several). The
  // files in the reverse order: the last file's run comes first, and each
  // other follows the runs on files that came after it in the first
  // session.
  static std::vector<OrderSample> OrderSamples(std::vector<SweptFile>& files) {
    std::vector<OrderSample> samples;
    for (size_t f = files.size(); f-- > 0;) {
      std::vector<const OperationRun*> actions;
      for (const OperationRun& run : files[f].runs)
        if (run.op->kind == 2 && run.changed) actions.push_back(&run);
      if (actions.empty()) continue;
      OrderSample sample;
      sample.run = actions[actions.size() - 1 - f % actions.size()];
      const std::string name = std::to_string(sample.run->op->index) + "-order";
      sample.inPlace = CopyForSaveInPlace(files[f], name);
      sample.save = files[f].folder + "/" + name + ".pdf";
      samples.push_back(sample);
    }
    return samples;
  }

  // Runs the operations on the files: first every operation's run saved in
  // place and as A, file after file; then, in a new process, a sample of
  // those runs again, and for the runs that changed the document, in the
  // reverse order, the runs undone and redone. An operation that left the
  // document as it was has nothing for Undo to give back.
  void RunOn(std::vector<SweptFile>& files, std::vector<OrderSample>& samples) {
    std::vector<Block> first;
    for (SweptFile& file : files)
      for (OperationRun& run : file.runs) {
        run.file = &file;
        first.push_back({file.prologue, RunAndSave(run, run.inPlaceA, run.a), &run.first});
      }
    RunBlocks(Path("sweep"), first);
    std::vector<OperationRun*> changed;
    for (SweptFile& file : files) {
      size_t count = 0;
      for (OperationRun& run : file.runs) {
        run.changed = run.first.finished && (kChangesOnlyInPlace.count(run.op->typeCode)
                                                 ? !SweepTools::SameContent(run.inPlaceA, file.baselineInPlace, true)
                                                 : !SweepTools::SameContent(run.a, file.baseline));
        if (run.changed) {
          changed.push_back(&run);
          run.inPlaceB = CopyForSaveInPlace(file, std::to_string(run.op->index) + "-B");
        }
        count += run.changed;
      }
      std::cout << file.title << ": " << count << " of " << file.runs.size() << " operations changed the document\n";
    }
    samples = OrderSamples(files);
    std::vector<Block> second;
    for (OrderSample& sample : samples)
      second.push_back({"", RunAndSave(*sample.run, sample.inPlace, sample.save), &sample.pass});
    for (auto run = changed.rbegin(); run != changed.rend(); ++run)
      second.push_back({"", UndoRedoRuns(**run), &(*run)->second});
    RunBlocks(Path("sweep"), second);
  }

  // Whether a pass ran through; a finding when it did not.
  template <class Find>
  static bool Ran(const OperationRun::Pass& pass, Find find) {
    if (pass.output.find("a plug-in procedure failed") != std::string::npos)
      find(kProcedure, "a plug-in procedure failed during the run", pass.output);
    const size_t redoCheck = pass.output.find(kRedoCheck);
    const bool alertBeforeRedo = pass.output.find("\nalert (") < redoCheck;
    for (size_t at = pass.output.find("\nalert ("); at != std::string::npos; at = pass.output.find("\nalert (", at + 1)) {
      const std::string alert = pass.output.substr(at + 1, pass.output.find("\n", at + 8) - at - 1);
      if (redoCheck != std::string::npos && at > redoCheck && !alertBeforeRedo)
        find(kRedoStructure, "after Redo the page did not match its recorded structure: the next Undo, of the "
                             "same run again, fails (" + alert + ")", pass.output);
      else
        find(kAlert, "the run showed an alert: " + alert, pass.output);
    }
    if (pass.finished) return true;
    if (pass.exitStatus >= 128 || pass.exitStatus < 0)
      find(kCrash, "plughost ended abnormally (status " + std::to_string(pass.exitStatus) + ")", pass.output);
    else
      find(kRun, "a command failed (plughost exit status " + std::to_string(pass.exitStatus) + ")", pass.output);
    return false;
  }

  // A copy of the input saved in place: sound to qpdf, the input's bytes
  // kept as they were with a revision appended, and the objects and values
  // of the whole save made from the same document right after it (`save`
  // names it). The trailers aside: an appended revision carries the older
  // trailer's entries, a whole save writes its own.
  template <class Find>
  void JudgeInPlace(const std::string& inPlace, const std::string& whole, const std::string& save,
                    const SweptFile& file, const PdfVerdict& in, Find find) {
    const PdfVerdict& v = tools_->Check(inPlace);
    if (v.qpdfRank > in.qpdfRank)
      find(kQpdfInPlace, std::string("qpdf --check finds ") + QpdfRankName(v.qpdfRank) + " in the save in place (the " +
                             "input: " + QpdfRankName(in.qpdfRank) + ")\n" + v.qpdfSays);
    const std::string bytes = FileBytes(inPlace);
    if (bytes.compare(0, file.bytes.size(), file.bytes) != 0)
      find(kInPlacePrefix, "the save in place (before " + save + ") did not keep the file's bytes as they were: " +
                               std::to_string(bytes.size()) + " bytes, the file " + std::to_string(file.bytes.size()));
    const std::string inPlaceForm = WithoutTrailer(NormalFormWithoutDates(NormalForm(inPlace))),
                      wholeForm = WithoutTrailer(NormalFormWithoutDates(NormalForm(whole)));
    if (const std::string at = FirstNormalFormDifference(wholeForm, inPlaceForm); !at.empty())
      find(kInPlaceObjects, "the save in place differs from the whole save made right after it (" + save +
                                ", qpdf --qdf, dates and trailers aside) at " + at);
  }

  void Judge(const OperationRun& run, const SweptFile& swept, std::vector<Finding>& findings) {
    const std::string& input = swept.input;
    const std::string file = fs::path(input).filename().string();
    auto find = [&](const char* judgement, const std::string& detail, const std::string& output) {
      findings.push_back({run.op, file, judgement, detail, output});
    };
    if (!Ran(run.first, find)) return;
    const std::string& out = run.first.output;
    auto findInFirst = [&](const char* judgement, const std::string& detail) { find(judgement, detail, out); };
    const PdfVerdict& in = tools_->Judge(input, true);
    // A's pages are drawn where they are compared: for the look, or with
    // C's when the two saves hold other objects (the same objects draw
    // alike).
    const PdfVerdict& a = MustKeepTheLook(*run.op) ? tools_->Judge(run.a) : tools_->Check(run.a);
    if (a.qpdfRank > in.qpdfRank)
      find(kQpdfA, std::string("qpdf --check finds ") + QpdfRankName(a.qpdfRank) + " in A (the input: " +
                       QpdfRankName(in.qpdfRank) + ")\n" + a.qpdfSays, out);
    if (MustKeepTheLook(*run.op)) {
      // A setting that removes annotations changes the look by them: the
      // pages are compared without them.
      const int page = kRemovesAnnotations.count(run.op->typeCode)
                           ? SweepTools::FirstDifferentPage(tools_->RendersWithoutAnnotations(input),
                                                            tools_->RendersWithoutAnnotations(run.a))
                           : SweepTools::FirstDifferentPage(in, a);
      if (page) find(kLook, "page " + std::to_string(page) + " of A does not render as the input", out);
    }
    if (run.op->kind == 3) {
      const std::string first = ResultLinesOf(tools_->Text(run.report1)),
                        second = ResultLinesOf(tools_->Text(run.report2));
      if (first.empty() || first != second)
        find(kRepeat, "the report of the second run differs from the first:\n--- first\n" + first + "--- second\n" +
                          second, out);
    }
    if (const std::string added = KeysNotSet(*run.op, input, run.a); !added.empty())
      find(kAddedKeys, "A holds keys that the input's objects lack and the operation does not set:\n" + added, out);
    if (MustKeepTheContent(*run.op))
      if (const std::string moved = ContentNotKept(input, run.a, kEncodesStreamsAnew.count(run.op->typeCode) > 0);
          !moved.empty())
        find(kContentKept, "A does not keep the page content objects of the input:\n" + moved, out);
    JudgeInPlace(run.inPlaceA, run.a, "A", swept, in, findInFirst);
    if (!run.changed) {
      // A run that changed nothing leaves nothing for a save in place to
      // append but what a run of Select All alone leaves (unless it set
      // the modification date, which the whole saves are compared without).
      if (!SetsKey(*run.op, "/ModDate") && !SweepTools::SameContent(run.inPlaceA, swept.baselineInPlace, true))
        find(kInPlaceUnchanged, "the run changed nothing, yet its save in place holds what that after a run of "
                                "Select All alone does not; it appended:\n" +
                                    AppendedObjects(run.inPlaceA, swept.bytes.size()) + "(after Select All: " +
                                    std::to_string(FileBytes(swept.baselineInPlace).size()) + " bytes, the file " +
                                    std::to_string(swept.bytes.size()) + ")",
             out);
      if (run.op->kind == 2) unchanged_[run.op->typeCode].insert(file);
      return;
    }
    changedSome_.insert(run.op->typeCode);
    if (!Ran(run.second, find)) return;
    const std::string& undoOut = run.second.output;
    auto findInSecond = [&](const char* judgement, const std::string& detail) { find(judgement, detail, undoOut); };
    const PdfVerdict& b = tools_->Judge(run.b, true);
    const PdfVerdict& c = tools_->Check(run.c);
    const std::pair<const char*, const PdfVerdict*> saves[] = {{kQpdfB, &b}, {kQpdfC, &c}};
    for (const auto& [judgement, v] : saves)
      if (v->qpdfRank > in.qpdfRank)
        find(judgement, std::string("qpdf --check finds ") + QpdfRankName(v->qpdfRank) + " (the input: " +
                            QpdfRankName(in.qpdfRank) + ")\n" + v->qpdfSays, undoOut);
    if (b.renders.size() != in.renders.size())
      find(kUndoPages, "B has " + std::to_string(b.renders.size()) + " pages, the input " +
                           std::to_string(in.renders.size()), undoOut);
    else if (const int page = SweepTools::FirstDifferentPage(in, b))
      find(kUndoRender, "page " + std::to_string(page) + " of B does not render as the input", undoOut);
    if (b.images != in.images)
      find(kUndoImages, "pdfimages -list of B:\n" + b.images + "of the input:\n" + in.images, undoOut);
    if (b.fonts != in.fonts) find(kUndoFonts, "pdffonts of B:\n" + b.fonts + "of the input:\n" + in.fonts, undoOut);
    // The objects as well as the pixels: B holds what the save before the
    // run held, C what A holds.
    if (const std::string at = FirstNormalFormDifference(NormalForm(swept.before), NormalForm(run.b)); !at.empty())
      find(kUndoObjects, "B differs from the save before the run (qpdf --qdf) at " + at, undoOut);
    // A redo runs at another moment: the dates it stamps (a page's
    // /LastModified, the document's modification date) are its own.
    const std::string runForm = NormalFormWithoutDates(NormalForm(run.a)),
                      redoForm = NormalFormWithoutDates(NormalForm(run.c));
    if (const std::string at = FirstNormalFormDifference(runForm, redoForm); !at.empty()) {
      find(kRedoObjects, "C differs from A (qpdf --qdf, dates aside) at " + at, undoOut);
      if (const int page = SweepTools::FirstDifferentPage(tools_->Judge(run.a), tools_->Judge(run.c)))
        find(kRedoRender, "page " + std::to_string(page) + " of C does not render as A", undoOut);
    }
    JudgeInPlace(run.inPlaceB, run.b, "B", swept, in, findInSecond);
    // An undone run leaves nothing in the file: its save in place appends
    // what a run that changed nothing appends.
    if (!SweepTools::SameContent(run.inPlaceB, swept.baselineInPlace, true))
      find(kUndoInPlace, "the save in place after the run and its Undo holds what that after a run of Select All "
                         "alone does not; it appended:\n" +
                             AppendedObjects(run.inPlaceB, swept.bytes.size()),
           undoOut);
  }

  // The actions that changed none of the files (but those idle by design),
  // and those idle by design that changed one.
  void JudgeIdle(const std::vector<const SweepOperation*>& ops, std::vector<Finding>& findings) {
    for (const SweepOperation* op : ops) {
      if (op->kind != 2) continue;
      const bool changedNone = !changedSome_.count(op->typeCode);
      const auto byDesign = kIdleByDesign.find(op->typeCode);
      if (changedNone && byDesign == kIdleByDesign.end())
        findings.push_back({op, "every file", kIdle, "the action changed none of the files", ""});
      if (!changedNone && byDesign != kIdleByDesign.end())
        findings.push_back({op, "a file", kIdle,
                            std::string("the action changed a file now: take it out of kIdleByDesign (") +
                                byDesign->second + ")",
                            ""});
    }
  }

  // A run at the start of the second process saves what the same run saved
  // in the first session.
  void JudgeOrder(const OrderSample& sample, std::vector<Finding>& findings) {
    const std::string file = fs::path(sample.run->file->input).filename().string();
    auto find = [&](const char* judgement, const std::string& detail, const std::string& output) {
      findings.push_back({sample.run->op, file, judgement, detail, output});
    };
    if (!Ran(sample.pass, find)) return;
    for (const std::string& difference : OrderDifferences(*tools_, {sample.run->a, sample.run->inPlaceA},
                                                           {sample.save, sample.inPlace},
                                                           sample.run->file->bytes.size()))
      find(kOrder, difference, sample.pass.output);
  }

  // The keys that a save added to the input's objects and that neither the
  // operation nor every save sets, one a line; empty when there are none.
  // Whether the operation sets the key (kKeysSet).
  static bool SetsKey(const SweepOperation& op, const std::string& key) {
    return std::any_of(std::begin(kKeysSet), std::end(kKeysSet),
                       [&](const KeysSet& k) { return k.typeCode == op.typeCode && k.keys.count(key); });
  }

  static std::string KeysNotSet(const SweepOperation& op, const std::string& input, const std::string& save) {
    const std::set<std::string>* sets = nullptr;
    for (const KeysSet& k : kKeysSet)
      if (k.typeCode == op.typeCode) sets = &k.keys;
    std::string text;
    for (const std::string& added : AddedKeys(input, save)) {
      const std::string path = added.substr(added.find('/'));
      const std::string key = path.substr(path.rfind('/'));
      if (kKeysEverySaveWrites.count(added) || kKeysEverySaveWrites.count(path) || (sets && sets->count(key)))
        continue;
      text += "  " + added + "\n";
    }
    return text;
  }

  // The pages of a save whose /Contents or /Resources are not the input's
  // (by object number, with the streams' data and the resources' entries),
  // as the input and the save hold them; empty when every page kept them.
  // With pages removed or added, each page of the shorter file is one of
  // the longer file's, in the same order.
  // `byContent`: a content stream counts by its decoded data alone, not
  // by its object.
  std::string ContentNotKept(const std::string& input, const std::string& save, bool byContent) {
    auto known = contentObjects_.find(input);
    if (known == contentObjects_.end()) known = contentObjects_.emplace(input, PageContentObjects(input)).first;
    const std::vector<std::string>& was = known->second;
    const std::vector<std::string> now = PageContentObjects(save);
    if (now.empty()) return "  qpdf cannot read the save\n";
    // The first line names the streams' objects, then their data's hashes.
    const auto kept = [byContent](std::string entry) {
      if (byContent) entry.erase(0, std::min(entry.find(" <"), entry.find('\n')));
      return entry;
    };
    std::string text;
    if (was.size() == now.size()) {
      for (size_t i = 0; i < was.size(); ++i)
        if (kept(was[i]) != kept(now[i]))
          text += "  page " + std::to_string(i + 1) + ", the input:\n" + was[i].substr(0, 600) + "\n  the save:\n" +
                  now[i].substr(0, 600) + "\n";
      return text;
    }
    const bool fewer = now.size() < was.size();
    const std::vector<std::string>& shorter = fewer ? now : was;
    const std::vector<std::string>& longer = fewer ? was : now;
    size_t at = 0;
    for (size_t i = 0; i < shorter.size(); ++i, ++at) {
      while (at < longer.size() && kept(longer[at]) != kept(shorter[i])) ++at;
      if (at == longer.size())
        return "  page " + std::to_string(i + 1) + " of the " + (fewer ? "save" : "input") + " (" +
               std::to_string(now.size()) + " pages, the input " + std::to_string(was.size()) +
               ") is none of the other's that follow:\n" + shorter[i].substr(0, 600) + "\n";
    }
    return text;
  }

  // A file's normal form, made once for each content.
  const std::string& NormalForm(const std::string& file) { return tools_->NormalForm(file); }

  // Fails for every finding that is not known, and for every known one of
  // these operations and files that did not show.
  void Report(const std::vector<Finding>& findings, const std::vector<const SweepOperation*>& ops,
              const std::vector<std::string>& files) {
    std::set<const KnownFinding*> seen;
    std::string known;
    for (const Finding& f : findings) {
      const KnownFinding* entry = nullptr;
      for (const KnownFinding& k : kKnownFindings)
        if ((k.typeCode == kEveryOperation || k.typeCode == f.op->typeCode) && f.judgement == k.judgement &&
            (std::string(k.file) == "*" || f.file == k.file))
          entry = &k;
      const std::string head = "type code " + std::to_string(f.op->typeCode) + " " + Quoted(f.op->name) + " (" +
                               f.op->className + ") on " + f.file + ": " + f.judgement;
      if (entry) {
        seen.insert(entry);
        known += "  known: " + head + ": " + entry->finding + "\n";
        continue;
      }
      ADD_FAILURE() << head << "\n" << f.detail << "\nplughost printed:\n" << f.output.substr(0, 4000);
    }
    if (!known.empty()) std::cout << "Findings that are being mended elsewhere:\n" << known;
    for (const KnownFinding& k : kKnownFindings) {
      const bool ours = k.typeCode == kEveryOperation ||
                        std::any_of(ops.begin(), ops.end(),
                                    [&](const SweepOperation* op) { return op->typeCode == k.typeCode; });
      const bool fileSwept = std::string(k.file) == "*" ||
                             std::any_of(files.begin(), files.end(),
                                         [&](const std::string& f) { return fs::path(f).filename() == k.file; });
      if (ours && fileSwept && !seen.count(&k))
        ADD_FAILURE() << "the known finding of type code " << k.typeCode << " on " << k.file << " (" << k.judgement
                      << ": " << k.finding << ") no longer shows: take its entry out of kKnownFindings";
    }
    std::string unchanged;
    for (const auto& [code, names] : unchanged_)
      if (names.size() == files.size()) unchanged += " " + std::to_string(code);
    if (!unchanged.empty()) std::cout << "Actions that changed none of the files:" << unchanged << "\n";
  }

  std::unique_ptr<SweepTools> tools_;
  std::map<int32_t, std::set<std::string>> unchanged_;
  std::set<int32_t> changedSome_;  // the operations that changed a file
  std::map<std::string, std::vector<std::string>> contentObjects_;
};

TEST_P(PlugHostSweep, EveryOperationRunsUndoesAndRedoes) {
  const std::vector<const SweepOperation*> ops = ShardOperations();
  ASSERT_FALSE(ops.empty());
  const std::vector<std::string> files = SweepFiles();
  std::vector<Finding> findings;
  std::vector<SweptFile> swept;
  const std::map<const SweepOperation*, std::string> lists = WriteLists(ops);
  for (const std::string& file : files) {
    ASSERT_TRUE(fs::exists(file)) << file;
    swept.push_back(Prepare(file, ops, lists));
  }
  std::vector<OrderSample> samples;
  RunOn(swept, samples);
  // The checks' reports read in one run of pdftotext.
  std::vector<std::string> reports;
  for (const SweptFile& file : swept)
    for (const OperationRun& run : file.runs)
      if (run.op->kind == 3) reports.insert(reports.end(), {run.report1, run.report2});
  tools_->ReadTexts(reports);
  for (const SweptFile& file : swept)
    for (const OperationRun& run : file.runs) Judge(run, file, findings);
  for (const OrderSample& sample : samples) JudgeOrder(sample, findings);
  if (SweepsTheDefaultFiles(files)) JudgeIdle(ops, findings);
  Report(findings, ops, files);
}

INSTANTIATE_TEST_SUITE_P(Shards, PlugHostSweep, ::testing::Range(0, kShards));

// A PDF Profile of the current format with every setting key the plug-in
// names set to 1: every category and problem on, the limits 1, the reports
// errors, and fixes off (key 2000 on), so that two preflights of a document
// find the same. Each file is checked twice in one session; the two reports'
// result lines must be alike.
class PlugHostSweepProfile : public WinRootTest {};

TEST_F(PlugHostSweepProfile, EveryProfileItemReportsTheSameOnASecondPreflight) {
  std::string settings;
  for (int32_t key : SweepProfileKeys()) settings += "/" + std::to_string(key) + " (1) ";
  const std::string profile = Path("every-item.vqz");
  Write(profile, HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo 4 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 500] >>", "<< /JobProfile 5 0 R >>",
                                 "<< /Type /JobProfile /Creator /Dorvane /Version 2 /IDWithinDatabase 0 /Info 6 0 R "
                                 "/Data 7 0 R >>",
                                 "<< /Name (Every item) /Author (Tests) /LastChanged (D:20261214080000Z) >>",
                                 "<< " + settings + ">>"}));
  for (const std::string& input : SweepFiles()) {
    const std::string stem = fs::path(input).stem().string(), title = fs::path(input).filename().string();
    const std::string first = Path(stem + "-report1.pdf"), second = Path(stem + "-report2.pdf");
    const std::string front = "activate " + Quoted(title) + "\n";
    const std::string script = "open " + Quoted(input) + "\npreflight " + Quoted(profile) + "\nsave " + Quoted(first) +
                               "\n" + front + "preflight " + Quoted(profile) + "\nsave " + Quoted(second) + "\n" +
                               front + "close discard\n";
    Write(Path("script.txt"), script);
    int status = -1;
    const std::string out = ToolOutput("stdbuf -oL -eL '" DV_PLUGHOST "' --plugins '" DV_PLUGINS_DIR "' run '" +
                                           Path("script.txt") + "' 2>&1 </dev/null",
                                       &status);
    EXPECT_EQ(status, 0) << title << ": plughost printed:\n" << out;
    EXPECT_EQ(out.find("a plug-in procedure failed"), std::string::npos) << title << ":\n" << out;
    EXPECT_EQ(out.find("\nalert ("), std::string::npos) << title << ":\n" << out;
    const std::string lines = ResultLines(first);
    EXPECT_NE(lines.find("Errors & Warnings"), std::string::npos) << title << ":\n" << lines;
    // Every preflight also repairs Info dates written with the five-digit
    // year of the old two-digit year bug (one of its standard run items):
    // only the first preflight of such a file reports the repair.
    std::istringstream in(lines);
    std::string line, found;
    while (std::getline(in, line))
      if (line.find("Y2K problem") == std::string::npos) found += line + "\n";
    EXPECT_EQ(ResultLines(second), found) << title << ": the second preflight reports otherwise";
  }
}

}  // namespace
