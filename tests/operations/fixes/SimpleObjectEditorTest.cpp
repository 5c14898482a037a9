// The editor of Add Simple Object, built from its table with the panels'
// colour block installed and a test font picker: the stored settings it
// shows, what each kind of control changes in the stored keys, the colours
// and font kept in a repository document, and the line that the defaults
// add once the editor has shown them, drawn by poppler.
#include <algorithm>
#include <utility>

#include "operations/fixes/XAVAddSimpleObject.h"
#include "operations/framework/XAVFontPicker.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "panels/UIColorEditor.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/actions/FontActionFixture.h"
#include "tests/operations/framework/OperationEditorFixture.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/UnitField.h"

namespace action_test {
namespace {

constexpr int32_t kFillKey = 0x7FFFFFF0, kStrokeKey = 0x7FFFFFF1, kFontKey = 0x7FFFFFF2;
XAFont* gPicked = nullptr;

class SimpleObjectEditorTest : public OperationEditorTest<FontActionTest> {
 protected:
  void SetUp() override {
    OperationEditorTest<FontActionTest>::SetUp();
    if (HasFatalFailure()) return;
    RegisterControlFactory(kClassColorField, &ColorField::Create);
    InstallOperationColorBlock();
    SetGlobalUnit(0);
    OpenPdf(OnePage("0.5 g 150 150 40 40 re f\n"));
    repository_.Reset();
  }
  void TearDown() override {
    SetFontPicker(nullptr);
    delete std::exchange(gPicked, nullptr);
    SetGlobalUnit(0);
    UninstallOperationColorBlock();
    repository_.Close();
    OperationEditorTest<FontActionTest>::TearDown();
  }
  XAVPropertyDictionary NewStore() { return XAVPropertyDictionary(CosNewDict(PDDocGetCosDoc(pd_), false, 16)); }
  bool Shown(int32_t id) { return dialog->GetControl(id)->GetVisibleState() != kStateOff; }
  void Choose(XAVOperation& fix, int32_t id, int32_t value) {
    dialog->SetControlValue(id, value);
    fix.FromEditor(*dialog, id);
  }
  void Enter(XAVOperation& fix, int32_t id, const char* text) {
    Type(id, text);
    fix.FromEditor(*dialog, id);
  }
  static std::string Name(const XAVPropertyDictionary& store, int32_t key) {
    GBytes name;
    if (!store.GetString(key, name) || name.CStr() == nullptr) return "";
    return name.CStr();
  }

  XARepositoryDocument repository_;
};

// The gray value (0 black, 255 white) of a pixel of a 200 by 200 PGM
// picture, from the top left.
int Pixel(const std::string& pgm, int x, int y) {
  size_t at = 0;
  for (int lines = 0; lines < 3 && at < pgm.size(); ++at)
    if (pgm[at] == '\n') ++lines;
  const size_t index = at + static_cast<size_t>(y) * 200 + static_cast<size_t>(x);
  return index < pgm.size() ? static_cast<unsigned char>(pgm[index]) : -1;
}

TEST_F(SimpleObjectEditorTest, StoredSettingsShowInTheirControls) {
  XAVAddSimpleObject written;
  written.fKind = XAVAddSimpleObject::kEllipse;
  written.fInForeground = false;
  written.fObjectAnchor = 6;
  written.fPageAnchor = 3;
  written.fPageBox = 4;
  written.fOffset[0] = 72;
  written.fOffset[1] = -36;
  written.fWidth = 144;
  written.fHeight = 28.5;
  written.fLineWidth = 2.5;
  written.fText = GBytes("Page %#p");
  written.fFontSize = 9;
  written.fPaintMode = XAVAddSimpleObject::kPaintFillStroke;
  written.fFillSource = 6;
  written.fFillColor = XAColor(0.2, 0.4, 0.6);
  written.fFillChosen = true;
  XAVPropertyDictionary store = NewStore();
  written.WriteProperties(store, &repository_);
  XAVAddSimpleObject fix;
  fix.ReadProperties(store, &repository_);

  Open(fix, kAddSimpleObjectCode);
  ASSERT_FALSE(HasFatalFailure());
  auto* tabs = dynamic_cast<TabPages*>(dialog->GetControl(1));
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetItemCount(), 3);
  EXPECT_EQ(EditorUtf8(tabs->GetItemText(0)), "Object and Position");
  EXPECT_EQ(EditorUtf8(tabs->GetItemText(2)), "Stroke");
  EXPECT_EQ(Items(11), (std::vector<std::string>{"Line", "Rectangle", "Ellipse", "Text"}));
  EXPECT_EQ(Items(13), (std::vector<std::string>{"Foreground", "Background"}));
  EXPECT_EQ(Items(86), (std::vector<std::string>{"MediaBox", "CropBox", "ArtBox", "TrimBox", "BleedBox"}));
  EXPECT_EQ(Items(84).size(), 9u);
  EXPECT_EQ(Items(81).back(), "Bottom Center");
  EXPECT_EQ(Text(10), "Add");
  EXPECT_EQ(Text(87), "with an offset of");
  EXPECT_EQ(Text(35), "Font Picker");
  EXPECT_EQ(Text(1103), "Load");
  EXPECT_EQ(Text(200), "Weight");

