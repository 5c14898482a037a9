/*
 * Turns the words of the BOB language into pairs of value and kind, and keeps the running layout
 * offset. BuildBobKeywordTable fills one process-wide map from the constant arrays below; until it
 * has run, lookups answer unknown. The array of class words also serves the way back, from class
 * code to name. The offset stack is separate state: a push filters entries by platform and
 * language, using the four-character code functions, and adds the chosen offset to the top.
 */
#include "ui/toolkit/BobKeywordTable.h"

#include <unordered_map>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"

namespace {

// Class codes are this base plus an offset: View at 23 gives 0x7FFFFFE7. CellGrid at 32 reaches
// 0x7FFFFFF0, directly below kClassLayoutOffsetPush, so a class at offset 33 or 34 would collide
// with the push and pop codes.
constexpr int32_t kClassBase = 0x7FFFFFD0;

// The table lives until the process ends: the start builds it once and
// nothing releases it earlier.
std::unordered_map<std::string, BobKeyword>& Table() {
  static auto* table = new std::unordered_map<std::string, BobKeyword>;
  return *table;
}

// emplace keeps the first entry of a name, so a word added twice would retain its earlier value
// and kind. The map copies the text, which lets callers pass a temporary.
void Add(const char* text, int32_t value, int32_t kind) { Table().emplace(text, BobKeyword{value, kind}); }

// Class keywords by their offset from the first class code; each has its
// End word.
struct ClassWord {
  const char* name;
  int32_t offset;
};
// Order matters where an offset repeats: ClassCodeName answers the first match, so View must stay
// ahead of ActionView and SubView, which share 23. Offsets 11 and 16 have no word.
constexpr ClassWord kClassWords[] = {
    {"Caption", 0},          {"CheckBox", 1},          {"ColorField", 2},       {"CustomPopupMenu", 3},
    {"DialogWindow", 4},     {"EditChoice", 5},        {"EditField", 6},        {"EditText", 7},
    {"GroupBox", 8},         {"IconButton", 9},        {"ListBox", 10},         {"PopupMenu", 12},
    {"RadioButton", 13},     {"ScreenColorField", 14}, {"ScrollBar", 15},       {"ScrollView", 17},
    {"SliderButton", 18},    {"SpinValue", 19},        {"TabListBox", 20},      {"TabPages", 21},
    {"TextButton", 22},      {"View", 23},             {"ActionView", 23},      {"SubView", 23},
    {"WheelButton", 24},     {"Window", 25},           {"EditorContainer", 26}, {"WizardContainer", 27},
    {"SimpleContainer", 28}, {"StringTableView", 29},  {"ProgressBar", 30},     {"PDFPreview", 31},
    {"CellGrid", 32},
};

struct Tag {
  const char* name;
  int32_t number;
  int32_t values;
};
// The value count becomes the keyword's kind and tells the reader how many values to store, so it
// must stay above 0. PassWord (23) is added separately, and tag 35, the layout offset, has no word
// here.
constexpr Tag kTags[] = {
    {"Text", 2, 1},
    {"TextStyle", 3, 1},
    {"MaxChars", 4, 1},
    {"KeyFilter", 5, 1},
    {"Attributes", 6, 1},
    {"StringList", 7, 1},
    {"NormalImage", 8, 1},
    {"PushedImage", 9, 1},
    {"ImageType", 10, 1},
    {"MouseEntry", 11, 1},
    {"MouseExit", 12, 1},
    {"Hyperlink", 13, 1},
    {"Ellipsis", 14, 1},
    {"GrowAsNeeded", 15, 1},
    {"Value", 16, 1},
    {"ValueMessage", 17, 1},
    {"MinValue", 18, 1},
    {"MaxValue", 19, 1},
    {"DefaultButton", 20, 1},
    {"CancelButton", 21, 1},
    {"AlertMessage", 22, 1},
    {"ObjectType", 24, 1},
    {"DepthFeel", 25, 1},
    {"TextJustification", 26, 1},
    {"BackgroundColor", 27, 1},
    {"OptionalImageName", 28, 1},
    {"DoubleClickMessage", 29, 1},
    {"Frame", 30, 4},
    {"Frame2", 31, 6},
    {"Bindings", 32, 1},
    {"GroupID", 33, 1},
    {"State", 34, 1},
    {"ScrollDelta", 36, 2},
    {"ScrollIndent", 37, 4},
    {"ScrollViewID", 38, 1},
    {"SpinParams", 39, 3},
    {"NumColumns", 40, 1},
    {"ColumnPos", 41, 2},
    {"Column", 42, 1},
    {"EndColumn", 43, 1},
    {"Type", 44, 1},
    {"Width", 45, 1},
    {"ImageSize", 46, 2},
    {"ScrollInfo", 47, 4},
    {"WindowLayer", 48, 1},
    {"WindowStyle", 49, 1},
    {"MinSize", 50, 2},
    {"MaxSize", 51, 2},
    {"Position", 52, 1},
    {"bgColor", 53, 3},
    {"fgColor", 54, 3},
};

struct Constant {
  const char* name;
  int32_t value;
};
// These words stand in for numbers. The attributes use separate bits so that a vertical bar can
// combine them; plAny, 7, is the union of 1, 2 and 4.
constexpr Constant kConstants[] = {
    // Text styles.
    {"tsFieldLeft", 4010}, {"tsFieldRight", 4020}, {"tsCaptionLeft", 4030}, {"tsCaptionLeftItalic", 4031},
    {"tsCaptionCentered", 4040}, {"tsCaptionRight", 4050}, {"tsCaptionLeftBold", 4060},
    {"tsCaptionCenteredBold", 4061}, {"tsCaptionRightBold", 4062}, {"tsButtonsCentered", 4070},
    {"tsAlertLeftBold", 4080}, {"tsButtonsCenteredBold", 4090}, {"tsFixedWidthFont", 5000},
    {"tsToolbarCentered", 10680},
    // Key filters.
    {"kfInteger", 1}, {"kfAlphaNumeric", 2}, {"kfPrintingChar", 3}, {"kfPositiveInteger", 4}, {"kfNumber", 5},
    {"kfPositiveNumber", 6}, {"kfPageRange", 7},
    // Attribute bits.
    {"atWordWrap", 0x1}, {"atReadOnly", 0x2}, {"atNonSelectable", 0x4}, {"atDrawBox", 0x8}, {"atMask", 0x10},
    {"atUseColor", 0x20}, {"atSetOn", 0x40}, {"atSetOff", 0x80}, {"atDontKeepSize", 0x100},
    {"atHasFocusBox", 0x200}, {"atAlwaysBroadcast", 0x400}, {"atVolatileSelection", 0x800},
    {"atReconcileOverhang", 0x1000}, {"atHorScrollBar", 0x2000},
    // Image types, ellipses, object types, depth feels.
    {"itIcon", 1}, {"itBitmap", 2}, {"itCustomIcon", 3}, {"elEnd", 1}, {"elPath", 2}, {"otRectangle", 1},
    {"otHorizontalLine", 2}, {"dfSunkenBorder", 1}, {"dfSunkenPanel", 2}, {"dfRaisedBorder", 3},
    {"dfRaisedPanel", 4}, {"dfDottedBorder", 5},
    // Justifications, background colours, bindings, states, column types.
    {"tjLeft", 1}, {"tjLeftIndent", 2}, {"tjCentered", 3}, {"tjRightIndent", 4}, {"tjRight", 5}, {"coWhite", 1},
    {"coLightGray", 2}, {"coDarkGray", 3}, {"coBlack", 4}, {"biLeft", 1}, {"biTop", 2}, {"biRight", 4},
    {"biBottom", 8}, {"stDisabled", 1}, {"stInvisible", 2}, {"cgText", 1}, {"cgCustomIcon", 2},
    // Window layers, styles and positions.
    {"wlRegular", 1}, {"wlFloating", 2}, {"wlModal", 3}, {"wsNoTitleBar", 1}, {"wsResizable", 2},
    {"wsSizeBox", 4}, {"wsNoEraseOnUpdate", 8}, {"poDesigned", 1}, {"poCentered", 2}, {"poAlert", 3},
    {"poStaggered", 4},
    // Conditions of layout offsets.
    {"lngAny", 8}, {"plAny", 7}, {"plWin32", 1}, {"plMacOS9", 2}, {"plMacOSX", 4},
};

// Each value packs four characters, most significant byte first: 0x656E5553 is 65 6E 55 53, which
// FourCharCodeToText turns into enUS.
constexpr Constant kLanguages[] = {
    {"GUIEnglish", 0x656E5553}, {"GUIFrench", 0x66724652},  {"GUIGerman", 0x64654445},
    {"GUISpanish", 0x65734553}, {"GUIJapanese", 0x6A614A41}, {"GUIItalian", 0x69744954},
};

constexpr const char* kInterfaceLanguages[] = {"deDE", "enUS", "esES", "frFR", "itIT", "jaJA", "nlNL", "zhCN"};

// Each element already includes the offsets below it, so the top alone is the current offset.
std::vector<BobOffset>& OffsetStack() {
  static std::vector<BobOffset> stack;
  return stack;
}

// Whether an offset entry's language and platform match this system.
bool OffsetApplies(int32_t languageWord, int32_t platformMask) {
  // Mask 7 contains the Win32 bit and passes; mask 6 does not and fails whatever the language.
  if ((platformMask & kBobPlatformWin32) == 0) return false;
  if (languageWord == kBobLanguageAny) return true;
  GText language, current;
  LanguageCodeToText(languageWord, language);
  GetCurrentLanguage(current);
  // An unlisted code comes back empty, and the emptiness test keeps it from matching an empty
  // current language.
  return !language.IsEmpty() && language == current;
}

}  // namespace

