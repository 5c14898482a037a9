// The colour repository dialogs played through the modal driver over a
// repository file: the family masks and the byte order of the names,
// removing colours (the selection, the preview, the file), Cancel and OK
// without a row, the double click, saving under a new or an existing name,
// a damaged or missing repository file, scripted answers as the host
// program gives them; and the Select Spot Color editor and the colour
// editor picking from the repository with their masks.
#include "binding/CosCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XASubPath.h"
#include "panels/UIColorEditor.h"
#include "tests/panels/ColorPickersFixture.h"

namespace action_test {
namespace {

class RepositoryColorDialogsTest : public ColorPickersTest {
 protected:
  bool Pick(XAColor& color, GText& name, int32_t mask, Plays& plays) {
    UIModalDialog::SetDriver(&Drive, &plays);
    const bool picked = PickRepositoryColor(color, name, mask);
    UIModalDialog::SetDriver(nullptr, nullptr);
    return picked;
  }
  bool Save(const XAColor& color, Plays& plays) {
    UIModalDialog::SetDriver(&Drive, &plays);
    const bool saved = SaveColorToRepository(color);
    UIModalDialog::SetDriver(nullptr, nullptr);
    return saved;
  }
  // The rows a run of the load dialog shows; the run is cancelled.
  std::vector<std::string> RowsFor(int32_t mask) {
    std::vector<std::string> rows;
    Plays plays;
    plays.load = [&](LoadColorDialog& d) {
      rows = Rows(d, LoadColorDialog::kList);
      return Press(d, LoadColorDialog::kCancel);
    };
    XAColor color;
    GText name;
    EXPECT_FALSE(Pick(color, name, mask, plays));
    return rows;
  }
  // The names the repository file holds, read by a handle of its own.
  static std::vector<std::string> StoredNames() {
    RepositoryColors stored(GetFolder(kColorRepositoryKind), true);
    GBytesArray names;
    stored.ListNames(names);
    std::vector<std::string> out;
    for (const GBytes& name : names) out.push_back(name.CStr() ? name.CStr() : "");
    return out;
  }
  static XAColor StoredColor(const char* name) {
    RepositoryColors stored(GetFolder(kColorRepositoryKind), true);
    XAColor color(-1.0);
    stored.GetColor(GBytes(name), color);
    return color;
  }
  static XAColor PreviewOf(LoadColorDialog& d) {
    auto* field = dynamic_cast<ColorField*>(d.GetControl(LoadColorDialog::kPreview));
    return field != nullptr && !field->IsNoColor() ? field->GetColor() : XAColor(-1.0);
  }
  static std::string Utf8(const GText& text) { return EditorUtf8(text); }
  size_t AlertCount() const { return host_->App().Alerts().Shown().size(); }

