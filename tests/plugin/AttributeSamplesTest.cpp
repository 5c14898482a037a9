// The attribute samples in their hidden document, through a host with the
// test plug-in loaded and an installed font, and the cached preferences'
// start-up with its option values on the colour-settings stack.
#include <gtest/gtest.h>

#include <filesystem>

#include "color/OptionValues.h"
#include "color/XAScratchStack.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/resources/XAFont.h"
#include "platform/host/HostApplication.h"
#include "plugin/services/AttributeSamples.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/PluginFolders.h"
#include "session/XARepositoryDocument.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"
#include "tests/support/AlertToolkit.h"

namespace fs = std::filesystem;

namespace {
// A test runs with a real host, the test plug-in and a sample file under a temporary root.
// StartHost can be called again after TearDown, while the root and the file in it stay, so one
// test can live through two hosts. The helpers store line art whose width equals its number, so
// the width that Applied reads back tells which sample was used.
class AttributeSamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path fonts = root.Path() / "win" / "Windows" / "Fonts";
    fs::create_directories(fonts);
    // The only font put into the folder, so the tests can name the one the default text gets. This
    // is kept out of StartHost because copy_file fails when the target already exists.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "DejaVuSans.ttf");
    StartHost();
  }
  // A host with the test plug-in and what the samples need started.
  void StartHost() {
    // The host comes first and goes last in TearDown, since everything started below it runs
    // inside it.
    host = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host).loaded);
    InitLocalization();
    StartCosUtilities();
    AttributeSamples::RegisterStrings();
    InitPrefsStores(GText("Dorvane"));
    file = root.Path() / "Dorvane 4 Preferences.pdf";
    GFile f;
    f.SetNativePath(GText(file.c_str()));
    // The samples find their file through this folder entry; AttributeSamplesHas asks the same
    // entry, so both work on one file.
    SetFolder(kAttributeSamplesFileKind, f);
    // A file that cannot be written is named in the standard alert.
    ASSERT_TRUE(alerts.Start());
  }
  void TearDown() override {
    alerts.Stop();
    // This also runs in tests that never called Init, and once more after a test's own Shutdown,
    // so Shutdown must accept both.
    CachedPrefs::Shutdown();
    XAFontHandleModule::Instance().Exit();
    StopCosUtilities();
    FreeLocalization();
    host.reset();
  }

  // The sample document opened afresh from its file, as at the next start.
  void Restart() {
    // Without the close, Prepare could go on with the open document, and a test would not show
    // what reached the file.
    AttributeSamples::CloseDocument();
    AttributeSamples::Prepare();
  }
  // The caller owns the path and must release it.
  static PDEPath PathWithWidth(double width, ASUns32 paintOp) {
    PDEPath path = PDEPathCreate();
    PDEGraphicState state;
    PDEDefaultGState(&state, sizeof state);
    // Of the default state only the line width is marked as set.
    state.wasSetFlags = kPDELineWidthWasSet;
    state.lineWidth = DoubleToFixed(width);
    PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
    PDEPathSetPaintOp(path, paintOp);
    return path;
  }
  // The line width and paint operator a new path takes from the samples.
  static std::pair<double, ASUns32> Applied() {
    PDEPath path = PDEPathCreate();
    AttributeSamples::ApplyLineArt(path);
    PDEGraphicState state;
    PDEElementGetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
    const ASUns32 op = PDEPathGetPaintOp(path);
    // The state was copied out and the operator read, so the path can go before the result is
    // returned.
    PDERelease(reinterpret_cast<PDEElement>(path));
    return {FixedToDouble(state.lineWidth), op};
  }
  // Stores line-art samples with widths 2, 3, ... up to number n.
  static void GrabLineArt(int32_t upTo) {
    // Starts behind the newest number and relies on StoreLineArt giving out the next one each
    // time. After Prepare the counter is 1, so GrabLineArt(4) stores 2, 3 and 4; if the counter is
    // already at upTo, nothing is stored.
    for (int32_t n = AttributeSamples::GetCounters().lineArt + 1; n <= upTo; ++n) {
      PDEPath path = PathWithWidth(n, kPDEFill);
      AttributeSamples::StoreLineArt(path);
      // Only this function's own reference goes; the stored sample stays.
      PDERelease(reinterpret_cast<PDEElement>(path));
    }
  }
  static bool AttributeSamplesHas(const GBytes& name) {
    AttributeSamples::CloseDocument();  // read what the file holds
    GFile f = GetFolder(kAttributeSamplesFileKind);
    // A second document on the same file. The tests here pass true as the second argument where
    // they only look, and false where they store or remove.
    XARepositoryDocument doc(f, true, false);
    return doc.HasElement(name);
  }

  // Declared before the host and the alerts, so it is destroyed after them and the folder outlasts
  // everything that uses it.
  CosTestRoot root;
  std::unique_ptr<Host> host;
  AlertToolkit alerts;
  fs::path file;
};
}  // namespace

