// Text styles named in layouts resolve to fonts and line heights as the
// display measures them; the idle relay passes idle ticks to the toolkit's
// idle channel while it is installed.
#include "ui/win32/UITextStyles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tests/ui/StartedToolkit.h"
#include "ui/toolkit/Caption.h"
#include "ui/toolkit/UIIdleRelay.h"
#include "ui/toolkit/UIViewBuilder.h"

namespace {

// One layout keyword and what it must resolve to. Justification is 0 for left, 1 for centred and 2
// for right; bits add up from 1 bold, 2 italic and 4 underlined. pixelHeight is positive here,
// while the font request carries it negated.
struct StyleCase {
  const char* keyword;
  int32_t id;
  const char* face;
  int32_t pointSize, pixelHeight, justification, bits;
};

// Measures a font made independently of the styles, on its own display
// context: height plus external leading.
int32_t MeasuredLineHeight(const char* face, int32_t pixelHeight, int32_t bits) {
  LOGFONTA request{};
  // A negative height asks for the height of the characters, a positive one for that of the whole
  // cell with its internal leading.
  request.lfHeight = -pixelHeight;
  request.lfWeight = (bits & 1) ? 700 : 400;
  request.lfItalic = (bits & 2) ? 1 : 0;
  std::strcpy(request.lfFaceName, face);
  HFONT font = CreateFontIndirectA(&request);
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  SelectObject(dc, font);
  TEXTMETRICA metrics{};
  EXPECT_TRUE(GetTextMetricsA(dc, &metrics));
  // The context goes first, because GDI does not delete a font that is still selected into one.
  DeleteDC(dc);
  DeleteObject(font);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

class TextStyleTest : public StartedToolkit {
 protected:
  // The code page is a fact of the system when the toolkit starts.
  void StartWithCodePage(const char* codePage) {
    while (GetUIToolkitStartCount() > 0) TermUIToolkit();
    // The variable has to be set between the stop and the new start, since a running toolkit keeps
    // what it chose when it started. Starts are counted, hence the loop above.
    setenv("DV_SYSTEM_CODEPAGE", codePage, 1);
    ASSERT_TRUE(InitUIToolkit(""));
  }
  void TearDown() override {
    // Without this the next test's toolkit would start with this test's code page.
    unsetenv("DV_SYSTEM_CODEPAGE");
    StartedToolkit::TearDown();
  }

  // Lays out one caption in the style named by the keyword and checks what
  // the caption's style resolves to.
  void CheckCaptionStyle(const StyleCase& c, int viewId) {
    // Callers count viewId up, so each layout is defined under an id of its own.
    Parse("View " + std::to_string(viewId) + " GUIEnglish\nSubPanes\nCaption 1\nTextStyle " + c.keyword +
          "\nEndCaption\nEndView\n");
    std::string error;
    std::unique_ptr<UIViewObject> root(CreateViewTreeFromDefinition(viewId, nullptr, nullptr, error));
    ASSERT_TRUE(root) << error;
    auto* caption = dynamic_cast<Caption*>(root->FindById(1));
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->GetTextStyle(), c.id) << c.keyword;

    const char* face = nullptr;
    // No case expects -1, so a justification or bits left unwritten shows up below.
    int32_t size = 0, justification = -1, bits = -1, lineHeight = 0;
    HFONT font = nullptr;
    ASSERT_TRUE(GetTextStyle(c.id, face, size, justification, bits, font, lineHeight)) << c.keyword;
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face, c.face) << c.keyword;
    EXPECT_EQ(size, c.pointSize) << c.keyword;
    EXPECT_EQ(justification, c.justification) << c.keyword;
    EXPECT_EQ(bits, c.bits) << c.keyword;
    ASSERT_NE(font, nullptr) << c.keyword;

    // The font asks for the face at the size's pixels on a 96 dpi display.
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    // Reading back the selected font gives the request it was made from. The context is deleted
    // afterwards but the font is not: it belongs to the toolkit.
    SelectObject(dc, font);
    LOGFONTA made{};
    ASSERT_TRUE(WinGdiSelectedFont(dc, made));
    DeleteDC(dc);
    EXPECT_STREQ(made.lfFaceName, c.face) << c.keyword;
    EXPECT_EQ(made.lfHeight, -c.pixelHeight) << c.keyword;
    EXPECT_EQ(made.lfWeight, (c.bits & 1) ? 700 : 400) << c.keyword;
    EXPECT_EQ(made.lfItalic != 0, (c.bits & 2) != 0) << c.keyword;
    EXPECT_EQ(made.lfUnderline != 0, (c.bits & 4) != 0) << c.keyword;

    const int32_t measured = MeasuredLineHeight(c.face, c.pixelHeight, c.bits);
    // Guards the comparisons below: a failed measurement gives 0, and two zeroes would agree.
    EXPECT_GT(measured, c.pixelHeight - 1) << c.keyword;
    EXPECT_EQ(lineHeight, measured) << c.keyword;
    EXPECT_EQ(GetFontLineHeight(font), measured) << c.keyword;
    HFONT byId = nullptr;
    EXPECT_TRUE(GetTextStyleFont(c.id, byId));
    // The same handle comes back, not an equal copy, so both lookups share one font.
    EXPECT_EQ(byId, font);
  }
};

