// The spot colour picker over a document with two Separation colours and a
// DeviceN: its sorted list, the colour it hands over at full tint, Cancel,
// and new and edited spot colours that change the list but not the
// document; the colour picker's repository, document and library sources,
// damaged repository and library files; and the Select Spot Color editor
// taking a colorant name through the document's picker.
#include "tests/panels/ColorPickersFixture.h"

namespace action_test {
namespace {

TEST_F(ColorPickersTest, TheDocumentPickerListsSortedSpotColoursAndGivesOneAtFullTint) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> rows;
  std::string cyan, black;
  std::vector<std::string> apricot;
  // The flags start at the opposite of what is expected, so a play that never ran cannot pass the
  // checks below.
  bool editEnabledBefore = true, editEnabledAfter = false;
  Plays plays;
  plays.picker = [&](SpotColorPicker& d) {
    rows = Rows(d, SpotColorPicker::kList);
    // No row is selected when the picker opens, so there is nothing to edit yet.
    editEnabledBefore = d.IsControlEnabled(SpotColorPicker::kEditButton);
    // An RGB alternate shows the CMYK values converted from it.
    EXPECT_TRUE(ChooseRow(d, SpotColorPicker::kList, "apricot"));
    // The four value fields of the selected row, in the order cyan, magenta, yellow, black.
    apricot = {TextOf(d, 70709), TextOf(d, 70711), TextOf(d, 70713), TextOf(d, 70715)};
    EXPECT_TRUE(ChooseRow(d, SpotColorPicker::kList, "Zinc"));
    editEnabledAfter = d.IsControlEnabled(SpotColorPicker::kEditButton);
    cyan = TextOf(d, 70709);
    black = TextOf(d, 70715);
    return Press(d, SpotColorPicker::kOK);
  };
  XAColor color(0.3);
  ASSERT_TRUE(RunPicker(color, plays));
  // Letter case is ignored in the order; the DeviceN names no colorant of
  // its own.
  EXPECT_EQ(rows, (std::vector<std::string>{"apricot", "Zinc"}));
  EXPECT_FALSE(editEnabledBefore);
  EXPECT_TRUE(editEnabledAfter);
  // The values are those at full tint, taken from the end point of Zinc's tint function: 0.1 0.2
  // 0.3 0.4 gives 10.0 for cyan and 40.0 for black.
  EXPECT_EQ(cyan, "10.0");
  EXPECT_EQ(black, "40.0");
  // RGB (1, 0.5, 0) as CMYK, within the converter's 8-bit steps.
  ASSERT_EQ(apricot.size(), 4u);
  // Half in 8 bits is 127 or 128 of 255, that is 49.8 or 50.2 percent, so an exact comparison with
  // 50 would fail.
  const double converted[4] = {0, 50, 100, 0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::stod(apricot[i]), converted[i], 0.5) << i;
  EXPECT_EQ(color.GetFamily(), kColorFamilySeparation);
  EXPECT_EQ(Name(color), "Zinc");
  EXPECT_DOUBLE_EQ(color.GetComponent(0), 1.0);  // painted at 0.5
}

TEST_F(ColorPickersTest, CancelAndOKWithoutARowLeaveTheColourAlone) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  // Two ways to end without a colour: Cancel although a row is selected, and OK although none is.
  // Both must report false and leave the caller's gray untouched.
  for (const bool cancel : {true, false}) {
    Plays plays;
    plays.picker = [&](SpotColorPicker& d) {
      if (!cancel) return Press(d, SpotColorPicker::kOK);
      EXPECT_TRUE(ChooseRow(d, SpotColorPicker::kList, "apricot"));
      return Press(d, SpotColorPicker::kCancel);
    };
    XAColor color(0.3);
    EXPECT_FALSE(RunPicker(color, plays));
    EXPECT_EQ(color.GetFamily(), kColorFamilyDeviceGray);
    // One step of that format is 1/65536, about 0.000015, so 0.3 comes back slightly off but well
    // within the tolerance.
    EXPECT_NEAR(color.GetComponent(0), 0.3, 1e-4);  // kept as 16.16 fixed point
  }
  // A double click on a row confirms it.
  Plays plays;
  plays.picker = [&](SpotColorPicker& d) {
    EXPECT_TRUE(ChooseRow(d, SpotColorPicker::kList, "apricot"));
    dynamic_cast<ListBox*>(d.GetControl(SpotColorPicker::kList))->DoubleClick();
    // The double click has already ended the dialog by itself; the play just passes on the button
    // it recorded.
    return d.GetEndingButton();
  };
  XAColor color(0.3);
  ASSERT_TRUE(RunPicker(color, plays));
  EXPECT_EQ(Name(color), "apricot");
}

