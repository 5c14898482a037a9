/*
 * Tests a page's characters for an imitated bold, italic or outline style and groups the hits by
 * font. VisitPage takes the page's runs and sorted characters from GlyphsOf, whose one kept
 * measurement serves the three styles in turn, and TestStyle walks them. RunStyled judges a run by
 * its paint or text matrix, FindDuplicates judges a character by its neighbours in the order.
 * RecordHit writes the records and keeps ArtificialStyleFonts in step with them, so BeginRun has
 * to empty that style's list before the first page. Report and GetReportName work from the
 * finished records alone.
 */
#include "operations/checks/XAVCheckArtificialFontStyle.h"

#include <algorithm>
#include <cmath>

#include "binding/HostFrame.h"
#include "color/XAColor.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kStyleKey = 1;
constexpr int32_t kStyleRecordKey = 16;
constexpr int32_t kFontNameKey = 17;
constexpr int32_t kStylePopup = 1;
constexpr uint32_t kNameText = 410435;
constexpr uint32_t kDescriptionText = 410436;
// Indexed by style - 1, as kResultTexts is: style 2 gives 410438, "Italic", and 301071.
constexpr uint32_t kStyleTexts[] = {410437, 410438, 410439};
constexpr uint32_t kResultTexts[] = {301070, 301071, 301072};
// The cosine of 89 degrees: x and y directions further from a right angle
// make the text slanted.
constexpr double kSlantLimit = 0.01745;