TEST_F(AttributeSamplesTest, FirstStartMakesTheDefaultSamplesInANewFile) {
  ASSERT_FALSE(fs::exists(file));
  AttributeSamples::Prepare();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(AttributeSamples::GetCounters().lineArt, 1);
  EXPECT_EQ(AttributeSamples::GetCounters().text, 1);
  EXPECT_STREQ(AttributeSamples::LineArtName(1).CStr(), "LineArt1");
  // The names are built from the number alone; no text sample 12 exists here.
  EXPECT_STREQ(AttributeSamples::TextName(12).CStr(), "TextRun12");
  Restart();  // read back from the file

  const auto [width, op] = Applied();
  EXPECT_EQ(width, 1.0);
  EXPECT_EQ(op, kPDEStroke);
  XARepositoryDocument doc(GetFolder(kAttributeSamplesFileKind), true, false);
  PDEElement path = doc.FindElement(GBytes("LineArt1"));
  ASSERT_NE(path, nullptr);
  ASInt32 data[32] = {};
  const ASUns32 bytes = PDEPathGetData(reinterpret_cast<PDEPath>(path), data, sizeof data);
  // The size is in bytes: one operator and four numbers, the rectangle's x, y, width and height.
  // Entries 3 and 4 are therefore the 100 by 100 size.
  ASSERT_EQ(bytes, 5 * sizeof(ASInt32));
  EXPECT_EQ(data[0], kPDERect);
  EXPECT_EQ(data[3], 100 * fixedOne);
  EXPECT_EQ(data[4], 100 * fixedOne);
  PDERelease(path);

  PDEText text = AttributeSamples::FetchText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(PDETextGetNumRuns(text), 1);
  ASFixedMatrix m;
  PDETextGetTextMatrix(text, kPDETextRun, 0, &m);
  // The text's size is in the matrix: a and d scale it by 12.
  EXPECT_EQ(m.a, 12 * fixedOne);
  EXPECT_EQ(m.d, 12 * fixedOne);
  XAFont font(PDETextGetFont(text, kPDETextRun, 0));
  GText name;
  font.GetName(name);
  EXPECT_EQ(name, GText("DejaVuSans"));  // no Arial here: the first system font
  EXPECT_EQ(PDETextGetNumChars(text), 1);
  // FetchText hands over a reference, so each caller releases the text.
  PDERelease(reinterpret_cast<PDEElement>(text));
}

TEST_F(AttributeSamplesTest, NewFilledPathsTakeTheLineArtSamplesLook) {
  AttributeSamples::Prepare();
  // Both values must give the same path: the sample decides on the operator, and asking for an
  // unstroked rectangle still gives a stroked one.
  for (bool stroked : {true, false}) {
    PDEPath r = CreateRectanglePath(10 * fixedOne, 20 * fixedOne, 30 * fixedOne, 40 * fixedOne, stroked);
    PDEGraphicState s;
    PDEElementGetGState(reinterpret_cast<PDEElement>(r), &s, sizeof s);
    EXPECT_EQ(s.lineWidth, fixedOne) << stroked;
    EXPECT_NE(s.wasSetFlags & kPDELineWidthWasSet, 0u) << stroked;
    EXPECT_EQ(PDEPathGetPaintOp(r), kPDEStroke) << stroked;
    PDERelease(reinterpret_cast<PDEElement>(r));
  }
  GrabLineArt(2);  // the newest sample: a filled path of width 2
  PDEPath r = CreateRectanglePath(0, 0, fixedOne, fixedOne, false);
  PDEGraphicState s;
  PDEElementGetGState(reinterpret_cast<PDEElement>(r), &s, sizeof s);
  EXPECT_EQ(s.lineWidth, 2 * fixedOne);
  // Again the sample's operator, now a fill, because the newest sample has replaced the default
  // look.
  EXPECT_EQ(PDEPathGetPaintOp(r), kPDEFill);
  PDERelease(reinterpret_cast<PDEElement>(r));
}