TEST_F(ColorPickersTest, NewAndEditedSpotColoursChangeTheListButNotTheDocument) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  const std::string before = InputBytes();
  std::vector<std::string> afterNew, afterRefused, afterEdit;
  int32_t sliderAfter150 = 0;
  std::string fieldAfterSlider, fieldAfterNoNumber, cyanOfEdited;
  bool okWithBlanks = true;
  size_t alertsBefore = 0, alertsAfter = 0;
  int32_t processFamilyAfterEdit = 0;
  Plays plays;
  // Taken in the order the dialogs open: the first by New, the other two by the two presses of
  // Edit in the picker's play below.
  plays.edits = {
      // New: blanks around the name are trimmed; 150 % is clamped.
      [&](EditSpotColorDialog& e) {
        // A name of blanks alone is no name, so OK must be disabled here.
        Type(e, EditSpotColorDialog::kNameField, "   ");
        okWithBlanks = e.IsControlEnabled(EditSpotColorDialog::kOK);
        Type(e, EditSpotColorDialog::kNameField, "  Spot Blue  ");
        // The slider counts hundredths of a percent, so 100 percent is 10000. A typed 150 stops
        // there.
        Type(e, EditSpotColorDialog::FieldOf(0), "150");
        sliderAfter150 = e.GetControlValue(EditSpotColorDialog::SliderOf(0));
        return Press(e, EditSpotColorDialog::kOK);
      },
      // Edit of "apricot" to the name of another entry: refused.
      [&](EditSpotColorDialog& e) {
        Type(e, EditSpotColorDialog::kNameField, "Zinc");
        // Counted right before and after OK, so the difference is the refusal's own alert.
        alertsBefore = host_->App().Alerts().Shown().size();
        const int32_t ending = Press(e, EditSpotColorDialog::kOK);
        alertsAfter = host_->App().Alerts().Shown().size();
        EXPECT_EQ(ending, 0);  // the dialog stays
        return ending;
      },
      // Edit of "apricot" (an RGB alternate) to the same name in capitals;
      // the slider at 0.12345 stands at 1234 and the field shows 12.3.
      [&](EditSpotColorDialog& e) {
        // An entry does not collide with itself: changing just the case of its own name is
        // accepted, unlike the name of another entry above.
        Type(e, EditSpotColorDialog::kNameField, "APRICOT");
        Choose(e, EditSpotColorDialog::SliderOf(1), 1234);
        fieldAfterSlider = TextOf(e, EditSpotColorDialog::FieldOf(1));
        // Text that is not a number is read as zero, and the field then shows "0.0".
        Type(e, EditSpotColorDialog::FieldOf(3), "no number");
        fieldAfterNoNumber = TextOf(e, EditSpotColorDialog::FieldOf(3));
        return Press(e, EditSpotColorDialog::kOK);
      },
  };
  plays.picker = [&](SpotColorPicker& d) {
    Press(d, SpotColorPicker::kNewButton);
    afterNew = Rows(d, SpotColorPicker::kList);
    // The new entry is selected at its sorted place, between "apricot" and "Zinc".
    EXPECT_EQ(d.GetSelectedIndex(), 1);
    EXPECT_TRUE(ChooseRow(d, SpotColorPicker::kList, "apricot"));
    Press(d, SpotColorPicker::kEditButton);
    afterRefused = Rows(d, SpotColorPicker::kList);
    Press(d, SpotColorPicker::kEditButton);
    afterEdit = Rows(d, SpotColorPicker::kList);
    // The edited entry stays selected, so its index leads to the stored colour. The check against
    // -1 is needed because EXPECT_GE does not stop the play, and the index would be used on the
    // list.
    const int32_t edited = d.GetSelectedIndex();
    EXPECT_GE(edited, 0);
    if (edited >= 0) {
      // Its RGB alternate has become a CMYK one, because the dialog edits CMYK values.
      processFamilyAfterEdit =
          SpotColorList::ColorOf(d.GetList()[static_cast<size_t>(edited)]).GetProcessFamily();
    }
    // Reads back the colour made by the first dialog: the clamped 150 must now show as 100.0. OK
    // then hands over this row, not the edited one.
    EXPECT_TRUE(ChooseRow(d, SpotColorPicker::kList, "Spot Blue"));
    cyanOfEdited = TextOf(d, 70709);
    return Press(d, SpotColorPicker::kOK);
  };
  XAColor color(0.3);
  ASSERT_TRUE(RunPicker(color, plays));
  EXPECT_FALSE(okWithBlanks);
  EXPECT_EQ(sliderAfter150, 10000);
  EXPECT_EQ(afterNew, (std::vector<std::string>{"apricot", "Spot Blue", "Zinc"}));
  EXPECT_EQ(afterRefused, afterNew);
  EXPECT_EQ(alertsAfter, alertsBefore + 1);
  // Names differing in case only are both kept, next to each other.
  EXPECT_EQ(afterEdit, (std::vector<std::string>{"APRICOT", "Spot Blue", "Zinc"}));
  EXPECT_EQ(processFamilyAfterEdit, kColorFamilyDeviceCMYK);
  EXPECT_EQ(fieldAfterSlider, "12.3");
  EXPECT_EQ(fieldAfterNoNumber, "0.0");
  EXPECT_EQ(cyanOfEdited, "100.0");
  EXPECT_EQ(Name(color), "Spot Blue");
  // The document is as it was: its file, and no edit to undo.
  EXPECT_EQ(InputBytes(), before);
  // New and edited colours live in the picker's list; not even a step that could be undone may
  // reach the document.
  EXPECT_FALSE(History().CanUndo());
}