  // A shading pattern from black to white.
  static XAColor Pattern() {
    CosDoc cos = GetScratchCosDoc();
    auto name = [&](const char* n) { return CosNewName(cos, false, ASAtomFromString(n)); };
    auto put = [](CosObj dict, const char* key, CosObj value) { CosDictPut(dict, ASAtomFromString(key), value); };
    auto numbers = [&](std::initializer_list<ASInt32> values) {
      CosObj array = CosNewArray(cos, false, static_cast<ASInt32>(values.size()));
      ASInt32 i = 0;
      for (ASInt32 v : values) CosArrayPut(array, i++, CosNewInteger(cos, false, v));
      return array;
    };
    CosObj function = CosNewDict(cos, false, 5);
    put(function, "FunctionType", CosNewInteger(cos, false, 2));
    put(function, "Domain", numbers({0, 1}));
    put(function, "C0", numbers({0}));
    put(function, "C1", numbers({1}));
    put(function, "N", CosNewInteger(cos, false, 1));
    CosObj shading = CosNewDict(cos, false, 4);
    put(shading, "ShadingType", CosNewInteger(cos, false, 2));
    put(shading, "ColorSpace", name("DeviceGray"));
    put(shading, "Coords", numbers({0, 0, 100, 0}));
    put(shading, "Function", function);
    CosObj pattern = CosNewDict(cos, true, 2);
    put(pattern, "PatternType", CosNewInteger(cos, false, 2));
    put(pattern, "Shading", shading);
    CosObj space = name("Pattern");
    XAColorSpec spec;
    spec.space = PDEColorSpaceCreateFromCosObj(&space);
    spec.pattern = PDEPatternCreate(pattern);
    XAColor color(-1.0);
    color.InitFrom(spec);
    PDERelease(reinterpret_cast<PDEObject>(spec.space));
    PDERelease(reinterpret_cast<PDEObject>(spec.pattern));
    return color;
  }
};

TEST_F(RepositoryColorDialogsTest, TheMaskListsItsFamiliesAndNamesSortByTheirBytes) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  const XAColor lab = LabColor(50, 20, -30), pattern = Pattern();
  ASSERT_EQ(lab.GetFamily(), kColorFamilyLab);
  ASSERT_EQ(pattern.GetFamily(), kColorFamilyPattern);
  WriteRepository({{"apple cmyk", XAColor(0.1, 0.2, 0.3, 0.4)}, {"Zebra gray", XAColor(0.5)},
                   {"lab", lab}, {"Pattern", pattern}, {"Spot", Separation("Spot", 0, 1, 0, 0)},
                   {"RGB", XAColor(1.0, 0.0, 0.0)}});
  struct Case {
    int32_t mask;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {kSpotColorsMask, {"Spot"}},
      {kDeviceAndICCColorsMask, {"RGB", "Spot", "Zebra gray", "apple cmyk"}},
      {kAllColorsMask, {"Pattern", "RGB", "Spot", "Zebra gray", "apple cmyk", "lab"}},
      {4, {"apple cmyk"}},  // DeviceCMYK alone
      {0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsFor(c.mask), c.rows) << c.mask;
}

TEST_F(RepositoryColorDialogsTest, SpotColoursOfARepositoryOfCMYKColoursAreNone) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  WriteRepository({{"one", XAColor(0.1, 0.2, 0.3, 0.4)}, {"two", XAColor(0, 0, 0, 1)}});
  std::vector<std::string> rows{"unread"};
  bool removeEnabled = true, previewEmpty = false;
  Plays plays;
  plays.load = [&](LoadColorDialog& d) {
    rows = Rows(d, LoadColorDialog::kList);
    removeEnabled = d.IsControlEnabled(LoadColorDialog::kRemoveButton);
    previewEmpty = !PreviewOf(d).IsValid();
    return Press(d, LoadColorDialog::kOK);
  };
  XAColor color(0.3);
  GText name("before");
  EXPECT_FALSE(Pick(color, name, kSpotColorsMask, plays));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(removeEnabled);
  EXPECT_TRUE(previewEmpty);
  EXPECT_EQ(Utf8(name), "before");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(RepositoryColorDialogsTest, RemovingKeepsTheSelectionInTheListAndStaysAfterCancel) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  const XAColor a(0.2), b(0.0, 0.5, 1.0), c(0.1, 0.2, 0.3, 0.4);
  WriteRepository({{"C", c}, {"A", a}, {"B", b}});
  struct Step {
    std::vector<std::string> rows;
    int32_t selected;
    int32_t listValue;
    XAColor shown;  // invalid: no colour
    bool removeEnabled;
  };
  std::vector<Step> steps;
  XAColor previewOfB(-1.0);
  Plays plays;
  plays.load = [&](LoadColorDialog& d) {
    auto record = [&] {
      steps.push_back({Rows(d, LoadColorDialog::kList), d.GetSelectedIndex(), d.GetControlValue(LoadColorDialog::kList),
                       PreviewOf(d), d.IsControlEnabled(LoadColorDialog::kRemoveButton)});
    };
    EXPECT_TRUE(ChooseRow(d, LoadColorDialog::kList, "B"));
    previewOfB = PreviewOf(d);
    // The middle row: its place shows the next colour.
    Press(d, LoadColorDialog::kRemoveButton);
    record();
    // The last row: the selection moves back one row.
    Press(d, LoadColorDialog::kRemoveButton);
    record();
    // The only row: nothing is left to select.
    Press(d, LoadColorDialog::kRemoveButton);
    record();
    return Press(d, LoadColorDialog::kCancel);
  };
  XAColor color(0.3);
  GText name("before");
  EXPECT_FALSE(Pick(color, name, kAllColorsMask, plays));
  EXPECT_TRUE(previewOfB.Equals(b));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].rows, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(steps[0].selected, 1);
  EXPECT_EQ(steps[0].listValue, 1);
  EXPECT_TRUE(steps[0].shown.Equals(c));
  EXPECT_TRUE(steps[0].removeEnabled);
  EXPECT_EQ(steps[1].rows, (std::vector<std::string>{"A"}));
  EXPECT_EQ(steps[1].selected, 0);
  EXPECT_EQ(steps[1].listValue, 0);
  EXPECT_TRUE(steps[1].shown.Equals(a));
  EXPECT_TRUE(steps[1].removeEnabled);
  EXPECT_TRUE(steps[2].rows.empty());
  EXPECT_EQ(steps[2].selected, -1);
  EXPECT_EQ(steps[2].listValue, -1);
  EXPECT_FALSE(steps[2].shown.IsValid());
  EXPECT_FALSE(steps[2].removeEnabled);
  // Cancelled: the caller's values stay, the colours stay removed.
  EXPECT_NEAR(color.GetComponent(0), 0.3, 1e-4);
  EXPECT_EQ(Utf8(name), "before");
  EXPECT_TRUE(StoredNames().empty());
}