const GStringTableEntry kTexts[] = {
    {410435, "Check for Artificial Font Style"},
    {410436, "Check for Artificial %1"},
    {410437, "Bold"},
    {410438, "Italic"},
    {410439, "Outline"},
    {472050, "Font must not use artificial"},
    {472051, "style"},
    {301070, "Font %1 uses an artificial bold style"},
    {301071, "Font %1 uses an artificial italic style"},
    {301072, "Font %1 uses an artificial outline style"},
    {111186, "Font has an artificial bold style"},
    {111187, "Font has an artificial italic style"},
    {111188, "Font has an artificial outline style"},
};
template <int Style>
XAVOperation* MakeStyle() {
  return new XAVCheckArtificialFontStyle(Style);
}
// The texts go in with the first registration alone, as the one table covers the three styles.
XAVCheckRegistration gBold("XAVCheckArtificialFontStyle", MakeStyle<1>, kTexts,
                           static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration gItalic("XAVCheckArtificialFontStyle", MakeStyle<2>, nullptr, 0);
XAVCheckRegistration gOutline("XAVCheckArtificialFontStyle", MakeStyle<3>, nullptr, 0);

// The popup's entries are the texts after 410436.
constexpr int32_t kEditorWords[] = {
    kClassView, 500076, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,  31, 6, kBobLanguageAny, 4, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassCaption, 0,  30, 4, 0, 3, 200, 16,  2, 1, 472050,  0,
    kClassPopupMenu, kStylePopup,  30, 4, 50, 25, 80, 22,  18, 1, 410436,  0,
    kClassCaption, 0,  30, 4, 135, 28, 140, 16,  2, 1, 472051,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Per style, the fonts reported in this run (a font's position is the
// instance of its record) and their order, most recently matched last.
struct StyleFonts {
  std::vector<XAFont> fonts;
  // Holds indices into fonts. A new match moves an index to the end here, while fonts itself keeps
  // its order because its positions double as record instances.
  std::vector<int32_t> order;
  void Clear() {
    fonts.clear();
    order.clear();
  }
};
StyleFonts ArtificialStyleFonts[3];

bool ValidStyle(int32_t style) { return style >= 1 && style <= 3; }

// Two intervals [p, q] and [r, s] start alike when their starts lie closer
// than a quarter of their mean length.
bool StartAlike(double p, double q, double r, double s) {
  // The sum of both lengths over 8 is a quarter of their mean. For [0, 10] and [2, 12] the limit
  // is 20 / 8 = 2.5, so starts 2 apart are alike and starts 3 apart are not. Two intervals of
  // length zero are not alike even at one place, as the comparison is strict.
  return std::fabs(p - r) < (std::fabs(q - p) + std::fabs(s - r)) / 8.0;
}
// They overlap closely when one holds the other or their intersection is
// more than 0.8 of their union.
bool OverlapClosely(double p, double q, double r, double s) {
  const double lo1 = std::min(p, q), hi1 = std::max(p, q), lo2 = std::min(r, s), hi2 = std::max(r, s);
  const double lo = std::max(lo1, lo2), hi = std::min(hi1, hi2);
  if (lo > hi) return false;
  // Containment counts whatever the sizes: [4, 5] inside [0, 10] passes here, though 1 out of 10
  // would fail the ratio below.
  if ((lo1 <= lo2 && hi2 <= hi1) || (lo2 <= lo1 && hi1 <= hi2)) return true;
  // [0, 10] and [1, 11] share 9 of 11, more than 8.8, and pass; [0, 10] and [2, 12] share 8 of 12,
  // less than 9.6, and fail.
  return hi - lo > 0.8 * (std::max(hi1, hi2) - std::min(lo1, lo2));
}
// box: left, bottom, right, top.
bool AlikeStart(const XAVGlyphRecord& a, const XAVGlyphRecord& b) {
  // Start means the left and the top edge. StartAlike uses absolute lengths, so the top can be
  // passed first and the bottom second.
  return StartAlike(a.box[0], a.box[2], b.box[0], b.box[2]) && StartAlike(a.box[3], a.box[1], b.box[3], b.box[1]);
}
// The counterpart of AlikeStart for the right and bottom edges, with the same tolerance of a
// quarter of the mean length.
bool AlikeEnd(const XAVGlyphRecord& a, const XAVGlyphRecord& b) {
  return StartAlike(a.box[2], a.box[0], b.box[2], b.box[0]) && StartAlike(a.box[1], a.box[3], b.box[1], b.box[3]);
}
// Characters are ordered left to right, and top to bottom among those that
// start alike horizontally.
bool Before(const XAVGlyphRecord* a, const XAVGlyphRecord* b) {
  const bool horizontal = StartAlike(a->box[0], a->box[2], b->box[0], b->box[2]);
  if (horizontal) {
    if (StartAlike(a->box[3], a->box[1], b->box[3], b->box[1])) return false;
    return a->box[3] < b->box[3];
  }
  return a->box[0] < b->box[0];
}

// The flags choose the paint read from each run: true the fill, false the stroke. FindDuplicates
// can so compare one run's fill with another's stroke, and FillIsStroke passes the same run twice.
bool SameColors(XATextRun& a, bool aFill, XATextRun& b, bool bFill) {
  XAColor ca, cb;
  if (aFill) a.GetFillColor(ca); else a.GetStrokeColor(ca);
  if (bFill) b.GetFillColor(cb); else b.GetStrokeColor(cb);
  return ca.Equals(cb);
}

}  // namespace

// The characters of a page's selected runs, their boxes and their reading
// order. The three styles' checks walk the same page one after the other;
// while the page's reads are shared (nothing has changed since) and its runs
// keep their selection, what the first walk measured and sorted serves the
// others, and so do the answers one style's test found about a run (its
// paint and colours) or a character (the runs that draw it again).
struct ArtificialStyleGlyphs {
  // What is known of a run: -1 not asked yet, else 0 or 1.
  struct RunFacts {
    int8_t fill = -1, stroke = -1, fillIsStroke = -1, slanted = -1;
  };
  // Compared by address and never followed; round has to agree as well before the address means
  // anything.
  const XANode* page = nullptr;
  uint32_t round = 0;
  std::vector<XAVRunPosition> runs;
  std::vector<bool> selected;
  std::vector<XAVGlyphRecord> boxes;
  std::vector<const XAVGlyphRecord*> order;
  std::vector<RunFacts> facts;
  // Per character in reading order, where its duplicates' runs start in
  // duplicateRuns and how many there are (start -1: not looked for yet).
  std::vector<std::pair<int32_t, int32_t>> duplicateSpans;
  // One list for the whole page: a span of {4, 2} stands for entries 4 and 5. There is one entry
  // per duplicate character, so a run can occur more than once in a span.
  std::vector<int32_t> duplicateRuns;

  // A round of 0 never serves. The run pointers are followed only after round and page agree, and
  // one run whose TopBit has changed makes the whole measurement be taken again.
  bool Serves(const XANode& node) const {
    if (round == 0 || round != XAElementSharedReads::Round() || page != &node) return false;
    for (size_t i = 0; i < runs.size(); ++i)
      if (runs[i].run->TopBit() != selected[i]) return false;
    return true;
  }
};

namespace {

// The result is one static object: the reference holds its content only until a call for another
// page, another round or a changed selection refills it.
ArtificialStyleGlyphs& GlyphsOf(XAPage& page) {
  static ArtificialStyleGlyphs kept;
  if (kept.Serves(page)) return kept;
  kept.page = &page;
  kept.round = XAElementSharedReads::Round();
  kept.runs.clear();
  kept.boxes.clear();
  kept.order.clear();
  XAVPairVisitor visitor(&kept.runs, &kept.boxes);
  // Content the host cannot read ends the walk; what was met until then is
  // tested.
  RunInHostFrame([&] {
    if (XAContent* content = page.GetContent()) content->AcceptExecute(visitor);
  });
  kept.selected.assign(kept.runs.size(), false);
  for (size_t i = 0; i < kept.runs.size(); ++i) kept.selected[i] = kept.runs[i].run->TopBit();
  // Pointers into boxes can be taken only now that the walk is over, as a vector that still grows
  // may move its elements.
  for (const XAVGlyphRecord& g : kept.boxes) kept.order.push_back(&g);
  if (kept.order.size() >= 2) std::stable_sort(kept.order.begin(), kept.order.end(), Before);
  // The remembered answers are indexed by run and by sorted place, so they are reset whenever
  // those lists are rebuilt; a span left from an earlier page would name the wrong runs.
  kept.facts.assign(kept.runs.size(), ArtificialStyleGlyphs::RunFacts{});
  kept.duplicateSpans.assign(kept.order.size(), {-1, 0});
  kept.duplicateRuns.clear();
  return kept;
}

// Asks the run once and keeps the answer, as the next three functions do. facts has to be the
// entry at this run's own index, or the answer would be taken for another run's.
bool Fill(XATextRun& run, ArtificialStyleGlyphs::RunFacts& facts) {
  if (facts.fill < 0) facts.fill = run.HasFill() ? 1 : 0;
  return facts.fill != 0;
}
bool Stroke(XATextRun& run, ArtificialStyleGlyphs::RunFacts& facts) {
  if (facts.stroke < 0) facts.stroke = run.HasStroke() ? 1 : 0;
  return facts.stroke != 0;
}
bool FillIsStroke(XATextRun& run, ArtificialStyleGlyphs::RunFacts& facts) {
  if (facts.fillIsStroke < 0) facts.fillIsStroke = SameColors(run, true, run, false) ? 1 : 0;
  return facts.fillIsStroke != 0;
}
bool Slanted(XATextRun& run, ArtificialStyleGlyphs::RunFacts& facts) {
  if (facts.slanted < 0) {
    ASFixedMatrix m{};
    run.GetTextMatrix(m);
    // The matrix entries are 16.16 fixed point numbers, where 65536 stands for 1.0.
    const double a = m.a / 65536.0, b = m.b / 65536.0, c = m.c / 65536.0, d = m.d / 65536.0;
    const double lengths = std::sqrt(a * a + b * b) * std::sqrt(c * c + d * d);
    // The dot product over the lengths is the cosine of the angle between the x and y directions.
    // With a = d = 1, b = 0 and c = 0.2 it is 0.2 / 1.02, about 0.196, and the text is slanted; a
    // plain rotation gives 0 and is not. A matrix with a zero direction counts as not slanted,
    // which also avoids dividing by zero.
    facts.slanted = lengths > 0 && std::fabs(a * c + b * d) / lengths > kSlantLimit ? 1 : 0;
  }
  return facts.slanted != 0;
}

// Reads the name in the encoding RecordHit wrote it with; a record without one gives an empty
// text.
GText FontNameOf(const XACosDict& record) {
  GBytes bytes;
  if (!record.GetString(kFontNameKey, bytes)) return GText();
  return GText(bytes, GetSystemEncoding());
}
}  // namespace

XAVCheckArtificialFontStyle::XAVCheckArtificialFontStyle(int32_t style) : artificialStyle(style) {
  // The codes follow the style: 1 gives 1186, 2 gives 1187, 3 gives 1188. RecordHit files hits
  // under this code, so a change of style has to bring the code along.
  if (ValidStyle(style)) SetTypeCode(kArtificialBoldCode + style - 1);
}

// The page pointers and the run list are not copied: they are valid only during a VisitPage call,
// so a copy starts without them.
XAVCheckArtificialFontStyle::XAVCheckArtificialFontStyle(const XAVCheckArtificialFontStyle& other)
    : XAVOperation(other), XAVCheck(other), XAVPageCheckScope(other), artificialStyle(other.artificialStyle) {}

void XAVCheckArtificialFontStyle::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckArtificialFontStyle::GetDescription(GText& out) const {
  out = CheckText(kDescriptionText);
  // Style 1 makes "Check for Artificial Bold"; a style outside 1 to 3 puts an empty text in the
  // place of %1.
  out.Format1(ValidStyle(artificialStyle) ? CheckText(kStyleTexts[artificialStyle - 1]) : GText());
}

void XAVCheckArtificialFontStyle::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(kStyleKey, artificialStyle);
}

void XAVCheckArtificialFontStyle::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(kStyleKey, artificialStyle);
}