TEST_F(ColorPickersTest, ConfirmingTheEditDialogUntouchedChangesNothing) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> rows;
  Plays plays;
  // OK without a change keeps the entry's own name, which must not be refused as a duplicate.
  plays.edits = {[&](EditSpotColorDialog& e) { return Press(e, EditSpotColorDialog::kOK); }};
  plays.picker = [&](SpotColorPicker& d) {
    EXPECT_TRUE(ChooseRow(d, SpotColorPicker::kList, "Zinc"));
    Press(d, SpotColorPicker::kEditButton);
    rows = Rows(d, SpotColorPicker::kList);
    return Press(d, SpotColorPicker::kOK);
  };
  XAColor color;
  ASSERT_TRUE(RunPicker(color, plays));
  EXPECT_EQ(plays.editsPlayed, 1u);
  EXPECT_EQ(rows, (std::vector<std::string>{"apricot", "Zinc"}));
  double c = 0, m = 0, y = 0, k = 0;
  // The alternate values at full tint must survive the way through the dialog's text fields and
  // sliders.
  ASSERT_TRUE(color.GetSpotCMYK(c, m, y, k));
  EXPECT_NEAR(c, 0.1, 1e-4);
  EXPECT_NEAR(k, 0.4, 1e-4);
}

TEST_F(ColorPickersTest, TheRepositorySourceListsSeparationsInSpotModeAndEverythingOtherwise) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  // An RGB alternate of 1, 0.8, 0 with a tint of 0.5.
  XAColor gold;
  gold.MakeSeparationAlt("gold", 1, 0.8, 0, 0.5);
  // Two Separations and two plain device colours, written unsorted. With the argument 0 the picker
  // lists just the Separations, with 1 all four.
  WriteRepository({{"Red RGB", XAColor(1.0, 0.0, 0.0)}, {"Ink Blue", Separation("Ink Blue", 1, 0.5, 0, 0)},
                   {"gold", gold}, {"Gray", XAColor(0.25)}});
  // Spot mode.
  std::vector<std::string> rows;
  std::string title, space, red;
  bool removeShown = true, rgbPane = false, cmykPane = true;
  Plays plays;
  plays.colorPicker = [&](ColorPickerDialog& d) {
    title = EditorUtf8(d.GetRootView()->GetText());
    rows = Rows(d, ColorPickerDialog::kList);
    removeShown = Shown(d, ColorPickerDialog::kRemoveButton);
    EXPECT_TRUE(ChooseRow(d, ColorPickerDialog::kList, "gold"));
    space = TextOf(d, ColorPickerDialog::kSpaceText);
    rgbPane = Shown(d, ColorValuesPane::kRGB);
    cmykPane = Shown(d, ColorValuesPane::kCMYK);
    red = TextOf(d, 70942);
    return Press(d, ColorPickerDialog::kOK);
  };
  XAColor color(0.3);
  ASSERT_TRUE(RunColorPicker(0, color, plays));
  EXPECT_EQ(title, "Spot Color Picker");
  // Capitals come before small letters here, so "Ink Blue" precedes "gold". The document's own
  // list ignores case and would put them the other way round.
  EXPECT_EQ(rows, (std::vector<std::string>{"Ink Blue", "gold"}));  // byte order
  EXPECT_FALSE(removeShown);
  EXPECT_EQ(space, "Spot: Calibrated RGB");
  EXPECT_TRUE(rgbPane);
  EXPECT_FALSE(cmykPane);
  // Red is 1 in the alternate and 1 in white, so the tint of 0.5 does not change it.
  EXPECT_EQ(red, "100.0 %");
  // The stored colour with its tint.
  EXPECT_EQ(Name(color), "gold");
  // Unlike the document source, which gives full tint, the repository returns the tint that was
  // stored.
  EXPECT_DOUBLE_EQ(color.GetComponent(0), 0.5);

  // All kinds: every colour, and "Remove" for the selected one.
  std::vector<std::string> afterRemove;
  bool removeEnabledBefore = true;
  int32_t selectedAfter = -1;
  // The second run still starts with the gold picked in the first, yet no row is selected on
  // opening, so Remove is off.
  plays.colorPicker = [&](ColorPickerDialog& d) {
    title = EditorUtf8(d.GetRootView()->GetText());
    rows = Rows(d, ColorPickerDialog::kList);
    removeShown = Shown(d, ColorPickerDialog::kRemoveButton);
    removeEnabledBefore = d.IsControlEnabled(ColorPickerDialog::kRemoveButton);
    EXPECT_TRUE(ChooseRow(d, ColorPickerDialog::kList, "gold"));
    Press(d, ColorPickerDialog::kRemoveButton);
    afterRemove = Rows(d, ColorPickerDialog::kList);
    // "gold" stood at index 3, the end of the list. Three rows remain, so the selection has to
    // fall back to index 2.
    selectedAfter = d.GetControlValue(ColorPickerDialog::kList);
    EXPECT_TRUE(ChooseRow(d, ColorPickerDialog::kList, "Gray"));
    space = TextOf(d, ColorPickerDialog::kSpaceText);
    red = TextOf(d, 70962);
    return Press(d, ColorPickerDialog::kOK);
  };
  ASSERT_TRUE(RunColorPicker(1, color, plays));
  EXPECT_EQ(title, "Color Picker");
  EXPECT_EQ(rows, (std::vector<std::string>{"Gray", "Ink Blue", "Red RGB", "gold"}));
  EXPECT_TRUE(removeShown);
  EXPECT_FALSE(removeEnabledBefore);
  EXPECT_EQ(afterRemove, (std::vector<std::string>{"Gray", "Ink Blue", "Red RGB"}));
  EXPECT_EQ(selectedAfter, 2);  // the removed last row's place moves back
  EXPECT_EQ(space, "Gray");
  EXPECT_EQ(red, "25.0 %");
  EXPECT_EQ(color.GetFamily(), kColorFamilyDeviceGray);
  // The repository file itself lost the colour.
  RepositoryColors stored(GetFolder(kColorRepositoryKind));
  GBytesArray names;
  stored.ListNames(names);
  EXPECT_EQ(names.Count(), 3);
}