TEST_F(RepositoryColorDialogsTest, CancelAndOKWithoutARowChangeNothing) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  WriteRepository({{"Ink Blue", Separation("Ink Blue", 1, 0.5, 0, 0)}, {"Gray", XAColor(0.25)}});
  for (const bool cancel : {true, false}) {
    Plays plays;
    plays.load = [&](LoadColorDialog& d) {
      if (!cancel) return Press(d, LoadColorDialog::kOK);
      EXPECT_TRUE(ChooseRow(d, LoadColorDialog::kList, "Ink Blue"));
      return Press(d, LoadColorDialog::kCancel);
    };
    XAColor color(0.3);
    GText name("before");
    EXPECT_FALSE(Pick(color, name, kAllColorsMask, plays)) << cancel;
    EXPECT_EQ(color.GetFamily(), kColorFamilyDeviceGray) << cancel;
    EXPECT_NEAR(color.GetComponent(0), 0.3, 1e-4) << cancel;
    EXPECT_EQ(Utf8(name), "before") << cancel;
  }
  EXPECT_EQ(StoredNames().size(), 2u);
}

TEST_F(RepositoryColorDialogsTest, ADoubleClickConfirmsTheRowWithItsColourAndName) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  WriteRepository({{"Ink Blue", Separation("Ink Blue", 1, 0.5, 0, 0)}, {"Gray", XAColor(0.25)}});
  std::string title;
  Plays plays;
  plays.load = [&](LoadColorDialog& d) {
    title = EditorUtf8(d.GetRootView()->GetText());
    EXPECT_TRUE(ChooseRow(d, LoadColorDialog::kList, "Ink Blue"));
    dynamic_cast<ListBox*>(d.GetControl(LoadColorDialog::kList))->DoubleClick();
    return d.GetEndingButton();
  };
  XAColor color(0.3);
  GText name;
  ASSERT_TRUE(Pick(color, name, kAllColorsMask, plays));
  EXPECT_EQ(title, "Load Color from Repository");
  EXPECT_EQ(Utf8(name), "Ink Blue");
  EXPECT_EQ(Name(color), "Ink Blue");
  EXPECT_DOUBLE_EQ(color.GetComponent(0), 0.5);  // the stored tint
}