void XAVCheckArtificialFontStyle::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckArtificialFontStyle::ToEditor(UIDialog& dialog) const {
  // The pop-up counts from 0 and the styles from 1: outline is style 3 and entry 2. FromEditor
  // adds the 1 back.
  dialog.SetControlValue(kStylePopup, artificialStyle - 1);
}

void XAVCheckArtificialFontStyle::FromEditor(UIDialog& dialog, int32_t) {
  const int32_t value = dialog.GetControlValue(kStylePopup);
  artificialStyle = value + 1;
  if (value >= 0 && value <= 2) SetTypeCode(kArtificialBoldCode + value);
  dialog.Update();
}

void XAVCheckArtificialFontStyle::BeginRun() {
  if (ValidStyle(artificialStyle)) ArtificialStyleFonts[artificialStyle - 1].Clear();
}
// The fonts are needed only while records are being made, so the list is let go as soon as the run
// ends.
void XAVCheckArtificialFontStyle::EndRun() { BeginRun(); }

void XAVCheckArtificialFontStyle::VisitPage(XANode& node) {
  runs.clear();
  characterOrder = nullptr;
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return;
  ArtificialStyleGlyphs& glyphs = GlyphsOf(*page);
  // Each check builds its own entries in the order of glyphs.runs, so a runIndex fits both lists.
  // The reported and styled marks belong to one style and must not reach the next style's check.
  for (const XAVRunPosition& p : glyphs.runs) runs.push_back({p.run, false});
  characterOrder = &glyphs.order;
  pageGlyphs = &glyphs;
  XAEditContext* edit = XAEditContext::Current();
  XARecordDatabase* report = edit != nullptr ? edit->GetReportTarget() : nullptr;
  // Without a report target, or with the check switched off, nothing is tested; the page has been
  // measured by then all the same.
  if (report != nullptr && IsEnabled()) TestStyle(report);
  runs.clear();
  characterOrder = nullptr;
  pageGlyphs = nullptr;
}