TEST_F(ColorPickersTest, ALibraryIsASourceWithItsLicenceAndItsColoursAsSeparations) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  // Wraps entries in one block of a library file. The first block describes the library, and each
  // later one holds a colour.
  auto dict = [](const std::string& entries) { return "#BEGINDICT\r\n" + entries + "#ENDDICT\r\n"; };
  // "Sky" gives just RGB from 0 to 255 and says that CMYK is not defined; "Leaf" gives CMYK in
  // percent. This makes one colour for each kind of alternate.
  WriteFile(prefs_ / "libraries" / "corporate.acl",
            dict("\"ColorLibrary\" \"Corporate\"\r\n\"LicenseenUS\" \"Free to use\"\r\n") +
                dict("\"Type\" \"Color Info\"\r\n\"Name\" \"Sky\"\r\n\"Red (0-255)\" \"0\"\r\n\"Green (0-255)\" "
                     "\"128\"\r\n\"Blue (0-255)\" \"255\"\r\n\"CMYK Is Defined\" \"false\"\r\n") +
                dict("\"Type\" \"Color Info\"\r\n\"Name\" \"Leaf\"\r\n\"Cyan\" \"60\"\r\n\"Magenta\" \"0\"\r\n"
                     "\"Yellow\" \"100\"\r\n\"Black\" \"10\"\r\n\"CMYK Is Defined\" \"true\"\r\n"));
  // A file that is no library is not offered.
  WriteFile(prefs_ / "libraries" / "broken.acl", "\x01\x02 not a dictionary");
  std::vector<std::string> sources, rows;
  std::string licence, space;
  bool licenceShown = false, newShown = true;
  Plays plays;
  plays.colorPicker = [&](ColorPickerDialog& d) {
    sources = Rows(d, ColorPickerDialog::kSourcePopup);
    // Index 3 is the first library: the two fixed sources come first, then an empty separator row.
    // The broken file takes no place in the popup.
    Choose(d, ColorPickerDialog::kSourcePopup, 3);
    rows = Rows(d, ColorPickerDialog::kList);
    licence = TextOf(d, ColorPickerDialog::kLicenseText);
    licenceShown = Shown(d, ColorPickerDialog::kLicenseText);
    newShown = Shown(d, ColorPickerDialog::kNewButton);
    EXPECT_TRUE(ChooseRow(d, ColorPickerDialog::kList, "Leaf"));
    space = TextOf(d, ColorPickerDialog::kSpaceText);
    // A double click confirms the row.
    EXPECT_TRUE(ChooseRow(d, ColorPickerDialog::kList, "Sky"));
    // "Sky" is confirmed by double click, so the returned colour is the one without CMYK values.
    dynamic_cast<ListBox*>(d.GetControl(ColorPickerDialog::kList))->DoubleClick();
    return d.GetEndingButton();
  };
  XAColor color;
  ASSERT_TRUE(RunColorPicker(1, color, plays));
  EXPECT_EQ(sources, (std::vector<std::string>{"Repository", "Document Spot Colors", "", "Corporate"}));
  EXPECT_EQ(rows, (std::vector<std::string>{"Sky", "Leaf"}));  // the library's order
  EXPECT_EQ(licence, "Free to use");
  EXPECT_TRUE(licenceShown);
  EXPECT_FALSE(newShown);
  EXPECT_EQ(space, "Spot: CMYK");
  // Without CMYK values: a calibrated RGB alternate, at full tint.
  EXPECT_EQ(Name(color), "Sky");
  // The flag in the file decides: CMYK is marked as not defined, so the alternate is built from
  // the RGB values.
  EXPECT_EQ(color.GetProcessFamily(), kColorFamilyCalRGB);
  EXPECT_DOUBLE_EQ(color.GetComponent(0), 1.0);
}