TEST_F(RepositoryColorDialogsTest, SavingUnderAnExistingNameReplacesTheColour) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  WriteRepository({{"Brand", XAColor(0.1, 0.2, 0.3, 0.4)}, {"Other", XAColor(0.5)}});
  std::string title;
  Plays plays;
  plays.name = [&](UIModalDialog& d) {
    title = EditorUtf8(d.GetRootView()->GetText());
    Type(d, kSaveColorNameField, "Brand");
    return Press(d, kSaveColorOK);
  };
  const XAColor rgb(0.0, 0.5, 1.0);
  ASSERT_TRUE(Save(rgb, plays));
  EXPECT_EQ(title, "Save Color into Repository");
  // One colour of the name, the new one; the other colour is kept.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Other", "Brand"}));
  EXPECT_TRUE(StoredColor("Brand").Equals(rgb));
  // As stored: a filled 100 x 100 rectangle at the origin.
  {
    XARepositoryDocument stored(GetFolder(kColorRepositoryKind), true, false);
    PDEElement element = stored.FindElement(GBytes("Brand"));
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(PDEObjectGetType(reinterpret_cast<PDEObject>(element)), kPDEPath);
    PDEPath path = reinterpret_cast<PDEPath>(element);
    EXPECT_EQ(PDEPathGetPaintOp(path), kPDEFill);
    ASInt32 data[8] = {};
    ASSERT_EQ(PDEPathGetData(path, data, sizeof data), 5 * sizeof(ASInt32));
    const ASInt32 rect[5] = {kPDERect, 0, 0, 100 * fixedOne, 100 * fixedOne};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(data[i], rect[i]) << i;
    PDERelease(reinterpret_cast<PDEObject>(element));
  }

  // Loading the name gives the new colour.
  plays.load = [&](LoadColorDialog& d) {
    EXPECT_TRUE(ChooseRow(d, LoadColorDialog::kList, "Brand"));
    return Press(d, LoadColorDialog::kOK);
  };
  XAColor color;
  GText name;
  ASSERT_TRUE(Pick(color, name, kAllColorsMask, plays));
  EXPECT_EQ(color.GetFamily(), kColorFamilyDeviceRGB);
  EXPECT_TRUE(color.Equals(rgb));
  EXPECT_EQ(Utf8(name), "Brand");
}

TEST_F(RepositoryColorDialogsTest, TheNameMayBeBlanksButNotEmpty) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  bool okAtStart = true, okWithBlanks = false, okEmptied = true;
  int32_t endingWhileEmpty = -1;
  Plays plays;
  plays.name = [&](UIModalDialog& d) {
    okAtStart = d.IsControlEnabled(kSaveColorOK);
    Type(d, kSaveColorNameField, "  ");
    okWithBlanks = d.IsControlEnabled(kSaveColorOK);
    // Emptied, as when the user deletes the blanks.
    d.GetControl(kSaveColorNameField)->SetTextFrom(GText(""));
    d.Fire(kSaveColorNameField);
    okEmptied = d.IsControlEnabled(kSaveColorOK);
    // The default button's message with the field empty confirms nothing.
    d.ListenToMessage(kSaveColorOK, nullptr);
    endingWhileEmpty = d.GetEndingButton();
    Type(d, kSaveColorNameField, "  ");
    return Press(d, kSaveColorOK);
  };
  ASSERT_TRUE(Save(XAColor(0.75), plays));
  EXPECT_FALSE(okAtStart);
  EXPECT_TRUE(okWithBlanks);
  EXPECT_FALSE(okEmptied);
  EXPECT_EQ(endingWhileEmpty, 0);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"  "}));
  EXPECT_NEAR(StoredColor("  ").GetComponent(0), 0.75, 1e-4);

  // Cancelled, nothing is stored and the name stays as it was.
  plays.name = [&](UIModalDialog& d) {
    Type(d, kSaveColorNameField, "never");
    return Press(d, kSaveColorCancel);
  };
  EXPECT_FALSE(Save(XAColor(0.1), plays));
  EXPECT_EQ(StoredNames().size(), 1u);
  GText name("kept");
  UIModalDialog::SetDriver(&Drive, &plays);
  EXPECT_FALSE(AskRepositoryColorName(name));
  UIModalDialog::SetDriver(nullptr, nullptr);
  EXPECT_EQ(Utf8(name), "kept");
}

// A damaged file is told and left as it is; each later use tries the file
// again, and a colour that cannot be written is not claimed stored.
TEST_F(RepositoryColorDialogsTest, ADamagedFileIsToldAndLeftAsItIsAndNoColourIsClaimedStored) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  const std::filesystem::path file = prefs_ / "Dorvane 4 Color Repository.pdf";
  const std::string damaged = "%PDF-1.4\nthis is not a PDF body\n";
  WriteFile(file, damaged);
  const size_t before = AlertCount();
  EXPECT_TRUE(RowsFor(kAllColorsMask).empty());
  ASSERT_EQ(AlertCount(), before + 1);
  EXPECT_NE(host_->App().Alerts().Shown().back().text.find("Could not read data from file"), std::string::npos);
  // The next use opens the file again, and tells again that it cannot.
  EXPECT_TRUE(RowsFor(kSpotColorsMask).empty());
  ASSERT_EQ(AlertCount(), before + 2);
  EXPECT_NE(host_->App().Alerts().Shown().back().text.find("Could not read data from file"), std::string::npos);
  // Saving tells that the colour could not be written, and answers so.
  Plays plays;
  plays.name = [&](UIModalDialog& d) {
    Type(d, kSaveColorNameField, "Fresh");
    return Press(d, kSaveColorOK);
  };
  EXPECT_FALSE(Save(XAColor(0.5), plays));
  EXPECT_NE(host_->App().Alerts().Shown().back().text.find("Dorvane 4 Color Repository.pdf"), std::string::npos);
  EXPECT_TRUE(RowsFor(kAllColorsMask).empty());
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