// Looks for later characters that draw the same code in the same font at nearly the same place,
// and marks the runs on both sides as reported. The search is made once per character and its span
// kept for the other styles' checks; the marking is repeated on each call, since runs belongs to
// this check.
bool XAVCheckArtificialFontStyle::FindDuplicates(size_t i) {
  ArtificialStyleGlyphs& page = *pageGlyphs;
  const XAVGlyphRecord& a = *(*characterOrder)[i];
  auto& span = page.duplicateSpans[i];
  if (span.first < 0) {
    // Replacing the -1 here also records that the search was made, so a character without
    // duplicates, with a count of 0, is not searched for again.
    span.first = static_cast<int32_t>(page.duplicateRuns.size());
    XATextRun& runA = *runs[a.runIndex].run;
    ArtificialStyleGlyphs::RunFacts& factsA = page.facts[a.runIndex];
    for (size_t j = i + 1; j < characterOrder->size(); ++j) {
      const XAVGlyphRecord& b = *(*characterOrder)[j];
      // The characters are sorted by their start, so the first one that starts elsewhere ends the
      // search. One that merely ends elsewhere is skipped, as a match may still follow it.
      if (!AlikeStart(a, b)) break;
      if (!AlikeEnd(a, b)) continue;
      if (!OverlapClosely(a.box[0], a.box[2], b.box[0], b.box[2]) ||
          !OverlapClosely(a.box[1], a.box[3], b.box[1], b.box[3]))
        continue;
      XATextRun& runB = *runs[b.runIndex].run;
      if (a.code0 != b.code0 || a.code1 != b.code1 || !(runA.GetFont() == runB.GetFont())) continue;
      ArtificialStyleGlyphs::RunFacts& factsB = page.facts[b.runIndex];
      const bool fillA = Fill(runA, factsA), fillB = Fill(runB, factsB);
      // Two characters without a fill match with no look at their colours. Two filled ones need
      // equal fills, and a filled one beside one that is only stroked needs the fill to equal that
      // stroke. A filled character beside one with neither paint is no match.
      bool duplicate = false;
      if (!fillA && !fillB)
        duplicate = true;
      else if (fillA && fillB)
        duplicate = SameColors(runA, true, runB, true);
      else if (fillA && Stroke(runB, factsB))
        duplicate = SameColors(runA, true, runB, false);
      else if (Stroke(runA, factsA) && fillB)
        duplicate = SameColors(runA, false, runB, true);
      if (duplicate) page.duplicateRuns.push_back(b.runIndex);
    }
    span.second = static_cast<int32_t>(page.duplicateRuns.size()) - span.first;
  }
  if (span.second == 0) return false;
  // Whole runs are marked, not characters: one doubled character is enough for TestStyle to pass
  // over what is left of these runs.
  runs[a.runIndex].reported = true;
  for (int32_t k = 0; k < span.second; ++k) runs[page.duplicateRuns[span.first + k]].reported = true;
  return true;
}