TEST_F(ColorPickersTest, TheDocumentSourceOffersNewAndEditAndGivesFullTint) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> rows;
  bool newShown = false, editEnabled = true, removeShown = true;
  Plays plays;
  plays.colorPicker = [&](ColorPickerDialog& d) {
    Choose(d, ColorPickerDialog::kSourcePopup, ColorPickerDialog::kDocumentSource);
    rows = Rows(d, ColorPickerDialog::kList);
    newShown = Shown(d, ColorPickerDialog::kNewButton);
    editEnabled = d.IsControlEnabled(ColorPickerDialog::kEditButton);
    removeShown = Shown(d, ColorPickerDialog::kRemoveButton);
    EXPECT_TRUE(ChooseRow(d, ColorPickerDialog::kList, "Zinc"));
    return Press(d, ColorPickerDialog::kOK);
  };
  XAColor color;
  ASSERT_TRUE(RunColorPicker(1, color, plays));
  EXPECT_EQ(rows, (std::vector<std::string>{"apricot", "Zinc"}));
  EXPECT_TRUE(newShown);
  // Checked before a row was chosen; a new document source starts without a selection.
  EXPECT_FALSE(editEnabled);
  EXPECT_FALSE(removeShown);
  EXPECT_EQ(Name(color), "Zinc");
  EXPECT_DOUBLE_EQ(color.GetComponent(0), 1.0);

  // A new spot colour joins the list selected and is the one picked; the
  // next run gathers the document's colours afresh.
  std::string space;
  // The counter of played edits is not reset between runs. It is still 0 here because the first
  // run opened no edit dialog, so this entry is the next one played.
  plays.edits = {[&](EditSpotColorDialog& e) {
    Type(e, EditSpotColorDialog::kNameField, "fresh");
    Type(e, EditSpotColorDialog::FieldOf(2), "50");
    return Press(e, EditSpotColorDialog::kOK);
  }};
  plays.colorPicker = [&](ColorPickerDialog& d) {
    Choose(d, ColorPickerDialog::kSourcePopup, ColorPickerDialog::kDocumentSource);
    // No row is chosen afterwards: New leaves the new colour selected, which enables Edit and
    // makes it the one OK hands over.
    Press(d, ColorPickerDialog::kNewButton);
    rows = Rows(d, ColorPickerDialog::kList);
    editEnabled = d.IsControlEnabled(ColorPickerDialog::kEditButton);
    space = TextOf(d, ColorPickerDialog::kSpaceText);
    return Press(d, ColorPickerDialog::kOK);
  };
  ASSERT_TRUE(RunColorPicker(1, color, plays));
  EXPECT_EQ(rows, (std::vector<std::string>{"apricot", "fresh", "Zinc"}));
  EXPECT_TRUE(editEnabled);
  EXPECT_EQ(space, "Spot: CMYK");
  EXPECT_EQ(Name(color), "fresh");
  double c = 0, m = 0, y = 0, k = 0;
  ASSERT_TRUE(color.GetSpotCMYK(c, m, y, k));
  // Field 2 is yellow, and the 50 percent typed there is stored as 0.5.
  EXPECT_NEAR(y, 0.5, 1e-4);
  plays.colorPicker = [&](ColorPickerDialog& d) {
    Choose(d, ColorPickerDialog::kSourcePopup, ColorPickerDialog::kDocumentSource);
    rows = Rows(d, ColorPickerDialog::kList);
    return Press(d, ColorPickerDialog::kCancel);
  };
  // Cancelling gives false. The list is back to the document's two colours because "fresh" was
  // never written to it.
  EXPECT_FALSE(RunColorPicker(1, color, plays));
  EXPECT_EQ(rows, (std::vector<std::string>{"apricot", "Zinc"}));
}