void BuildBobKeywordTable() {
  if (!Table().empty()) return;
  for (const Constant& language : kLanguages) Add(language.name, language.value, kBobKindPlain);
  for (const ClassWord& word : kClassWords) {
    const std::string name(word.name);
    // SubView shares its offset with View, so only the name can tell it apart; its own kind makes
    // the reader take two numbers after it instead of one.
    Add(word.name, kClassBase + word.offset, name == "SubView" ? kBobKindSubView : kBobKindPlain);
    Add(("End" + name).c_str(), 0, kBobKindBlock);
  }
  Add("SubPanes", kBobSubPanes, kBobKindBlock);
  for (const Tag& tag : kTags) Add(tag.name, tag.number, tag.values);
  // Written alone it is a tag without values: {23, 0}.
  Add("PassWord", 23, kBobKindPlain);
  for (const Constant& constant : kConstants) Add(constant.name, constant.value, kBobKindPlain);
}

const char* ClassCodeName(int32_t classCode) {
  for (const ClassWord& word : kClassWords)
    if (kClassBase + word.offset == classCode) return word.name;
  return "";
}

int32_t CountBobKeywords() { return static_cast<int32_t>(Table().size()); }

BobKeyword LookupBobKeyword(const std::string& text) {
  const auto found = Table().find(text);
  if (found == Table().end()) return {kBobKindUnknown, kBobKindUnknown};
  return found->second;
}