TEST_F(AttributeSamplesTest, StartUpFoldsTheNewestOfAnUnbrokenRunToNumberOne) {
  AttributeSamples::Prepare();
  // Samples 1 to 4 now have widths 1 to 4. Preparing again moves number 4 to number 1 and removes
  // the rest, so the counter falls to 1 while the width stays 4.
  GrabLineArt(4);
  EXPECT_EQ(Applied().first, 4.0);
  Restart();
  EXPECT_EQ(AttributeSamples::GetCounters().lineArt, 1);
  const auto [width, op] = Applied();
  EXPECT_EQ(width, 4.0);
  EXPECT_EQ(op, kPDEFill);
  for (int32_t n = 2; n <= 4; ++n) EXPECT_FALSE(AttributeSamplesHas(AttributeSamples::LineArtName(n))) << n;
}

TEST_F(AttributeSamplesTest, AGapInTheNumbersStopsTheFold) {
  AttributeSamples::Prepare();
  GrabLineArt(3);
  // Sample 2 goes, so the run stops at 1 and sample 3 stays where it is.
  {
    XARepositoryDocument doc(GetFolder(kAttributeSamplesFileKind), false, false);
    // The samples' own document is closed before the removal, so no open copy still holds sample
    // 2. The block then ends this document before Restart reads the file.
    AttributeSamples::CloseDocument();
    doc.RemoveElement(AttributeSamples::LineArtName(2));
  }
  Restart();
  // The numbers are followed from 1 upwards and 2 is missing, so sample 1 counts as the newest,
  // although 3 is still in the file.
  EXPECT_EQ(Applied().first, 1.0);
  EXPECT_TRUE(AttributeSamplesHas(AttributeSamples::LineArtName(3)));
}

TEST_F(AttributeSamplesTest, CancelRemovesTheGrabbedSamplesAndOkKeepsThem) {
  AttributeSamples::Prepare();
  // Marks the point RemoveStored(false) goes back to: samples 2 and 3 are stored after it and
  // removed, sample 1 is older and stays.
  CachedPrefs::ResetCounters();
  GrabLineArt(3);
  AttributeSamples::RemoveStored(false);
  EXPECT_EQ(AttributeSamples::GetCounters().lineArt, 1);
  EXPECT_EQ(Applied().first, 1.0);
  EXPECT_FALSE(AttributeSamplesHas(AttributeSamples::LineArtName(2)));
  EXPECT_FALSE(AttributeSamplesHas(AttributeSamples::LineArtName(3)));

  // A new mark is set before the second round, which stores 2 and 3 again under the numbers set
  // free by the first.
  CachedPrefs::ResetCounters();
  GrabLineArt(3);
  AttributeSamples::RemoveStored(true);
  EXPECT_EQ(AttributeSamples::GetCounters().lineArt, 3);
  const auto [width, op] = Applied();
  EXPECT_EQ(width, 3.0);
  EXPECT_EQ(op, kPDEFill);
}