TEST_F(ColorPickersTest, EachColourShowsItsSpaceAndTheValuesOfItsDeviceFamily) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  const XAColor lab = LabColor(50, 20, -30);
  ASSERT_TRUE(lab.IsValid());
  XAColor icc;
  // The profile's first component is full and the others zero, so the red field is expected to
  // read 100.0 percent in the RGB pane.
  icc.MakeICCBased(FileAt(std::filesystem::path(DV_ICC_DIR) / "Generic Tarlemo RGB.icm"), 1, 0, 0, 0);
  ASSERT_TRUE(icc.IsValid());
  XAColor rgbSpot;
  rgbSpot.MakeSeparationAlt("Coral", 1, 0.6, 0.2, 0.5);
  WriteRepository({{"1 cmyk", XAColor(0.1, 0.2, 0.3, 0.4)}, {"2 lab", lab}, {"3 icc", icc}, {"4 coral", rgbSpot}});
  struct Row {
    const char* name;
    const char* space;
    int32_t pane;
    int32_t valueControl;
    const char* value;
  };
  // One row for each kind of colour space: the text naming it, the pane it belongs in, and one
  // value field with its expected content. A spot colour uses the pane of its alternate.
  const Row expected[] = {
      {"1 cmyk", "CMYK", ColorValuesPane::kCMYK, 70938, "40.0 %"},
      {"2 lab", "CIE L*a*b*", ColorValuesPane::kLab, 70956, "-30.0"},
      {"3 icc", "ICC Profile", ColorValuesPane::kRGB, 70942, "100.0 %"},
      // The alternate's values at the colour's tint 0.5: 0.6 of 1 is 0.8.
      {"4 coral", "Spot: Calibrated RGB", ColorValuesPane::kRGB, 70944, "80.0 %"},
  };
  const int32_t panes[] = {ColorValuesPane::kCMYK, ColorValuesPane::kRGB, ColorValuesPane::kLab,
                           ColorValuesPane::kGray};
  Plays plays;
  plays.colorPicker = [&](ColorPickerDialog& d) {
    // Without a row no pane is shown.
    for (int32_t pane : panes) EXPECT_FALSE(Shown(d, pane)) << pane;
    for (const Row& row : expected) {
      EXPECT_TRUE(ChooseRow(d, ColorPickerDialog::kList, row.name)) << row.name;
      EXPECT_EQ(TextOf(d, ColorPickerDialog::kSpaceText), row.space) << row.name;
      // Checks all panes for every row, so a pane left over from the row before is noticed too.
      for (int32_t pane : panes) EXPECT_EQ(Shown(d, pane), pane == row.pane) << row.name << " " << pane;
      EXPECT_EQ(TextOf(d, row.valueControl), row.value) << row.name;
    }
    // Removing rows down to the last: the selection stays in the list,
    // and with none left nothing is selected and "Remove" is off.
    for (int i = 0; i < 4; ++i) Press(d, ColorPickerDialog::kRemoveButton);
    EXPECT_TRUE(Rows(d, ColorPickerDialog::kList).empty());
    EXPECT_FALSE(d.HasSelection());
    EXPECT_FALSE(d.IsControlEnabled(ColorPickerDialog::kRemoveButton));
    return Press(d, ColorPickerDialog::kOK);
  };
  XAColor color(0.3);
  // OK on the emptied list counts as no choice, so the caller's colour must stay gray.
  EXPECT_FALSE(RunColorPicker(1, color, plays));
  EXPECT_EQ(color.GetFamily(), kColorFamilyDeviceGray);
}