void FourCharCodeToText(int32_t code, GText& out) {
  const auto bits = static_cast<uint32_t>(code);
  const char chars[5] = {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                         static_cast<char>(bits), '\0'};
  out = GText(chars);
}

void LanguageCodeToText(int32_t code, GText& out) {
  GText text;
  FourCharCodeToText(code, text);
  for (const char* language : kInterfaceLanguages) {
    if (text == GText(language)) {
      out = text;
      return;
    }
  }
  out.Clear();
}

void PushLayoutOffset(const int32_t* entries) {
  BobOffset chosen{0, 0};
  // The tag is tested before the count, so the closing 0 stops the walk without a further read.
  // Six words lead to the next entry. When several entries apply, the last one wins, and a null
  // list leaves (0, 0) chosen.
  for (const int32_t* entry = entries; entry && entry[0] == kBobTagLayoutOffset && entry[1] == 4; entry += 6)
    if (OffsetApplies(entry[2], entry[3])) chosen = {entry[4], entry[5]};
  const BobOffset top = GetLayoutOffset();
  // Pushes even when nothing matched, so that each push can be paired with one pop. With (10, 20)
  // on top, a chosen (5, -3) gives (15, 17).
  OffsetStack().push_back({top.x + chosen.x, top.y + chosen.y});
}

void PopLayoutOffset() {
  if (!OffsetStack().empty()) OffsetStack().pop_back();
}

BobOffset GetLayoutOffset() { return OffsetStack().empty() ? BobOffset{0, 0} : OffsetStack().back(); }

int32_t CountLayoutOffsets() { return static_cast<int32_t>(OffsetStack().size()); }
