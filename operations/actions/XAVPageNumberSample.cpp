// The page-number sample: its runs split and grouped into digit groups, and
// the number text built from it.
#include <algorithm>
#include <cmath>
#include <string>

#include "binding/GProductInfo.h"
#include "binding/HostCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "pdfmodel/resources/XAFont.h"
#include "ui/toolkit/UIAlert.h"
#include "operations/actions/XAVChangeAddPageNumber.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVSessionAccess.h"
#include "operations/framework/XAVPluginRole.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XATextRun.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XAVMatrixVisitor.h"

namespace {
// The character codes of a run.
std::string CodesOf(PDEText text, int32_t run) {
  // The first call has no buffer and only asks for the length in bytes; the second fills a string
  // of that size. An empty run gives an empty string.
  const ASInt32 length = PDETextGetText(text, kPDETextRun, run, nullptr);
  if (length <= 0) return std::string();
  std::string codes(static_cast<size_t>(length), '\0');
  PDETextGetText(text, kPDETextRun, run, reinterpret_cast<ASUns8*>(codes.data()));
  return codes;
}

// The preference section of the product's remembered answers.
GBytes ProductSection() {
  // Trailing zero bytes of the converted name are cut off, as they would otherwise become part of
  // the section's name. If nothing is left, a fixed name is used, so the section is never empty.
  GBytes section;
  GetLocalizedText(kProductShortNameTextId).ConvertTo(section, GetSystemEncoding());
  while (section.Length() > 0 && section.Data()[section.Length() - 1] == 0) section.SetLength(section.Length() - 1);
  return section.IsEmpty() ? GBytes("Dorvane") : section;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Looks at the first character only, which speaks for the whole run once SplitDigitRuns has
// separated digits from other characters.
bool StartsWithDigit(PDEText text, int32_t run) {
  int32_t digit = -1, other = -1;
  XAVChangeAddPageNumber::FindDigitRun(text, run, digit, other);
  return digit == 0;
}

// Spaces are compared by handle, then all seven components are compared, however many of them the
// space uses. A difference of 0.001 or more in any one makes the colours differ.
bool SameColor(const PDEColorSpec& x, const PDEColorSpec& y) {
  if (x.space != y.space) return false;
  for (int i = 0; i < 7; ++i)
    if (std::fabs(FixedToDouble(x.value[i]) - FixedToDouble(y.value[i])) >= 0.001) return false;
  return true;
}

ASFixedRect RunBox(PDEText text, int32_t run) {
  ASFixedRect box{};
  PDETextGetBBox(text, kPDETextRun, run, &box);
  return box;
}
}  // namespace

// Gives the positions, within the run, of its first digit and its first other character, or -1 for
// a kind that does not occur. "Page 12" gives 5 and 0, "12" gives 0 and -1, and an empty run gives
// -1 for both. In a run with characters exactly one of the two is 0, which is how the callers tell
// what it starts with.
void XAVChangeAddPageNumber::FindDigitRun(PDEText text, int32_t run, int32_t& firstDigit, int32_t& firstOther) {
  firstDigit = firstOther = -1;
  // Positions count characters, the unit in which runs are split: one byte
  // each in a one-byte font, one or more bytes each in a multi-byte font.
  // A character is a digit when the font decodes it to one digit, or, when
  // the font cannot decode it, when its code is one ASCII digit byte.
  PDEFont font = PDETextGetFont(text, kPDETextRun, run);
  ASInt32 first = 0;
  // Characters are addressed from the start of the whole text element, so the characters of all
  // earlier runs are added up first.
  for (ASInt32 r = 0; r < run; ++r) first += PDETextRunGetNumChars(text, r);
  const ASInt32 count = PDETextRunGetNumChars(text, run);
  std::string codes;
  for (ASInt32 i = 0; i < count; ++i) {
    const ASInt32 length = PDETextGetText(text, kPDETextChar, first + i, nullptr);
    codes.assign(static_cast<size_t>(std::max<ASInt32>(length, 0)), '\0');
    if (length > 0) PDETextGetText(text, kPDETextChar, first + i, reinterpret_cast<ASUns8*>(codes.data()));
    GBytes codeBytes;
    codeBytes.Assign(codes.data(), static_cast<int32_t>(codes.size()));
    GText decoded;
    bool digit = false;
    if (font != nullptr && XAFont::DecodeText(font, codeBytes, decoded)) {
      GBytes units;
      decoded.ConvertTo(units, UnicodeEncoding::Instance());
      // The decoded text must be a single two-byte unit from 0 to 9. A code that decodes to
      // several characters is therefore no digit, even if one of them is.
      digit = units.Length() == 2 && units.UnitAt(0) >= u'0' && units.UnitAt(0) <= u'9';
    } else {
      digit = codes.size() == 1 && IsDigit(codes[0]);
    }
    if (digit && firstDigit < 0) firstDigit = i;
    if (!digit && firstOther < 0) firstOther = i;
  }
}

// Cuts the text's runs until each holds digits only or no digits at all. One run "Page 12 of 30"
// is split at 5, 7 and 11 and becomes "Page ", "12", " of " and "30". GroupDigitRuns and
// MakeNumberElement count on this having been done to the sample.
void XAVChangeAddPageNumber::SplitDigitRuns(PDEText text) {
  enum State { kNone, kOther, kDigits } state = kNone;
  int32_t count = PDETextGetNumRuns(text);
  int32_t offset = 0;
  bool subset = false;
  for (int32_t i = 0; i < count;) {
    int32_t digit = -1, other = -1;
    FindDigitRun(text, i, digit, other);
    // The state tells what run i starts with. It is kept after a split, since the shortened run
    // still starts with the same character, and is cleared only when the loop moves on to the next
    // run.
    if (state == kNone) state = digit == 0 ? kDigits : kOther;
    // The cut belongs where the other kind begins: at the first digit in a run that starts with
    // other characters, at the first other character in a run that starts with a digit.
    const int32_t p = state == kOther ? digit : other;
    if (p <= 0) {
      // Uniform (p is 0 only for an empty run).
      if (state == kDigits && XAFont(PDETextGetFont(text, kPDETextRun, i)).IsSubset()) subset = true;
      offset += PDETextRunGetNumChars(text, i);
      state = kNone;
      ++i;
      continue;
    }
    // The split position counts from the start of the text, hence the offset of the runs already
    // passed. i stays where it is: the next round finds the left part uniform and steps over it,
    // then looks at the right part, which the raised count now includes.
    PDETextSplitRunAt(text, offset + p);
    ++count;
  }
  // A subset font may lack the glyphs of other digits; the grab goes on.
  // The certification plug-in's copy warns of nothing.
  if (subset && !IsCertificationRole()) ShowAlert(80951, 80952, 2, kAlertOK, 0, 0, ProductSection(), 1);
}

// Neighbouring runs without digits form one group whatever their style, while digit runs join only
// when SameRunStyle accepts them. Runs "Page ", "1", "2", " of " and "30", with "1" and "2" alike,
// give the groups {0}, {1, 2}, {3} and {4}. The run indices in a group are consecutive, and
// MakeNumberElement needs that to remove a group in one call.
std::vector<PageNumberRunGroup> XAVChangeAddPageNumber::GroupDigitRuns(PDEText text) {
  std::vector<PageNumberRunGroup> groups;
  enum State { kNone, kOther, kDigits } state = kNone;
  const int32_t count = PDETextGetNumRuns(text);
  for (int32_t run = 0; run < count; ++run) {
    if (!StartsWithDigit(text, run)) {
      if (state == kOther) {
        groups.back().runs.push_back(run);
      } else {
        groups.push_back({{run}, false});
        state = kOther;
      }
      continue;
    }
    // The comparison is with the group's latest run. Digits in another font, size or colour start
    // a new group and so count as a separate number.
    if (state == kDigits && SameRunStyle(text, groups.back().runs.back(), run)) {
      groups.back().runs.push_back(run);
    } else {
      groups.push_back({{run}, true});
      state = kDigits;
    }
  }
  return groups;
}

// Two runs look alike when render mode, font, point size and the colours they are painted with
// agree. An index outside the text gives false.
bool XAVChangeAddPageNumber::SameRunStyle(PDEText text, int32_t r1, int32_t r2) {
  const int32_t count = PDETextGetNumRuns(text);
  if (r1 < 0 || r2 < 0 || r1 >= count || r2 >= count) return false;
  PDETextState t1, t2;
  PDETextGetTextState(text, kPDETextRun, r1, &t1, sizeof t1);
  PDETextGetTextState(text, kPDETextRun, r2, &t2, sizeof t2);
  if (t1.renderMode != t2.renderMode) return false;
  PDEGraphicState g1, g2;
  PDETextGetGState(text, kPDETextRun, r1, &g1, sizeof g1);
  PDETextGetGState(text, kPDETextRun, r2, &g2, sizeof g2);
  // Mode 0 fills, 1 strokes and 2 does both, so only colours that show are compared: two filled
  // runs with different stroke colours still match. For other modes no colour is compared.
  if ((t1.renderMode == 0 || t1.renderMode == 2) && !SameColor(g1.fillColorSpec, g2.fillColorSpec)) return false;
  if ((t1.renderMode == 1 || t1.renderMode == 2) && !SameColor(g1.strokeColorSpec, g2.strokeColorSpec)) return false;
  if (PDETextGetFont(text, kPDETextRun, r1) != PDETextGetFont(text, kPDETextRun, r2)) return false;
  return std::fabs(GetRunPointSize(text, r1) - GetRunPointSize(text, r2)) < 0.001;
}

// Builds a copy of the sample in which the chosen digit group is replaced by n; the caller owns
// the result and releases it. Without a sample it returns null. When fVariableNumber is 0 or
// larger than the number of digit groups, the copy keeps its own digits.
PDEText XAVChangeAddPageNumber::MakeNumberElement(int32_t n) const {
  if (fSample == nullptr) return nullptr;
  auto copy = reinterpret_cast<PDEText>(PDEElementCopy(reinterpret_cast<PDEElement>(fSample), 0));
  {
    // The copy is brought into its upright frame before anything is measured, so that widths are
    // plain horizontal distances and later runs can be moved through h alone.
    XAText wrapper(copy);
    XAVMatrixVisitor frame(fSampleFrame, 0);
    wrapper.AcceptExecute(frame);
  }
  const std::vector<PageNumberRunGroup> groups = GroupDigitRuns(copy);
  const PageNumberRunGroup* chosen = nullptr;
  size_t chosenIndex = 0;
  int32_t seen = 0;
  for (size_t g = 0; g < groups.size() && fVariableNumber > 0; ++g) {
    // Only digit groups are counted: in "Page 12 of 30" the variable number 2 picks "30", although
    // that is the fourth group.
    if (!groups[g].digits || ++seen != fVariableNumber) continue;
    chosen = &groups[g];
    chosenIndex = g;
    break;
  }
  if (chosen == nullptr) return copy;
  // The new number takes its font, colours, text state and position from the first run of the
  // group it replaces.
  const int32_t m = chosen->runs.front();
  PDEGraphicState gs;
  PDETextState ts;
  ASFixedMatrix textMatrix, strokeMatrix;
  PDETextGetGState(copy, kPDETextRun, m, &gs, sizeof gs);
  PDETextGetTextState(copy, kPDETextRun, m, &ts, sizeof ts);
  PDETextGetTextMatrix(copy, kPDETextRun, m, &textMatrix);
  PDETextGetStrokeMatrix(copy, kPDETextRun, m, &strokeMatrix);
  PDEFont font = PDETextGetFont(copy, kPDETextRun, m);
  // The decimal digits in the run's font (as ASCII codes where it has none).
  std::string digits = std::to_string(n);
  GBytes encoded;
  if (XAFont::EncodeText(font, GText(digits.c_str()), encoded) && !encoded.IsEmpty())
    digits.assign(reinterpret_cast<const char*>(encoded.Data()), static_cast<size_t>(encoded.Length()));
  // The new run's width against the group's.
  PDEText single = PDETextCreate();
  PDETextAdd(single, kPDETextRun, 0, reinterpret_cast<const ASUns8*>(digits.data()), static_cast<ASInt32>(digits.size()),
             font, &gs, sizeof gs, &ts, sizeof ts, &textMatrix, &strokeMatrix);
  const ASFixedRect newBox = RunBox(single, 0);
  PDERelease(reinterpret_cast<PDEObject>(single));
  ASFixedRect groupBox = RunBox(copy, m);
  for (int32_t run : chosen->runs) {
    const ASFixedRect r = RunBox(copy, run);
    groupBox.left = std::min(groupBox.left, r.left);
    groupBox.right = std::max(groupBox.right, r.right);
  }
  // A number 5 units wide in place of a group 10 wide gives dx = -5, so the following runs move
  // left by 5, which is -327680 in 16.16 fixed point.
  const double dx = FixedToDouble(newBox.right - newBox.left) - FixedToDouble(groupBox.right - groupBox.left);
  // The whole group goes and one run takes its place at the same index, which keeps the reading
  // order.
  PDETextRemove(copy, kPDETextRun, m, static_cast<ASInt32>(chosen->runs.size()));
  PDETextAdd(copy, kPDETextRun, m, reinterpret_cast<const ASUns8*>(digits.data()), static_cast<ASInt32>(digits.size()),
             font, &gs, sizeof gs, &ts, sizeof ts, &textMatrix, &strokeMatrix);
  // The runs after the number move along by the difference.
  const ASFixed shift = static_cast<ASFixed>(std::lround(dx * 65536));
  const int32_t count = PDETextGetNumRuns(copy);
  int32_t later = 0;
  // The run indices in the groups no longer hold once several runs have become one, so the later
  // runs are counted from the end. With five runs and the group {1, 2} replaced, two runs follow;
  // of the four runs left, 2 and 3 are moved.
  for (size_t g = chosenIndex + 1; g < groups.size(); ++g) later += static_cast<int32_t>(groups[g].runs.size());
  for (int32_t run = count - later; run < count; ++run) {
    ASFixedMatrix matrix;
    PDETextGetTextMatrix(copy, kPDETextRun, run, &matrix);
    matrix.h += shift;
    PDETextRunSetTextMatrix(copy, run, &matrix);
  }
  return copy;
}

// Makes a small red triangle that shows the point the text is aligned by. It expects the upright
// text from MakeNumberElement, because it takes left and right from horizontal positions only. The
// caller owns the path.
PDEPath XAVChangeAddPageNumber::MakeAlignmentMarker(PDEText text) const {
  ASFixedRect box{};
  bool any = false;
  for (int32_t run = 0; run < PDETextGetNumRuns(text); ++run) {
    ASFixedRect r = RunBox(text, run);
    ASFixedMatrix m;
    PDETextGetTextMatrix(text, kPDETextRun, run, &m);
    ASFixedPoint advance{};
    PDETextGetAdvance(text, kPDETextRun, run, &advance);
    // Left and right come from the run's origin and advance instead of its bounding box, so that
    // spaces at either end count towards the width. Bottom and top stay those of the bounding box.
    r.left = m.h;
    r.right = m.h + advance.h;
    // The first run sets the box; starting from the zero box would pull the page's origin into it.
    if (!any) {
      box = r;
      any = true;
      continue;
    }
    box.left = std::min(box.left, r.left), box.right = std::max(box.right, r.right);
    box.bottom = std::min(box.bottom, r.bottom), box.top = std::max(box.top, r.top);
  }
  const double left = FixedToDouble(box.left), right = FixedToDouble(box.right);
  // Alignment 2 takes the middle and 3 the right end; any other value takes the left end.
  const double x = fAlignment == 2 ? (left + right) / 2 : fAlignment == 3 ? right : left;
  // The triangle stands on the text's bottom edge, an eighth of the text's height tall and twice
  // that wide. For text from 100 to 116 and x = 50, h is 2: the base runs from 48 to 52 at height
  // 100 and the tip is at (50, 102).
  const double y = FixedToDouble(box.bottom), h = FixedToDouble(box.top - box.bottom) / 8;
  auto fixed = [](double v) { return static_cast<ASInt32>(v * 65536 + 0.5); };
  const ASInt32 data[] = {kPDEMoveTo, fixed(x - h), fixed(y), kPDELineTo, fixed(x + h), fixed(y),
                          kPDELineTo, fixed(x),     fixed(y + h), kPDEClosePath};
  PDEPath path = PDEPathCreate();
  PDEGraphicState state;
  PDEDefaultGState(&state, sizeof state);
  PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
  PDEPathSetData(path, data, sizeof data);
  XAPath marker(path);
  marker.SetPaintOp(kPDEFill);
  marker.SetFillColor(XAColor(1.0, 0.0, 0.0), false);
  return path;
}

void XAVChangeAddPageNumber::CreateNumberString(int32_t n, XARepositoryDocument* repository,
                                                const GBytes& name) const {
  // Without a sample the container is still stored under the name, with empty content.
  PDEContent content = PDEContentCreate();
  if (fSample != nullptr) {
    PDEText text = MakeNumberElement(n);
    PDEPath marker = MakeAlignmentMarker(text);
    // The index names the element to add after: -1 puts the text first, and 0 puts the marker
    // after it, so that the marker is painted on top.
    PDEContentAddElem(content, -1, reinterpret_cast<PDEElement>(text));
    PDEContentAddElem(content, 0, reinterpret_cast<PDEElement>(marker));
    PDERelease(reinterpret_cast<PDEObject>(marker));
    PDERelease(reinterpret_cast<PDEObject>(text));
  }
  const std::string tag(reinterpret_cast<const char*>(name.Data()), static_cast<size_t>(name.Length()));
  PDEContainer container = PDEContainerCreate(ASAtomFromString(tag.c_str()), nullptr, false);
  PDEContainerSetContent(container, content);
  StoreRepositoryElement(repository, name, reinterpret_cast<PDEElement>(container));
  // The content is released only after it has been set in the container and the container has been
  // stored.
  PDERelease(reinterpret_cast<PDEObject>(content));
  PDERelease(reinterpret_cast<PDEObject>(container));
}

namespace {
// Every name tried for a grabbed sample takes the next count.
int32_t gSampleCounter = 0;

// Appends a copy of one run of a host text to another host text.
void CopyRunInto(PDEText target, PDEText source, ASInt32 run) {
  // The character codes are copied as they are together with the run's own font, so nothing has to
  // be decoded or encoded again.
  const std::string codes = CodesOf(source, run);
  PDEGraphicState gs;
  PDETextState ts;
  ASFixedMatrix textMatrix, strokeMatrix;
  PDETextGetGState(source, kPDETextRun, run, &gs, sizeof gs);
  PDETextGetTextState(source, kPDETextRun, run, &ts, sizeof ts);
  PDETextGetTextMatrix(source, kPDETextRun, run, &textMatrix);
  PDETextGetStrokeMatrix(source, kPDETextRun, run, &strokeMatrix);
  // The target's present run count is the insertion index, so repeated calls keep the order in
  // which the runs are passed.
  PDETextAdd(target, kPDETextRun, PDETextGetNumRuns(target), reinterpret_cast<const ASUns8*>(codes.data()),
             static_cast<ASInt32>(codes.size()), PDETextGetFont(source, kPDETextRun, run), &gs, sizeof gs, &ts,
             sizeof ts, &textMatrix, &strokeMatrix);
}

// The bounding box of the four corners of r turned about the origin.
XARect Turned(const XARect& r, double degrees) {
  // All four corners are turned because a turn changes which of them is leftmost or lowest: 0 0 10
  // 20 turned by 180 degrees becomes -10 -20 0 0.
  const XAMatrix m = XAMatrix::Rotation(degrees);
  XARect out{};
  const double xs[2] = {r.left, r.right}, ys[2] = {r.bottom, r.top};
  bool first = true;
  for (double x : xs)
    for (double y : ys) {
      XAPoint p{x, y};
      p.Transform(m);
      if (first) {
        out = XARect{p.x, p.y, p.x, p.y};
        first = false;
      }
      out.left = std::min(out.left, p.x), out.right = std::max(out.right, p.x);
      out.bottom = std::min(out.bottom, p.y), out.top = std::max(out.top, p.y);
    }
  return out;
}
}  // namespace

// Takes the selected text runs of the current page as the new sample. The runs are copied into one
// text element, stored in the session's clipboard repository and fetched again; the fetched
// element is split into digit runs, the placement is measured from the runs on the page, and only
// then is the sample set. Without a page, a clipboard or a selected text run nothing changes.
void XAVChangeAddPageNumber::GrabSample() {
  XAPage* page = GetSessionCurrentPage();
  XARepositoryDocument* clipboard = GetSessionClipboard();
  if (page == nullptr || clipboard == nullptr) return;
  std::vector<XATextRun*> selected;
  for (XAElement* element : GetSessionSelection())
    if (auto* run = dynamic_cast<XATextRun*>(element)) selected.push_back(run);
  if (selected.empty()) return;
  // The grabbed item: the line that holds the grabbed run (the first
  // selected) as the tools group the page's text, taken with its selected
  // runs in the line's order, and the line's frames: into its upright frame
  // for the sample, back for the text. Without the tools' grouper the
  // selected runs stand as they are, upright.
  double frame[6] = {1, 0, 0, 1, 0, 0}, text[6] = {1, 0, 0, 1, 0, 0};
  std::vector<XATextRun*> runs;
  GPtrArray line;
  ASFixedMatrix upright, back;
  XAContent* content = page->GetContent();
  if (content != nullptr && FindRunLine(*content, *selected.front(), line, upright, back)) {
    for (int i = 0; i < line.Count(); ++i) {
      auto* run = dynamic_cast<XATextRun*>(static_cast<XAElement*>(line[i]));
      if (run != nullptr && run->GetMark()) runs.push_back(run);
    }
    FixedMatrixToXAMatrix(upright).ToArray(frame);
    FixedMatrixToXAMatrix(back).ToArray(text);
  }
  // Also reached when a line was found but none of its runs is marked; the line's frames are not
  // taken back in that case.
  if (runs.empty()) runs = selected;
  // MakeNumberElement applies this frame to every copy of the sample; the sample itself is stored
  // as it stood on the page.
  std::copy(frame, frame + 6, fSampleFrame);
  // The text frame turned by minus the page's rotation.
  const double t = -page->GetRotation() * 3.14159265358979323846 / 180;
  const double c = std::cos(t), s = std::sin(t);
  // Only the four linear entries are turned; the translation is taken over unchanged. On a page
  // rotated by 90 the cosine is practically 0 and the sine -1, so an identity frame becomes 0 -1 1
  // 0.
  fTextFrame[0] = text[0] * c + text[2] * s;
  fTextFrame[1] = text[1] * c + text[3] * s;
  fTextFrame[2] = text[2] * c - text[0] * s;
  fTextFrame[3] = text[3] * c - text[1] * s;
  fTextFrame[4] = text[4];
  fTextFrame[5] = text[5];

  PDEText grabbed = PDETextCreate();
  std::vector<XAElement*> item;
  for (XATextRun* run : runs) {
    CopyRunInto(grabbed, run->GetHostText(), run->GetRunIndex());
    item.push_back(run);
  }
  // The session's selection becomes exactly the grabbed runs, so other selected elements and runs
  // outside the line drop out of it.
  SetSessionSelection(item);
  XARect box{};
  bool any = false;
  for (XATextRun* run : runs) {
    ASFixedRect r{};
    run->GetBBox(r);
    const XARect runBox{FixedToDouble(r.left), FixedToDouble(r.bottom), FixedToDouble(r.right), FixedToDouble(r.top)};
    if (!any) box = runBox;
    box = XARect{std::min(box.left, runBox.left), std::min(box.bottom, runBox.bottom),
                 std::max(box.right, runBox.right), std::max(box.top, runBox.top)};
    any = true;
  }

  // Stored under the first free name; the sample is the stored copy.
  const GBytes base("XAVChangeAddPageNumber");
  GBytes name = base;
  // The plain name is tried first, then the name with 0, 1 and so on. The counter is not reset
  // between grabs, so a later grab goes on from the last number tried. Each element found is a
  // reference that has to be released before the next try.
  for (;;) {
    PDEElement existing = FindRepositoryElement(clipboard, name);
    if (existing == nullptr) break;
    PDERelease(reinterpret_cast<PDEObject>(existing));
    const std::string counted = "XAVChangeAddPageNumber" + std::to_string(gSampleCounter++);
    name = GBytes(counted.c_str());
  }
  StoreRepositoryElement(clipboard, name, reinterpret_cast<PDEElement>(grabbed));
  PDERelease(reinterpret_cast<PDEObject>(grabbed));
  PDEElement stored = FindRepositoryElement(clipboard, name);
  // The lookup returns a general element, so its type is checked before it is used as text. If it
  // fails, the previous sample and placement stay.
  if (stored == nullptr || PDEObjectGetType(reinterpret_cast<PDEObject>(stored)) != kPDEText) {
    if (stored != nullptr) PDERelease(reinterpret_cast<PDEObject>(stored));
    return;
  }
  auto* sample = reinterpret_cast<PDEText>(stored);
  // The split works on the stored element, before it becomes the sample, so that later copies
  // already have uniform runs to group.
  SplitDigitRuns(sample);
  MeasurePlacement(*page, box);
  SetSample(sample);
  PDERelease(reinterpret_cast<PDEObject>(stored));
  // 0 stands for no number chosen yet, and the first digit group is then taken. A choice made
  // earlier is kept for the new sample.
  SetVariableNumber(fVariableNumber == 0 ? 1 : fVariableNumber);
}

// Works out where the number belongs relative to the page: the crop box point it hangs on, the
// alignment, and the distances of three points of the selected runs from that point.
void XAVChangeAddPageNumber::MeasurePlacement(const XAPage& page, const XARect& selected) {
  XARect crop{};
  page.GetCropBox(crop, true);
  const int32_t rotation = page.GetRotation();
  // The crop box's point nearest to the runs (never its centre), as the
  // page is shown.
  const int32_t nearest = DetectRectAlignment(selected, crop, false);
  // The nearest point is found in unrotated page coordinates, then renumbered for the page as it
  // is shown. The alignment is derived from the renumbered point, so it fits what the user sees.
  fPageReferencePoint = RotateReferencePointIndex(-rotation, nearest);
  fAlignment = HorizontalAlignmentOf(fPageReferencePoint);
  static constexpr int32_t kBottom[3] = {1, 8, 3}, kTop[3] = {2, 6, 4}, kMiddle[3] = {5, 0, 7};
  const int vertical = VerticalAlignmentOf(fPageReferencePoint);
  // The three points measured on the runs lie on the same vertical side as the page's point.
  const int32_t* side = vertical == 5 ? kBottom : vertical == 4 ? kTop : kMiddle;
  std::copy(side, side + 3, fNumberReferencePoints);
  // Both boxes are turned by the same angle about the origin. This may give negative coordinates,
  // which does no harm because only differences between the two boxes are kept.
  const XARect shownSelected = Turned(selected, -rotation), shownCrop = Turned(crop, -rotation);
  XAPoint anchor{};
  GetRectReferencePoint(anchor, shownCrop, fPageReferencePoint, 0);
  for (int i = 0; i < 3; ++i) {
    XAPoint point{};
    GetRectReferencePoint(point, shownSelected, fNumberReferencePoints[i], 0);
    // An offset leads from the page's point to the run's point: a run point at (300, 30) and an
    // anchor at (306, 0) give (-6, 30).
    fOffsets[i][0] = point.x - anchor.x;
    fOffsets[i][1] = point.y - anchor.y;
  }
}