// 8 points are 11 pixels, 9 points 12, 10 points 13 (rounded to nearest).
TEST_F(TextStyleTest, LayoutKeywordsResolveToTheStandardFonts) {
  // At 96 dpi a point is 96 / 72 pixels: 8 points give 10.67, hence 11, and 10 give 13.33, hence
  // 13. The last digit of an id is not its bits: 4031 is italic with bits 2, 4062 is bold with
  // bits 1.
  const StyleCase cases[] = {
      {"tsFieldLeft", 4010, "Arial", 8, 11, 0, 0},          {"tsFieldRight", 4020, "Arial", 8, 11, 2, 0},
      {"tsCaptionLeftItalic", 4031, "Arial", 8, 11, 0, 2},  {"tsCaptionCentered", 4040, "Arial", 8, 11, 1, 0},
      {"tsCaptionRightBold", 4062, "Arial", 8, 11, 2, 1},   {"tsAlertLeftBold", 4080, "Arial", 9, 12, 0, 1},
      {"tsFixedWidthFont", 5000, "Courier New", 8, 11, 0, 0}, {"tsToolbarCentered", 10680, "Arial", 9, 12, 1, 0},
  };
  int viewId = 960;
  for (const StyleCase& c : cases) CheckCaptionStyle(c, viewId++);
}

TEST_F(TextStyleTest, AJapaneseSystemGetsTheJapaneseFaceOnePointLarger) {
  StartWithCodePage("932");
  // Each size is one point above the standard one, 8 to 9 and 9 to 10, but the fixed-width style
  // keeps Courier New.
  const StyleCase cases[] = {
      {"tsCaptionLeft", 4030, "MS PGothic", 9, 12, 0, 0},       {"tsAlertLeftBold", 4080, "MS PGothic", 10, 13, 0, 1},
      {"tsFixedWidthFont", 5000, "Courier New", 9, 12, 0, 0}, {"tsButtonsCenteredBold", 4090, "MS PGothic", 9, 12, 1, 1},
  };
  int viewId = 970;
  for (const StyleCase& c : cases) CheckCaptionStyle(c, viewId++);
}

TEST_F(TextStyleTest, AnUnknownStyleFallsBackToTheLinkFont) {
  HFONT link = nullptr;
  ASSERT_TRUE(GetTextStyleFont(1001, link));
  ASSERT_NE(link, nullptr);
  for (int32_t id : {4000, 0, -1, 1002}) {
    // The lookup returns false yet fills its outputs with values to draw with: the link font, 9
    // points, line height 10. The face becomes null, which the start value "unset" makes visible.
    const char* face = "unset";
    int32_t size = 0, justification = -1, bits = -1, lineHeight = 0;
    HFONT font = nullptr;
    EXPECT_FALSE(GetTextStyle(id, face, size, justification, bits, font, lineHeight)) << id;
    EXPECT_EQ(face, nullptr) << id;
    EXPECT_EQ(size, 9) << id;
    EXPECT_EQ(justification, 0) << id;
    EXPECT_EQ(bits, 0) << id;
    EXPECT_EQ(font, link) << id;
    EXPECT_EQ(lineHeight, 10) << id;
    HFONT byId = nullptr;
    EXPECT_FALSE(GetTextStyleFont(id, byId)) << id;
    EXPECT_EQ(byId, link) << id;
  }
}

TEST_F(TextStyleTest, TheFontsLiveFromTheStartToTheStop) {
  const int live = WinGdiLiveObjects();
  TermUIToolkit();
  // The toolkit holds 15 GDI objects from start to stop, so a change in the fonts it keeps changes
  // this number.
  EXPECT_EQ(WinGdiLiveObjects(), live - 15);
  // A made-up handle that is not null shows that the lookup clears its output once the toolkit has
  // stopped.
  HFONT font = reinterpret_cast<HFONT>(1);
  GetTextStyleFont(4030, font);
  EXPECT_EQ(font, nullptr);
  ASSERT_TRUE(InitUIToolkit(""));
  EXPECT_EQ(WinGdiLiveObjects(), live);
}