TEST_F(AttributeSamplesTest, StoringTextTakesTheRunsLookAndOnlyTheLinearPartOfItsMatrices) {
  AttributeSamples::Prepare();
  PDEText sample = AttributeSamples::FetchText();
  ASSERT_NE(sample, nullptr);
  // The font is borrowed from the sample, so the sample is released only after the run has been
  // added with it.
  PDEFont font = PDETextGetFont(sample, kPDETextRun, 0);
  // A run with its own size, colour and placement.
  PDEText text = PDETextCreate();
  PDEGraphicState state;
  PDEDefaultGState(&state, sizeof state);
  state.lineWidth = 3 * fixedOne;
  PDETextState textState;
  textState.fontSize = fixedOne;
  textState.charSpacing = 2 * fixedOne;
  // In order a, b, c, d, h and v: a scale of 20, a slant of 5 in c, and a move to 300, 400. The
  // first four must reach the sample and the move must not.
  const ASFixedMatrix matrix{20 * fixedOne, 0, 5 * fixedOne, 20 * fixedOne, 300 * fixedOne, 400 * fixedOne};
  const ASUns8 codes[] = {'B', 'C'};
  PDETextAdd(text, kPDETextRun, 0, codes, 2, font, &state, sizeof state, &textState, sizeof textState, &matrix,
             &matrix);
  PDERelease(reinterpret_cast<PDEElement>(sample));

  CachedPrefs::ResetCounters();
  AttributeSamples::StoreText(text, 0);
  PDERelease(reinterpret_cast<PDEElement>(text));
  EXPECT_EQ(AttributeSamples::GetCounters().text, 2);
  PDEText stored = AttributeSamples::FetchText();
  ASSERT_NE(stored, nullptr);
  ASFixedMatrix m;
  PDETextGetTextMatrix(stored, kPDETextRun, 0, &m);
  EXPECT_EQ(m.a, 20 * fixedOne);
  EXPECT_EQ(m.c, 5 * fixedOne);
  EXPECT_EQ(m.h, 0);  // the sample's own translation
  EXPECT_EQ(m.v, 0);
  PDETextState storedState;
  PDETextGetTextState(stored, kPDETextRun, 0, &storedState, sizeof storedState);
  EXPECT_EQ(storedState.charSpacing, 2 * fixedOne);
  PDEGraphicState storedGState;
  PDETextGetGState(stored, kPDETextRun, 0, &storedGState, sizeof storedGState);
  EXPECT_EQ(storedGState.lineWidth, 3 * fixedOne);
  EXPECT_FALSE(XAFont(PDETextGetFont(stored, kPDETextRun, 0)).IsEmbedded());
  PDERelease(reinterpret_cast<PDEElement>(stored));

  AttributeSamples::RemoveStored(false);
  EXPECT_EQ(AttributeSamples::GetCounters().text, 1);
  EXPECT_FALSE(AttributeSamplesHas(AttributeSamples::TextName(2)));
}