// Without a place for the file the failure is told; a colour saved then is
// refused and told, and once the folder is there the next use opens the
// file and stores in it.
TEST_F(RepositoryColorDialogsTest, WithoutAFileSavingFailsUntilTheFileCanBeMade) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  const std::filesystem::path missing = prefs_ / "no such folder" / "Dorvane 4 Color Repository.pdf";
  SetFolder(kColorRepositoryKind, FileAt(missing));
  const size_t before = AlertCount();
  EXPECT_TRUE(RowsFor(kAllColorsMask).empty());
  ASSERT_EQ(AlertCount(), before + 1);
  EXPECT_NE(host_->App().Alerts().Shown().back().text.find("Could not read data from file"), std::string::npos);
  Plays plays;
  plays.name = [&](UIModalDialog& d) {
    Type(d, kSaveColorNameField, "Fresh");
    return Press(d, kSaveColorOK);
  };
  const size_t beforeSave = AlertCount();
  EXPECT_FALSE(Save(XAColor(0.5), plays));
  EXPECT_GT(AlertCount(), beforeSave);
  EXPECT_TRUE(RowsFor(kAllColorsMask).empty());
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));

  std::filesystem::create_directories(missing.parent_path());
  const size_t beforeRetry = AlertCount();
  EXPECT_TRUE(Save(XAColor(0.5), plays));
  EXPECT_EQ(AlertCount(), beforeRetry);
  EXPECT_EQ(RowsFor(kAllColorsMask), (std::vector<std::string>{"Fresh"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Fresh"}));
}

// The colour picker and the repository dialogs work on one handle: a
// colour the picker removed does not come back when the dialogs store
// another, and the other way round.
TEST_F(RepositoryColorDialogsTest, PickerAndDialogsKeepEachOthersChanges) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  WriteRepository({{"a", XAColor(0.5)}, {"b", XAColor(1.0, 0.0, 0.0)}});
  // The dialogs open the handle first.
  EXPECT_EQ(RowsFor(kAllColorsMask), (std::vector<std::string>{"a", "b"}));
  Plays plays;
  plays.colorPicker = [&](ColorPickerDialog& d) {
    EXPECT_TRUE(ChooseRow(d, ColorPickerDialog::kList, "a"));
    Press(d, ColorPickerDialog::kRemoveButton);
    return Press(d, ColorPickerDialog::kCancel);
  };
  XAColor color(0.3);
  EXPECT_FALSE(RunColorPicker(1, color, plays));
  plays.name = [&](UIModalDialog& d) {
    Type(d, kSaveColorNameField, "c");
    return Press(d, kSaveColorOK);
  };
  EXPECT_TRUE(Save(XAColor(0.25), plays));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"b", "c"}));
  // And the picker lists what the dialogs stored.
  std::vector<std::string> rows;
  plays.colorPicker = [&](ColorPickerDialog& d) {
    rows = Rows(d, ColorPickerDialog::kList);
    return Press(d, ColorPickerDialog::kCancel);
  };
  EXPECT_FALSE(RunColorPicker(1, color, plays));
  EXPECT_EQ(rows, (std::vector<std::string>{"b", "c"}));
}