TEST_F(TextStyleTest, TextIsMeasuredInTheGivenFont) {
  // 8 and 9 points: the larger font measures wider.
  HFONT plain = nullptr, larger = nullptr;
  ASSERT_TRUE(GetTextStyleFont(4030, plain));
  ASSERT_TRUE(GetTextStyleFont(10680, larger));
  const struct {
    const char* text;
    bool empty;
  } cases[] = {{nullptr, true}, {"", true}, {"W", false}, {"Save as PDF/X", false}};
  for (const auto& c : cases) {
    // Starting from -5 proves that null and empty texts have zeroes written, not just left in
    // place.
    SIZE size{-5, -5};
    MeasureText(nullptr, plain, c.text, size);
    if (c.empty) {
      EXPECT_EQ(size.cx, 0);
      EXPECT_EQ(size.cy, 0);
      continue;
    }
    EXPECT_GT(size.cx, 0) << c.text;
    EXPECT_GE(size.cy, 11) << c.text;
    SIZE wide{0, 0};
    MeasureText(nullptr, larger, c.text, wide);
    EXPECT_GT(wide.cx, size.cx) << c.text;
  }
  SIZE one{0, 0}, two{0, 0};
  MeasureText(nullptr, plain, "WW", two);
  MeasureText(nullptr, plain, "W", one);
  // Widths add up exactly, so nothing extra is added for a text as a whole.
  EXPECT_EQ(two.cx, 2 * one.cx);

  // On a caller's context the font is only borrowed.
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  LOGFONTA before{}, after{};
  WinGdiSelectedFont(dc, before);
  SIZE onDc{0, 0};
  MeasureText(dc, larger, "Save as PDF/X", onDc);
  // The context must hold its earlier font again after the call, so it is read back before the
  // context is deleted.
  WinGdiSelectedFont(dc, after);
  DeleteDC(dc);
  SIZE own{0, 0};
  MeasureText(nullptr, larger, "Save as PDF/X", own);
  EXPECT_EQ(onDc.cx, own.cx);
  EXPECT_STREQ(after.lfFaceName, before.lfFaceName);
  EXPECT_EQ(after.lfHeight, before.lfHeight);
  EXPECT_EQ(after.lfWeight, before.lfWeight);
}

class IdleCounter : public GEventListener {
 public:
  IdleCounter() { Subscribe(kToolkitIdleChannel); }
  void OnEvent(int32_t id, const void*) override { ids.push_back(id); }
  std::vector<int32_t> ids;
};

void BroadcastIdle(int times) {
  const char record = 0;
  // The listeners have run by the time Broadcast returns, so the tests can check the ids right
  // away.
  for (int i = 0; i < times; ++i) GEventChannel::GetOrCreate(kIdleChannel)->Broadcast(&record);
}

TEST_F(TextStyleTest, TheIdleRelayTurnsEveryIdleIntoOneToolkitIdle) {
  IdleCounter listener;
  // The first two rows use the relay installed by the toolkit's start, the others one or two new
  // relays. Two idles after two installs must still give two ticks, not more.
  const struct {
    int installs, broadcasts;
  } cases[] = {{0, 1}, {0, 3}, {1, 2}, {2, 2}};
  for (const auto& c : cases) {
    // A new relay replaces the old one: never two ticks per idle.
    for (int i = 0; i < c.installs; ++i) InstallIdleRelay(new UIIdleRelay());
    listener.ids.clear();
    BroadcastIdle(c.broadcasts);
    EXPECT_EQ(listener.ids, std::vector<int32_t>(static_cast<size_t>(c.broadcasts), kToolkitIdleChannel));
  }
}

TEST_F(TextStyleTest, TheIdleRelayStopsWithTheToolkit) {
  IdleCounter listener;
  // This count includes the relay from the toolkit's start. Installing null removes it without a
  // successor, so the count falls by one.
  const int idleListeners = GEventChannel::GetOrCreate(kIdleChannel)->ListenerCount();
  InstallIdleRelay(nullptr);
  EXPECT_EQ(GEventChannel::GetOrCreate(kIdleChannel)->ListenerCount(), idleListeners - 1);
  BroadcastIdle(2);
  EXPECT_TRUE(listener.ids.empty());
  InstallIdleRelay(new UIIdleRelay());
  BroadcastIdle(1);
  EXPECT_EQ(listener.ids.size(), 1u);
  // The last stop of the toolkit removes it too.
  TermUIToolkit();
  // Cleared after the stop, so the tick received before it is not taken for a new one.
  listener.ids.clear();
  BroadcastIdle(1);
  EXPECT_TRUE(listener.ids.empty());
  ASSERT_TRUE(InitUIToolkit(""));
}

}  // namespace