  fix.ToEditor(*dialog);
  EXPECT_EQ(dialog->GetControlValue(1), 0);
  EXPECT_TRUE(Shown(2));
  EXPECT_FALSE(Shown(3));
  EXPECT_FALSE(Shown(4));
  EXPECT_EQ(dialog->GetControlValue(11), 2);
  EXPECT_EQ(dialog->GetControlValue(13), 1);
  EXPECT_EQ(dialog->GetControlValue(81), 6);
  EXPECT_EQ(dialog->GetControlValue(84), 3);
  EXPECT_EQ(dialog->GetControlValue(86), 3);
  EXPECT_EQ(Text(89), "72.00");
  EXPECT_EQ(Text(90), "pt");
  EXPECT_EQ(Text(92), "-36.00");
  EXPECT_EQ(Text(21), "144.00");
  EXPECT_EQ(Text(24), "28.50");
  EXPECT_EQ(Text(201), "2.500");  // the weight has three decimals
  EXPECT_EQ(Text(202), "pt");
  EXPECT_EQ(Text(31), "Page %#p");
  EXPECT_EQ(Text(37), "9.00");
  EXPECT_EQ(Text(34), "");
  // An ellipse: its size and position, no line ends, no text.
  for (int32_t id : {20, 21, 25, 80, 81, 87, 93}) EXPECT_TRUE(Shown(id)) << id;
  for (int32_t id : {30, 31, 35, 38, 40, 45, 53}) EXPECT_FALSE(Shown(id)) << id;
  // The fill read back from the repository as RGB, the stroke black by its
  // default source; both blocks on for fill and stroke.
  EXPECT_EQ(dialog->GetControlValue(1100), 1);
  EXPECT_EQ(dialog->GetControlValue(1109), 1);
  EXPECT_EQ(Text(1112), "20");
  EXPECT_EQ(Text(1116), "60");
  EXPECT_EQ(dialog->GetControlValue(1200), 1);
  EXPECT_TRUE(fix.fStrokeChosen);
  EXPECT_TRUE(fix.fStrokeColor.Equals(XAColor(0.0)));