TEST_F(ColorPickersTest, DamagedRepositoryAndLibraryFilesGiveEmptyLists) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  // The file has a PDF header and no usable body. The picker must still open, with an empty
  // repository list.
  WriteFile(prefs_ / "Dorvane 4 Color Repository.pdf", "%PDF-1.4\nthis is not a PDF body\n");
  // The first block is complete, so the library has a name and is offered. The second breaks off
  // after a key without a value, and no colour may come from it.
  WriteFile(prefs_ / "libraries" / "half.acl",
            "#BEGINDICT\r\n\"ColorLibrary\" \"Half\"\r\n#ENDDICT\r\n#BEGINDICT\r\n\"Name\"\r\n");
  std::vector<std::string> repositoryRows, libraryRows, sources;
  Plays plays;
  plays.colorPicker = [&](ColorPickerDialog& d) {
    repositoryRows = Rows(d, ColorPickerDialog::kList);
    sources = Rows(d, ColorPickerDialog::kSourcePopup);
    Choose(d, ColorPickerDialog::kSourcePopup, 3);
    libraryRows = Rows(d, ColorPickerDialog::kList);
    return Press(d, ColorPickerDialog::kOK);
  };
  XAColor color(0.3);
  EXPECT_FALSE(RunColorPicker(1, color, plays));
  EXPECT_TRUE(repositoryRows.empty());
  // Two fixed sources, the separator and the damaged library, which therefore stands at index 3.
  EXPECT_EQ(sources.size(), 4u);
  EXPECT_TRUE(libraryRows.empty());
  EXPECT_NEAR(color.GetComponent(0), 0.3, 1e-4);  // kept as 16.16 fixed point
}