TEST_F(RepositoryColorDialogsTest, ScriptedAnswersPlayBothDialogsAsAUserWould) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  WriteRepository({{"b", XAColor(0.5)}, {"a", XAColor(1.0, 0.0, 0.0)}, {"c", XAColor(0, 0, 0, 1)}});
  const std::filesystem::path picture = root_ / "load.png";
  std::filesystem::remove(picture);
  InstallStandInModalDriver();
  StandInClearDialogs();
  // The name dialog: a name, then Enter. The load dialog: the second row
  // removed, the row that takes its place drawn and confirmed.
  ASSERT_TRUE(StandInScriptDialogAnswer("70854:d,key:enter"));
  ASSERT_TRUE(StandInScriptDialogAnswer("70803=1,70809,draw:" + picture.string() + ",70801"));
  const bool saved = SaveColorToRepository(XAColor(0.25));
  XAColor color;
  GText name;
  const bool picked = PickRepositoryColor(color, name, kAllColorsMask);
  const std::vector<StandInDialog> dialogs = StandInDialogs();
  UIModalDialog::SetDriver(nullptr, nullptr);
  StandInClearDialogs();
  EXPECT_TRUE(saved);
  ASSERT_TRUE(picked);
  EXPECT_EQ(Utf8(name), "c");
  EXPECT_EQ(color.GetFamily(), kColorFamilyDeviceCMYK);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"a", "c", "d"}));
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].title, "Save Color into Repository");
  EXPECT_EQ(dialogs[1].title, "Load Color from Repository");
  // Every step was taken.
  for (const StandInDialog& d : dialogs) EXPECT_EQ(d.controls.find("step "), std::string::npos) << d.controls;
  EXPECT_GT(std::filesystem::file_size(picture), 0u);
}

TEST_F(RepositoryColorDialogsTest, TheSelectSpotColorEditorLoadsSpotColoursFromTheRepository) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  WriteRepository({{"Red", XAColor(1.0, 0.0, 0.0)}, {"Ink Blue", Separation("Process Ink", 1, 0.5, 0, 0)}});
  XAVSelectSpotColor select(GBytes("Gold"));
  Open(select, 500062);
  ASSERT_FALSE(HasFatalFailure());
  select.ToEditor(*dialog);
  std::vector<std::string> rows;
  Plays plays;
  plays.load = [&](LoadColorDialog& d) {
    rows = Rows(d, LoadColorDialog::kList);
    EXPECT_TRUE(ChooseRow(d, LoadColorDialog::kList, "Ink Blue"));
    return Press(d, LoadColorDialog::kOK);
  };
  UIModalDialog::SetDriver(&Drive, &plays);
  select.FromEditor(*dialog, 5);  // "Load from Repository"
  UIModalDialog::SetDriver(nullptr, nullptr);
  EXPECT_EQ(rows, (std::vector<std::string>{"Ink Blue"}));
  // The colorant's name, not the name it is stored under.
  EXPECT_EQ(Text(3), "Process Ink");
  EXPECT_EQ(dialog->updates, 1);
}

TEST_F(RepositoryColorDialogsTest, TheColourEditorPicksAColourOfAnyFamily) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  WriteRepository({{"lab", LabColor(50, 20, -30)}, {"Spot", Separation("Spot", 0, 1, 0, 0)}, {"Gray", XAColor(0.25)}});
  std::vector<std::string> rows;
  Plays plays;
  plays.load = [&](LoadColorDialog& d) {
    rows = Rows(d, LoadColorDialog::kList);
    EXPECT_TRUE(ChooseRow(d, LoadColorDialog::kList, "lab"));
    return Press(d, LoadColorDialog::kOK);
  };
  UIColorEditor editor(1000, 1);
  UIDialog host(4700, 0);
  bool fillPresent = false, strokePresent = false;
  XAColor fill(-1.0), stroke(-1.0);
  int32_t mode = kColorModeFill, fillKind = kColorKindCMYK, strokeKind = kColorKindGray;
  UIModalDialog::SetDriver(&Drive, &plays);
  editor.HandleControl(host, editor.ControlId(kColorRepositoryRadio), fillPresent, fill, strokePresent, stroke, mode,
                       fillKind, strokeKind);
  UIModalDialog::SetDriver(nullptr, nullptr);
  EXPECT_EQ(rows, (std::vector<std::string>{"Gray", "Spot", "lab"}));
  EXPECT_EQ(fillKind, kColorKindRepository);
  EXPECT_TRUE(fillPresent);
  ASSERT_EQ(fill.GetFamily(), kColorFamilyLab);
  const double lab[3] = {50, 20, -30};
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(fill.GetComponent(i), lab[i], 1e-3) << i;
}

}  // namespace
}  // namespace action_test