  // Each kind shows its own controls; a line has no fill (seen on the fill
  // tab).
  fix.fCurrentTab = 2;
  const struct {
    int32_t kind;
    std::vector<int32_t> shown, hidden;
  } kinds[] = {
      {XAVAddSimpleObject::kLine, {40, 42, 47, 53, 83, 86}, {20, 25, 30, 38, 80, 81, 87, 93}},
      {XAVAddSimpleObject::kRectangle, {20, 24, 80, 92}, {30, 40, 53}},
      {XAVAddSimpleObject::kText, {30, 31, 33, 34, 37, 38, 80, 89}, {20, 25, 40, 53}},
  };
  for (const auto& k : kinds) {
    fix.fKind = k.kind;
    fix.ToEditor(*dialog);
    for (int32_t id : k.shown) EXPECT_TRUE(Shown(id)) << k.kind << " " << id;
    for (int32_t id : k.hidden) EXPECT_FALSE(Shown(id)) << k.kind << " " << id;
    const bool line = k.kind == XAVAddSimpleObject::kLine;
    EXPECT_EQ(dialog->IsControlEnabled(1100), !line) << k.kind;
    EXPECT_EQ(dialog->IsControlEnabled(1112), !line) << k.kind;
    EXPECT_EQ(dialog->GetControlValue(1100), line ? 0 : 1) << k.kind;
  }
}

TEST_F(SimpleObjectEditorTest, EachControlChangesItsStoredKey) {
  XAVAddSimpleObject fix;
  Open(fix, kAddSimpleObjectCode);
  ASSERT_FALSE(HasFatalFailure());
  fix.ToEditor(*dialog);
  // Lengths are typed in centimetres.
  SetGlobalUnit(3);
  fix.ToEditor(*dialog);
  EXPECT_EQ(Text(90), "cm");
  EXPECT_EQ(Text(21), "7.056");

  // One row per control: what is chosen or typed, the key and the value
  // stored (the second of a point with index 1).
  struct Row {
    int32_t control;
    int32_t value;
    const char* typed;
    int32_t key;
    int32_t index;
    double stored;
  };
  const double cm = 72 / 2.54;
  const Row rows[] = {
      {11, 3, nullptr, 0, 0, 4},        {13, 1, nullptr, 1, 0, 0},        {13, 0, nullptr, 1, 0, 1},
      {81, 4, nullptr, 2, 0, 4},        {84, 8, nullptr, 3, 0, 8},        {86, 4, nullptr, 4, 0, 5},
      {89, 0, "1", 5, 0, cm},           {92, 0, "-2", 5, 1, -2 * cm},     {42, 0, "0.5", 6, 0, 0.5 * cm},
      {45, 0, "-1", 6, 1, -cm},         {49, 0, "2.54", 7, 0, 72},        {52, 0, "10", 7, 1, 10 * cm},
      {21, 0, "5", 8, 0, 5 * cm},       {24, 0, "2", 9, 0, 2 * cm},       {37, 0, "18.5", 11, 0, 18.5},
      {201, 0, "0.1", 12, 0, 0.1 * cm},
      // The colour check boxes switch the paint mode (3 stroke to start).
      {1200, 0, nullptr, 13, 0, 1},     {1100, 1, nullptr, 13, 0, 2},     {1200, 1, nullptr, 13, 0, 4},
      {1100, 0, nullptr, 13, 0, 3},
      // The CMYK radio of the fill chooses its source.
      {1110, 1, nullptr, 14, 0, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control);
    if (row.typed != nullptr)
      Enter(fix, row.control, row.typed);
    else
      Choose(fix, row.control, row.value);
    XAVPropertyDictionary dict = NewStore();
    fix.WriteProperties(dict, nullptr);
    double stored = -999;
    if (row.key == 1) {
      bool flag = false;
      EXPECT_TRUE(dict.GetBool(1, flag));
      stored = flag ? 1 : 0;
    } else if (row.key >= 5 && row.key <= 7) {
      double point[2] = {-999, -999};
      EXPECT_TRUE(dict.GetPoint(row.key, point));
      stored = point[row.index];
    } else if (row.key <= 4 || row.key >= 13) {
      int32_t n = -999;
      EXPECT_TRUE(dict.GetInt(row.key, n));
      stored = n;
    } else {
      EXPECT_TRUE(dict.GetReal(row.key, stored));
    }
    EXPECT_NEAR(stored, row.stored, 1e-3);
  }
  EXPECT_EQ(dialog->updates, static_cast<int>(sizeof rows / sizeof rows[0]));
  EXPECT_EQ(fix.fFillColor.GetFamily(), kColorFamilyDeviceCMYK);

  // The text, kept in the system encoding.
  Enter(fix, 31, "Page %#p of %#P");
  XAVPropertyDictionary dict = NewStore();
  fix.WriteProperties(dict, nullptr);
  GBytes text;
  ASSERT_TRUE(dict.GetString(10, text));
  EXPECT_STREQ(text.CStr(), "Page %#p of %#P");

  // The tabs show their views.
  for (int32_t tab : {1, 2, 0}) {
    Choose(fix, 1, tab);
    EXPECT_EQ(fix.fCurrentTab, tab + 1);
    fix.ToEditor(*dialog);
    for (int32_t view : {2, 3, 4}) EXPECT_EQ(Shown(view), view == tab + 2) << tab << " " << view;
  }
}

TEST_F(SimpleObjectEditorTest, TheFontPickerReplacesTheFontWhichIsStoredAsAnElement) {
  XAVAddSimpleObject fix;
  fix.fKind = XAVAddSimpleObject::kText;
  Open(fix, kAddSimpleObjectCode);
  ASSERT_FALSE(HasFatalFailure());
  // A cancelled pick leaves the text without a font.
  SetFontPicker([](uint8_t&) -> XAFont* { return nullptr; });
  fix.FromEditor(*dialog, 35);
  EXPECT_EQ(fix.fFont, nullptr);
  gPicked = new XAFont(Installed("DejaVuSans"));
  ASSERT_EQ(NameOf(*gPicked), "DejaVuSans");
  SetFontPicker([](uint8_t&) { return std::exchange(gPicked, nullptr); });
  fix.FromEditor(*dialog, 35);
  ASSERT_NE(fix.fFont, nullptr);
  EXPECT_EQ(NameOf(*fix.fFont), "DejaVuSans");
  fix.ToEditor(*dialog);
  EXPECT_EQ(Text(34), "DejaVuSans");

  // Stored: colours and font each under a name from the type code.
  XAVPropertyDictionary store = NewStore();
  fix.WriteProperties(store, &repository_);
  EXPECT_EQ(Name(store, kFillKey).rfind("2058_", 0), 0u);
  EXPECT_EQ(Name(store, kStrokeKey).rfind("2058_", 0), 0u);
  EXPECT_EQ(Name(store, kFontKey).rfind("2058_", 0), 0u);
  EXPECT_NE(Name(store, kFontKey), Name(store, kStrokeKey));
  XAVAddSimpleObject read;
  read.ReadProperties(store, &repository_);
  ASSERT_NE(read.fFont, nullptr);
  EXPECT_EQ(NameOf(*read.fFont), "DejaVuSans");
  // With its font the text lacks only its words.
  GText message;
  EXPECT_FALSE(read.Validate(message));
  EXPECT_EQ(EditorUtf8(message), "Line %1: No text to add");

  // Without a font the name goes; read back, the font is dropped.
  fix.fFont.reset();
  fix.WriteProperties(store, &repository_);
  EXPECT_FALSE(store.Has(kFontKey));
  read.ReadProperties(store, &repository_);
  EXPECT_EQ(read.fFont, nullptr);
}

TEST_F(SimpleObjectEditorTest, ColoursAreKeptInTheRepositoryAndTheDefaultSourceMakesBlack) {
  XAVAddSimpleObject written;
  written.fKind = XAVAddSimpleObject::kRectangle;
  written.fPaintMode = XAVAddSimpleObject::kPaintFill;
  written.fFillSource = 7;
  written.fFillColor = XAColor(0.1, 0.2, 0.3, 0.4);
  written.fFillChosen = true;
  written.fStrokeSource = 5;  // gray, never chosen
  XAVPropertyDictionary store = NewStore();
  written.WriteProperties(store, &repository_);
  EXPECT_TRUE(store.Has(kFillKey));
  EXPECT_FALSE(store.Has(kStrokeKey));
  // Without a repository no name is written.
  XAVPropertyDictionary bare = NewStore();
  written.WriteProperties(bare, nullptr);
  EXPECT_FALSE(bare.Has(kFillKey));

  XAVAddSimpleObject read;
  read.fStrokeChosen = true;
  read.ReadProperties(store, &repository_);
  EXPECT_TRUE(read.fFillChosen);
  EXPECT_TRUE(read.fFillColor.Equals(written.fFillColor));
  EXPECT_FALSE(read.fStrokeChosen);
  GText message;
  EXPECT_TRUE(read.Validate(message)) << EditorUtf8(message);

  // A default source makes its colour black and chosen once read, whatever
  // was stored.
  XAVPropertyDictionary changed = NewStore();
  written.fFillSource = 1;
  written.WriteProperties(changed, &repository_);
  read.ReadProperties(changed, &repository_);
  EXPECT_TRUE(read.fFillChosen);
  EXPECT_TRUE(read.fFillColor.Equals(XAColor(0.0)));
}

// The defaults, once the editor has shown them, add a black line one point
// wide from the media box's lower left corner to 100, 100 points from it.
TEST_F(SimpleObjectEditorTest, TheDefaultsShownInTheEditorAddAStrokedBlackLine) {
  std::vector<std::string> objects = OnePage("0.5 g 150 150 40 40 re f\n");
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [20 30 220 230] /Contents 4 0 R >>";
  OpenPdf(objects);
  auto* fix = new XAVAddSimpleObject;
  GText message;
  EXPECT_FALSE(fix->Validate(message));
  Open(*fix, kAddSimpleObjectCode);
  ASSERT_FALSE(HasFatalFailure());
  fix->ToEditor(*dialog);
  EXPECT_TRUE(fix->Validate(message)) << EditorUtf8(message);
  Run(Logged(fix));
  const std::string content = PageContent();
  // The line from its own origin, moved onto the corner (20, 30).
  EXPECT_NE(content.find("1 0 0 1 20 30 cm"), std::string::npos) << content;
  EXPECT_EQ(Operands(content, "m"), std::vector<std::string>{"0"});
  EXPECT_EQ(Operands(content, "l"), std::vector<std::string>{"100"});
  EXPECT_EQ(Operands(content, "w"), std::vector<std::string>{"1"});
  EXPECT_EQ(Operands(content, "S").size(), 1u);
  EXPECT_LT(content.find("150 150 40 40 re"), content.find(" m"));
  // Poppler: dark along the diagonal from the corner (pixels from the top
  // left of the 200 by 200 page), white beyond its end and off it.
  const std::string picture = Render();
  ASSERT_FALSE(picture.empty());
  for (int x : {10, 50, 90}) {
    const int darkest = std::min({Pixel(picture, x, 199 - x), Pixel(picture, x, 200 - x), Pixel(picture, x, 201 - x)});
    EXPECT_LT(darkest, 160) << x;
  }
  EXPECT_GT(Pixel(picture, 110, 90), 200);
  EXPECT_GT(Pixel(picture, 90, 50), 200);
}

}  // namespace
}  // namespace action_test