TEST_F(ColorPickersTest, TheSelectSpotColorEditorLoadsAColorantFromTheDocument) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  // "Gold" occurs in the document just as a colorant of the DeviceN, so the picker does not list
  // it. The text can become "apricot" through the picker alone.
  XAVSelectSpotColor select(GBytes("Gold"));
  Open(select, 500062);
  ASSERT_FALSE(HasFatalFailure());
  select.ToEditor(*dialog);
  Plays plays;
  plays.picker = [&](SpotColorPicker& d) {
    EXPECT_TRUE(ChooseRow(d, SpotColorPicker::kList, "apricot"));
    return Press(d, SpotColorPicker::kOK);
  };
  // The picker opens from inside FromEditor for control 4, so the driver is installed around that
  // call and not by RunPicker.
  UIModalDialog::SetDriver(&Drive, &plays);
  select.FromEditor(*dialog, 4);
  UIModalDialog::SetDriver(nullptr, nullptr);
  EXPECT_EQ(Text(3), "apricot");
  // The name is written into control 3, and the dialog is told of the change exactly once.
  EXPECT_EQ(dialog->updates, 1);
}

TEST_F(ColorPickersTest, ScriptedAnswersPlayBothDialogsAsAUserWould) {
  OpenSpotDocument();
  ASSERT_FALSE(HasFatalFailure());
  // The host program's answers: in the picker, New (whose dialog takes the
  // next answer), a picture, then OK; in the edit dialog names and a value,
  // a picture, and Enter.
  const std::filesystem::path picker = root_ / "picker.png", edit = root_ / "edit.png";
  // Pictures from an earlier run would satisfy the size checks at the end, so they are removed
  // first.
  std::filesystem::remove(picker);
  std::filesystem::remove(edit);
  InstallStandInModalDriver();
  StandInClearDialogs();
  // Answers are taken in the order the dialogs open. The first belongs to the picker, whose press
  // on 70717 opens the edit dialog, and that takes the second.
  ASSERT_TRUE(StandInScriptDialogAnswer("70717,draw:" + picker.string() + ",70701"));
  // Enter on a name the list has is refused with an alert; the dialog
  // stays for the next name.
  ASSERT_TRUE(StandInScriptDialogAnswer("70754:Zinc,key:enter,70754:Fresh Ink,70772:40,draw:" + edit.string() +
                                        ",key:enter"));
  const size_t alertsBefore = host_->App().Alerts().Shown().size();
  XAColor color;
  const bool picked = SpotColorPicker::Run(color);
  // Fetched before the driver is removed, so the record is that of the run just made.
  const std::vector<StandInDialog> dialogs = StandInDialogs();
  UIModalDialog::SetDriver(nullptr, nullptr);
  ASSERT_TRUE(picked);
  ASSERT_EQ(host_->App().Alerts().Shown().size(), alertsBefore + 1);
  EXPECT_NE(host_->App().Alerts().Shown().back().text.find("A spot color with the same color name already exists"),
            std::string::npos);
  EXPECT_EQ(Name(color), "Fresh Ink");
  double c = 0, m = 0, y = 0, k = 0;
  ASSERT_TRUE(color.GetSpotCMYK(c, m, y, k));
  // The 40 typed into field 70772 is yellow in percent and is stored as 0.4.
  EXPECT_NEAR(y, 0.4, 1e-4);
  ASSERT_EQ(dialogs.size(), 2u);
  // The edit dialog is recorded first although it opened second, since it ends while the picker is
  // still running.
  EXPECT_EQ(dialogs[0].title, "Edit Spot Color");
  EXPECT_EQ(dialogs[1].title, "Spot Color Picker");
  // Every step was taken.
  for (const StandInDialog& d : dialogs) EXPECT_EQ(d.controls.find("step "), std::string::npos) << d.controls;
  EXPECT_GT(std::filesystem::file_size(picker), 0u);
  EXPECT_GT(std::filesystem::file_size(edit), 0u);
  // Leaves no recorded dialogs behind for a later test.
  StandInClearDialogs();
}

}  // namespace
}  // namespace action_test