TEST_F(AttributeSamplesTest, CachedStartUpPushesOptionValuesThatFollowTheColourManagementSwitch) {
  // The option values are read from the preference store, so these must be written before Init.
  auto put = [](int32_t key, const char* value) {
    GPrefs::Set(kUserPrefsStore, GBytes("CachedPrefs"), key, GText(value));
  };
  put(1100, "0");
  put(1101, "gray.icc");
  put(1104, "monitor.icc");
  put(1105, "");
  put(1106, "(Default)");
  // Init puts one entry on the stack and Shutdown takes it off again; the count must come back to
  // this number.
  const int before = XAScratchStack::Instance().Count();
  CachedPrefs::Init();
  ASSERT_NE(CachedPrefs::gOptionValues, nullptr);
  EXPECT_EQ(XAScratchStack::Instance().Count(), before + 1);
  EXPECT_TRUE(fs::exists(file));  // the samples were prepared
  // The reference stays good across SetBool, which changes the values in place. It must not be
  // used after Shutdown, which clears the pointer.
  const OptionValues& values = *CachedPrefs::gOptionValues;
  for (int32_t f = 0; f < 4; ++f) {
    // With key 1100 at 0, no family has a state, although profiles are named in the other keys.
    EXPECT_EQ(values.GetSourceState(f), kOptionStateNone) << f;
    EXPECT_EQ(values.GetDestinationState(f), kOptionStateNone) << f;
  }
  EXPECT_FALSE(CachedPrefs::GetFlag());

  CachedPrefs::SetBool(true);
  // The switch is written back to the store as text, not only kept in memory.
  EXPECT_EQ(GPrefs::GetFromStore(kUserPrefsStore, GBytes("CachedPrefs"), 1100), GText("1"));
  // Gray has a named source in key 1101 and RGB a named destination in 1104, so these are
  // explicit; the others checked here fall back to the default.
  EXPECT_EQ(values.GetSourceState(kOptionFamilyGray), kOptionStateExplicit);
  EXPECT_EQ(values.GetDestinationState(kOptionFamilyRGB), kOptionStateExplicit);
  EXPECT_EQ(values.GetSourceState(kOptionFamilyCMYK), kOptionStateDefault);
  EXPECT_EQ(values.GetDestinationState(kOptionFamilyCMYK), kOptionStateDefault);
  EXPECT_EQ(values.GetSourceState(kOptionFamilyLab), kOptionStateDefault);
  GText name;
  XAScratchStack::Instance().GetSourceProfile(1, name);  // DeviceGray
  EXPECT_EQ(name, GText("gray.icc"));
  XAScratchStack::Instance().GetTargetProfile(2, name);  // DeviceRGB
  EXPECT_EQ(name, GText("monitor.icc"));

  // A profile set to None while colour management is on keeps no name.
  CachedPrefs::SetText1101(GText("(None)"));
  // Switching on again works the states out afresh from the changed text. "(None)" gives gray the
  // default state, not the one that stands for switched off.
  CachedPrefs::SetBool(true);
  EXPECT_EQ(values.GetSourceState(kOptionFamilyGray), kOptionStateDefault);

  CachedPrefs::SetBool(false);
  EXPECT_EQ(values.GetDestinationState(kOptionFamilyRGB), kOptionStateNone);

  CachedPrefs::Shutdown();
  EXPECT_EQ(CachedPrefs::gOptionValues, nullptr);
  EXPECT_EQ(XAScratchStack::Instance().Count(), before);
}

TEST_F(AttributeSamplesTest, ALaterHostInTheSameProcessOpensTheSamplesAgain) {
  // Under the first host the sample atoms come after many others...
  for (int i = 0; i < 50; ++i) ASAtomFromString(("Earlier " + std::to_string(i)).c_str());
  AttributeSamples::Prepare();
  ASSERT_EQ(Applied().first, 1.0);
  // ...everything stops, and the new host, with its own atom table, has
  // never made those numbers, as a second run of the plug-in in one process.
  TearDown();
  StartHost();
  EXPECT_NO_THROW(AttributeSamples::Prepare());
  // The root was kept, so the second host finds the file of the first.
  EXPECT_TRUE(AttributeSamplesHas(AttributeSamples::LineArtName(1)));
  EXPECT_EQ(Applied().first, 1.0);
}

TEST_F(AttributeSamplesTest, AFileThatCannotBeWrittenIsNamedAndTheSamplesStayInMemory) {
  // A folder where the file should be: the host cannot write it.
  const fs::path blocked = root.Path() / "blocked.pdf";
  fs::create_directories(blocked);
  GFile f;
  f.SetNativePath(GText(blocked.c_str()));
  // It cannot be read either: the user agrees to replace it.
  host->App().Alerts().ScriptAnswer("Yes");
  XARepositoryDocument doc(f, false, true);
  PDEPath path = PathWithWidth(4, kPDEStroke);
  // Counted after the opening, so its question is not mistaken for the alert that Save must add.
  const size_t before = host->App().Alerts().Shown().size();
  doc.StoreElement(GBytes("Kept"), reinterpret_cast<PDEElement>(path));
  PDERelease(reinterpret_cast<PDEElement>(path));
  // A failed save is reported by the alert and not by an exception. The element stays in the
  // document, and the folder is not replaced.
  EXPECT_NO_THROW(doc.Save());
  const auto& shown = host->App().Alerts().Shown();
  ASSERT_EQ(shown.size(), before + 1);
  EXPECT_NE(shown.back().text.find("Could not open file for writing: " + blocked.string()), std::string::npos)
      << shown.back().text;
  EXPECT_TRUE(doc.HasElement(GBytes("Kept")));
  EXPECT_TRUE(fs::is_directory(blocked));
}