bool XAVCheckArtificialFontStyle::RunStyled(RunEntry& entry, size_t index) const {
  if (entry.styled >= 0) return entry.styled != 0;
  XATextRun& run = *entry.run;
  ArtificialStyleGlyphs::RunFacts& facts = pageGlyphs->facts[index];
  // Bold needs fill and stroke in one colour, outline a stroke whose fill is missing or differs. A
  // black fill with a black stroke is therefore bold, with a red stroke it is outline, and no run
  // is both.
  bool styled = false;
  if (artificialStyle == 1)
    styled = Fill(run, facts) && Stroke(run, facts) && FillIsStroke(run, facts);
  else if (artificialStyle == 2)
    styled = Slanted(run, facts);
  else if (artificialStyle == 3)
    styled = Stroke(run, facts) && !(Fill(run, facts) && FillIsStroke(run, facts));
  entry.styled = styled ? 1 : 0;
  return styled;
}

void XAVCheckArtificialFontStyle::TestStyle(XARecordDatabase* report) {
  for (size_t i = 0; i < characterOrder->size(); ++i) {
    const int32_t index = (*characterOrder)[i]->runIndex;
    // A run gives at most one hit, however many of its characters show the style.
    if (index < 0 || runs[index].reported) continue;
    bool hit = false;
    if (artificialStyle == 1) {
      // A duplicate settles the matter, so the run's own paint is asked about only when there is
      // none.
      hit = FindDuplicates(i) || RunStyled(runs[index], static_cast<size_t>(index));
    } else if (artificialStyle == 2 || artificialStyle == 3) {
      hit = RunStyled(runs[index], static_cast<size_t>(index));
      // Called for its marking alone: the runs that draw this character again are left out of the
      // rest of the walk, whether or not this run is a hit.
      FindDuplicates(i);
    }
    if (!hit) continue;
    runs[index].reported = true;
    RecordHit(*runs[index].run, report);
  }
}

void XAVCheckArtificialFontStyle::RecordHit(XATextRun& run, XARecordDatabase* report) {
  StyleFonts& list = ArtificialStyleFonts[artificialStyle - 1];
  const XAFont font = run.GetFont();
  int32_t position = -1;
  // position is a place in order, not in fonts. Going backwards finds a font that was matched just
  // before in the first step.
  for (int32_t k = static_cast<int32_t>(list.order.size()) - 1; k >= 0 && position < 0; --k)
    if (list.fonts[list.order[k]] == font) position = k;
  // In report data mode each hit gets a record of its own, even for a font already listed. The
  // font is then listed again, which keeps list and records the same length.
  if (position < 0 || IsReportDataMode()) {
    // The size before the push is the new font's index, 0 for the first, and has to equal the
    // instance of the record opened below.
    list.order.push_back(static_cast<int32_t>(list.fonts.size()));
    list.fonts.push_back(font);
    XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), true);
    WriteObjectEntry(record, run, true);
    record.SetInt(kStyleRecordKey, artificialStyle);
    GText name;
    font.GetName(name);
    GBytes bytes;
    name.ConvertTo(bytes, GetSystemEncoding());
    record.SetString(kFontNameKey, bytes);
    return;
  }
  const int32_t fontIndex = list.order[position];
  XACosDict record = XACosDict::OpenChildAt(report, GetTypeCode(), fontIndex);
  WriteObjectEntry(record, run, true);
  // Only the order changes: with {0, 1, 2} a hit on font 1 leaves {0, 2, 1}, while its record
  // stays at instance 1.
  list.order.erase(list.order.begin() + position);
  list.order.push_back(fontIndex);
}

// Returns true when no record is other than a warning, and so also when there are no records.
bool XAVCheckArtificialFontStyle::Report(XACosDict& record, ReportWriter& writer) {
  bool allWarnings = true;
  const int32_t code = GetTypeCode();
  const int32_t count = record.CountChildren(code);
  for (int32_t i = 0; i < count && ValidStyle(artificialStyle); ++i) {
    record.SelectChild(code, i);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    writer.AddCountedResultWithText(SeverityTextOf(record), kResultTexts[artificialStyle - 1], FontNameOf(record),
                                    OccurrencesOf(record), 1, ref.page + 1, ref);
    allWarnings = allWarnings && IsWarningRecord(record);
  }
  EndCheckReport(writer);
  return allWarnings;
}

void XAVCheckArtificialFontStyle::GetReportName(XACosDict& record, GText& out) const {
  // out keeps what the caller put in it when the style is outside 1 to 3.
  if (!ValidStyle(artificialStyle)) return;
  out = CheckText(kResultTexts[artificialStyle - 1]);
  out.Format1(FontNameOf(record));
}
