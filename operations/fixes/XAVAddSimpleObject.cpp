/*
 * Builds one line, rectangle, ellipse or text object from plain parameters and puts it on a page.
 * MakeObject creates the PDFEdit element, wraps it to set colours, line width and position, and
 * returns it with a reference that ApplyNewValue releases after handing it to a local add-objects
 * command. Colours count only when their chosen flag is set, which Validate and MakeObject both
 * check. The properties go out and come back under matching keys, with colours and font stored as
 * elements of a repository document.
 */
#include "operations/fixes/XAVAddSimpleObject.h"

#include <cmath>
#include <string>

#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/XARect.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GOSVersion.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVChangeFont.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVColorBlockEditor.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
constexpr uint32_t kNameText = 471500;
constexpr uint32_t kDescriptionText = 471501;
// The number of a kind is added to this base: kind 1 gives 471511, "Line", and kind 4 gives
// 471514, "Text". The kind texts must therefore stay consecutive.
constexpr uint32_t kKindTextBase = 471510;
constexpr uint32_t kReportText = 308105;
// The font's name follows the two colours' names.
constexpr int32_t kFontKey = 0x7FFFFFF2;
// Where the add-objects command puts the object: after the last element or
// before the first.
constexpr int32_t kInFront = -3;
constexpr int32_t kBehind = -2;

class AddSimpleObjectRegistration : public GModule {
 public:
  AddSimpleObjectRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVAddSimpleObject",
                      [] { return static_cast<XAVOperation*>(new XAVAddSimpleObject); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Add Simple Object"},
        {kDescriptionText, "Add Simple "},
        {471511, "Line"},
        {471512, "Rectangle"},
        {471513, "Ellipse"},
        {471514, "Text"},
        {471550, "Line %1: No font selected"},
        {471551, "Line %1: No text to add"},
        {471552, "Line %1: No fill color selected"},
        {471553, "Line %1: No stroke color selected"},
        {471554, "Line %1: Object has nor stroke nor fill"},
        {112058, "Added simple object"},
        {kReportText, "Added simple object (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
AddSimpleObjectRegistration gRegistration;


bool PaintsFill(int32_t mode) { return mode == XAVAddSimpleObject::kPaintFill || mode == XAVAddSimpleObject::kPaintFillStroke; }
bool PaintsStroke(int32_t mode) {
  return mode == XAVAddSimpleObject::kPaintStroke || mode == XAVAddSimpleObject::kPaintFillStroke;
}

// Fills up with zeros to six digits, so 7 becomes "000007"; a longer number keeps its digits. The
// buffer has room for the longest int32_t, 11 characters with its sign.
GText Padded(int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%06d", number);
  return GText(text);
}

// The bytes are read in pairs, low byte first, so 0x41 0x00 becomes the letter A. An odd last byte
// is ignored. FromUnits writes the pairs in the same order, and the two must stay in step.
std::u16string ToUnits(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UnicodeEncoding::Instance());
  std::u16string out;
  const uint8_t* p = bytes.Data();
  for (int32_t i = 0; i + 1 < bytes.Length(); i += 2) out.push_back(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
  return out;
}

GText FromUnits(const std::u16string& units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return GText(bytes.data(), static_cast<int32_t>(bytes.size()), UnicodeEncoding::Instance());
}

// The name under a key, or a new one made from the type code.
GBytes NameFor(XAVPropertyDictionary& dict, XARepositoryDocument* repository, int32_t key) {
  GBytes name;
  // An existing name is kept, so a repeated save stores the element under the same name. An empty
  // one counts as missing.
  if (dict.GetString(key, name) && !name.IsEmpty()) return name;
  name = MakeRepositoryName(repository, GBytes(std::to_string(kAddSimpleObjectCode).c_str()));
  dict.SetString(key, name, true);
  return name;
}
}  // namespace

XAVAddSimpleObject::XAVAddSimpleObject() { SetTypeCode(kAddSimpleObjectCode); }

// The font object is duplicated, so each fix owns its XAFont and either can be changed or freed
// without the other.
XAVAddSimpleObject::XAVAddSimpleObject(const XAVAddSimpleObject& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      fCurrentTab(other.fCurrentTab),
      fKind(other.fKind),
      fInForeground(other.fInForeground),
      fObjectAnchor(other.fObjectAnchor),
      fPageAnchor(other.fPageAnchor),
      fPageBox(other.fPageBox),
      fOffset{other.fOffset[0], other.fOffset[1]},
      fFrom{other.fFrom[0], other.fFrom[1]},
      fTo{other.fTo[0], other.fTo[1]},
      fWidth(other.fWidth),
      fHeight(other.fHeight),
      fText(other.fText),
      fFontSize(other.fFontSize),
      fLineWidth(other.fLineWidth),
      fPaintMode(other.fPaintMode),
      fFillSource(other.fFillSource),
      fStrokeSource(other.fStrokeSource),
      fFont(other.fFont ? std::make_unique<XAFont>(*other.fFont) : nullptr),
      fFillColor(other.fFillColor),
      fStrokeColor(other.fStrokeColor),
      fFillChosen(other.fFillChosen),
      fStrokeChosen(other.fStrokeChosen) {}

void XAVAddSimpleObject::GetName(GText& out) const { out = GetLocalizedText(kNameText); }

void XAVAddSimpleObject::GetDescription(GText& out) const {
  out = GetLocalizedText(kDescriptionText);
  // A kind outside the known range leaves just the general text, which avoids asking for a text
  // that does not exist.
  if (fKind >= kLine && fKind <= kText) out.Append(GetLocalizedText(kKindTextBase + static_cast<uint32_t>(fKind)));
}

// Source 1 needs no colour picked by the user: a fixed colour is set and marked as chosen, so
// Validate and MakeObject accept it. Other sources leave colour and flag untouched.
void XAVAddSimpleObject::ApplyDefaultSources() const {
  if (fFillSource == 1) {
    fFillColor = XAColor(0.0);
    fFillChosen = true;
  }
  if (fStrokeSource == 1) {
    fStrokeColor = XAColor(0.0);
    fStrokeChosen = true;
  }
}

void XAVAddSimpleObject::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(0, fKind);
  dict.SetBool(1, fInForeground);
  dict.SetInt(2, fObjectAnchor);
  dict.SetInt(3, fPageAnchor);
  dict.SetInt(4, fPageBox);
  dict.SetPoint(5, fOffset);
  dict.SetPoint(6, fFrom);
  dict.SetPoint(7, fTo);
  dict.SetReal(8, fWidth);
  dict.SetReal(9, fHeight);
  dict.SetString(10, fText, true);
  dict.SetReal(11, fFontSize);
  dict.SetReal(12, fLineWidth);
  dict.SetInt(13, fPaintMode);
  dict.SetInt(14, fFillSource);
  dict.SetInt(15, fStrokeSource);
  // Colours and font live in the repository, so without one only keys 0 to 15 are written.
  if (repository == nullptr) return;
  // The chosen colours through the colour block, which keeps each as a
  // named element of the repository; the font's key follows theirs.
  int32_t key = GetRepositoryKey();
  // This method is const, so the paint mode enters the colour block state as a local copy.
  int32_t mode = fPaintMode;
  const XAVColorBlockState state{fFillChosen, fFillColor, fStrokeChosen, fStrokeColor, mode, fFillSource,
                                 fStrokeSource};
  SaveColorBlock(dict, *repository, key, GBytes(std::to_string(kAddSimpleObjectCode).c_str()), state);
  // The font as one run showing "A".
  bool hasFont = false;
  // Asking for the PDFEdit font runs inside a host frame. The flag stays false both without a font
  // object and when that object yields no font.
  if (fFont) RunInHostFrame([&] { hasFont = fFont->GetPDEFont() != nullptr; });
  if (!hasFont) {
    // Removes a name left from an earlier save; otherwise reading would bring back a font the fix
    // no longer has.
    dict.Remove(kFontKey);
    return;
  }
  StoreFontSample(repository, NameFor(dict, repository, kFontKey), *fFont);
}

// Each missing plain value is reset to zero, false or empty rather than kept, so the outcome does
// not depend on what the object held before.
void XAVAddSimpleObject::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetInt(0, fKind)) fKind = 0;
  if (!dict.GetBool(1, fInForeground)) fInForeground = false;
  if (!dict.GetInt(2, fObjectAnchor)) fObjectAnchor = 0;
  if (!dict.GetInt(3, fPageAnchor)) fPageAnchor = 0;
  if (!dict.GetInt(4, fPageBox)) fPageBox = 0;
  if (!dict.GetPoint(5, fOffset)) fOffset[0] = fOffset[1] = 0;
  if (!dict.GetPoint(6, fFrom)) fFrom[0] = fFrom[1] = 0;
  if (!dict.GetPoint(7, fTo)) fTo[0] = fTo[1] = 0;
  if (!dict.GetReal(8, fWidth)) fWidth = 0;
  if (!dict.GetReal(9, fHeight)) fHeight = 0;
  if (!dict.GetString(10, fText)) fText = GBytes();
  if (!dict.GetReal(11, fFontSize)) fFontSize = 0;
  if (!dict.GetReal(12, fLineWidth)) fLineWidth = 0;
  if (!dict.GetInt(13, fPaintMode)) fPaintMode = 0;
  if (!dict.GetInt(14, fFillSource)) fFillSource = 0;
  if (!dict.GetInt(15, fStrokeSource)) fStrokeSource = 0;
  if (repository == nullptr) return;
  int32_t key = GetRepositoryKey();
  // Nothing is copied back from the state after loading; the results reach the fix through the
  // members listed here.
  XAVColorBlockState state{fFillChosen, fFillColor, fStrokeChosen, fStrokeColor, fPaintMode, fFillSource,
                           fStrokeSource};
  LoadColorBlock(dict, *repository, key, state);
  // Must follow the loading of the colour block, so that source 1 wins over whatever colour was
  // stored.
  ApplyDefaultSources();
  RunInHostFrame([&] {
    GBytes name;
    // Cleared first, so that a missing name or an unsuitable element leaves no font instead of the
    // earlier one.
    fFont.reset();
    if (!dict.GetString(kFontKey, name)) return;
    PDEElement element = FindRepositoryElement(repository, name);
    if (element == nullptr) return;
    const auto text = reinterpret_cast<PDEText>(element);
    // The font is taken from the first run, so the element must be a text with at least one run;
    // asking an element of another type for runs would be invalid.
    if (PDEObjectGetType(reinterpret_cast<PDEObject>(element)) == kPDEText && PDETextGetNumRuns(text) > 0)
      fFont = std::make_unique<XAFont>(PDETextGetFont(text, kPDETextRun, 0));
    PDERelease(reinterpret_cast<PDEObject>(element));
  });
}

// The first condition that holds decides the message, so only one problem is reported at a time. A
// text object is asked for its font and then its text before the colours are looked at. A line
// with fill alone is refused because a line has no area to fill. The message keeps its %1
// placeholder, which is not filled here.
bool XAVAddSimpleObject::Validate(GText& message) const {
  uint32_t id = 0;
  if (fKind == kText && !fFont)
    id = 471550;
  else if (fKind == kText && fText.IsEmpty())
    id = 471551;
  else if (PaintsFill(fPaintMode) && !fFillChosen)
    id = 471552;
  else if (PaintsStroke(fPaintMode) && !fStrokeChosen)
    id = 471553;
  else if (fPaintMode == kPaintNone || (fKind == kLine && fPaintMode == kPaintFill))
    id = 471554;
  if (id == 0) return true;
  message = GetLocalizedText(id);
  return false;
}

// Variables are three characters long: %, # and a letter. With page index 0 and 12 pages, "Page
// %#p of %#P" becomes "Page 1 of 12", and %#l gives "000001". Upper and lower case select
// different values, so the letters must not be folded.
GText XAVAddSimpleObject::ReplaceVariables(const GText& text, int32_t pageIndex, int32_t pageCount,
                                            const GText& portablePath) {
  std::u16string units = ToUnits(text);
  // The time is taken once, so all date and time variables in a text agree with each other.
  GDayTime now;
  now.SetNow();
  // From the third-last character down, so that a replacement is never
  // scanned again; a text of two characters is never scanned.
  for (int64_t i = static_cast<int64_t>(units.size()) - 3; i >= 0; --i) {
    const size_t at = static_cast<size_t>(i);
    // The loop starts at the third-last unit, so at + 1 and at + 2 are always inside the text.
    if (units[at] != u'%' || units[at + 1] != u'#') continue;
    GText value;
    switch (units[at + 2]) {
      case u'F':
      case u'f': {
        // Without a path the value stays empty and the variable vanishes from the text. This break
        // leaves only the switch, so the replacement below still happens.
        if (portablePath.IsEmpty()) break;
        GFile file;
        file.SetPortablePath(portablePath);
        if (units[at + 2] == u'F')
          file.GetNativePath(value);
        else
          file.GetFileName(value);
        break;
      }
      case u'T': now.FormatDate(value, true); break;
      case u't': now.FormatDate(value, false); break;
      case u'H': now.FormatTime(value, true); break;
      case u'h': now.FormatTime(value, false); break;
      case u'P': value = GText(pageCount); break;
      case u'L': value = Padded(pageCount); break;
      case u'p': value = GText(pageIndex + 1); break;
      case u'l': value = Padded(pageIndex + 1); break;
      // The user's and company's names are not known here: empty.
      case u'u':
      case u'c': break;
      // An unknown letter skips the replacement, so a sequence such as %#x stays in the text as
      // typed.
      default: continue;
    }
    // The length may change, but only from this position on; the lower positions still to be
    // visited keep their indexes.
    units.replace(at, 3, ToUnits(value));
  }
  return FromUnits(units);
}

// Must run inside a host frame, as ApplyNewValue does, since it makes PDFEdit calls directly. The
// caller owns one reference to the result. Null means that nothing can be made: the node is no
// page, a needed colour, font or text is missing, or the kind or paint mode does not fit.
PDEElement XAVAddSimpleObject::MakeObject(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return nullptr;
  // ApplyNewValue does not call Validate, so the conditions the drawing depends on are tested
  // again here.
  if (PaintsFill(fPaintMode) && !fFillChosen) return nullptr;
  if (PaintsStroke(fPaintMode) && !fStrokeChosen) return nullptr;
  PDEElement host = nullptr;
  std::unique_ptr<XAElement> element;
  if (fKind == kText) {
    if (!fFont || fText.IsEmpty()) return nullptr;
    PDEFont font = fFont->GetPDEFont();
    if (font == nullptr) return nullptr;
    XAEditContext* edit = XAEditContext::Current();
    // Without a current document the path stays empty and the page count 0, and the variables are
    // filled in from those.
    PDDoc doc = edit != nullptr ? edit->GetDocument() : nullptr;
    GText path;
    int32_t pages = 0;
    if (doc != nullptr) {
      XADocument document(doc);
      document.GetFilePath(path);
      pages = document.GetPageCount();
    }
    const GText text = ReplaceVariables(GText(fText, GetSystemEncoding()), page->GetPageNumber(), pages, path);
    GBytes codes;
    XAFont::EncodeText(font, text, codes);
    // A text can turn out empty after its variables are replaced or its characters encoded, and a
    // run needs codes to show.
    if (codes.IsEmpty()) return nullptr;
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    // The size stands in the text matrix; the text state's own size is 1.
    PDETextState ts;
    InitTextState(ts);
    // These are the PDF text rendering modes: 0 fills, 1 strokes, 2 does both and 3 shows nothing.
    // Text without paint is thus made as invisible text here, while a path without paint is
    // refused below.
    ts.renderMode = fPaintMode == kPaintFill ? 0 : fPaintMode == kPaintStroke ? 1 : fPaintMode == kPaintFillStroke ? 2 : 3;
    const ASFixed size = DoubleToFixed(fFontSize);
    const ASFixedMatrix textMatrix{size, 0, 0, size, 0, 0};
    const ASFixedMatrix identity{1 << 16, 0, 0, 1 << 16, 0, 0};
    PDEText pdeText = PDETextCreate();
    host = reinterpret_cast<PDEElement>(pdeText);
    PDETextAdd(pdeText, kPDETextRun, 0, reinterpret_cast<const ASUns8*>(codes.Data()), codes.Length(), font, &gs,
               sizeof gs, &ts, sizeof ts, &textMatrix, &identity);
    // The wrapper works on run 0 of the same host text, so the colours and matrices set through it
    // end up in the element that is returned.
    element = std::make_unique<XATextRun>(pdeText, 0);
  } else {
    PDEPath path = nullptr;
    if (fKind == kLine) {
      path = PDEPathCreate();
      PDEGraphicState gs;
      PDEDefaultGState(&gs, sizeof gs);
      PDEElementSetGState(reinterpret_cast<PDEElement>(path), &gs, sizeof gs);
      // Both ends are measured from the page's reference point, since the line gets only that
      // shift further down. The array is path data: an operator followed by its x and y, twice.
      const ASInt32 data[6] = {kPDEMoveTo, DoubleToFixed(fFrom[0]), DoubleToFixed(fFrom[1]),
                               kPDELineTo, DoubleToFixed(fTo[0]),   DoubleToFixed(fTo[1])};
      PDEPathSetData(path, data, sizeof data);
    } else if (fKind == kRectangle) {
      // Rectangle and ellipse are built at the origin; their place comes entirely from the
      // matrices at the end.
      path = CreateRectanglePath(0, 0, DoubleToFixed(fWidth), DoubleToFixed(fHeight), false);
    } else if (fKind == kEllipse) {
      path = CreateEllipsePath(0, 0, DoubleToFixed(fWidth), DoubleToFixed(fHeight), false);
    } else {
      return nullptr;
    }
    host = reinterpret_cast<PDEElement>(path);
    auto sub = std::make_unique<XASubPath>(path);
    // The paint operator is made of flags, 1 for stroke and 2 for fill, so doing both gives 3.
    // Zero would leave the path invisible and is turned away below.
    const int32_t op = fPaintMode == kPaintFill ? 2 : fPaintMode == kPaintStroke ? 1 : fPaintMode == kPaintFillStroke ? 3 : 0;
    if (op == 0 || (fKind == kLine && PaintsFill(fPaintMode) && !PaintsStroke(fPaintMode))) {
      // The path has no other owner yet, so it is released before leaving.
      PDERelease(reinterpret_cast<PDEObject>(path));
      return nullptr;
    }
    sub->SetPaintOp(op);
    element = std::move(sub);
  }
  if (PaintsFill(fPaintMode)) element->SetFillColor(fFillColor, false);
  if (PaintsStroke(fPaintMode)) {
    element->SetStrokeColor(fStrokeColor, false);
    element->SetLineWidth(fLineWidth);
  }
  // A line skips this step, as its end points already say where it lies relative to the page's
  // reference point.
  if (fKind != kLine) {
    double b[4];
    element->GetBoundingBox(b);
    XAPoint r{0, 0};
    GetRectReferencePoint(r, XARect{b[0], b[1], b[2], b[3]}, fObjectAnchor, 0);
    // Moves the object's own reference point to the origin, so that the next matrix can place it
    // directly. A filled rectangle of 100 by 50 held by its centre is shifted by (-50, -25).
    const double t[6] = {1, 0, 0, 1, -r.x, -r.y};
    element->ConcatMatrix(t);
  }
  // The page's content holds its elements in the page's own space, where
  // the boxes are (its container's matrix maps that space to the view).
  XARect box{0, 0, 0, 0};
  page->GetBox(fPageBox, true, box);
  XAPoint q{0, 0};
  GetRectReferencePoint(q, box, fPageAnchor, 0);
  // Continuing that example, a page point of (306, 396) and an offset of (10, 0) shift by (316,
  // 396), which puts the lower left corner at (266, 371). The offset is left out for a line.
  const double toPage[6] = {1, 0, 0, 1, q.x + (fKind != kLine ? fOffset[0] : 0), q.y + (fKind != kLine ? fOffset[1] : 0)};
  element->ConcatMatrix(toPage);
  return host;
}

// The command lives only for this call and visits the page at once, so no dependency has to run
// afterwards. When no object could be made the user hears a beep and the page gets no report
// entry.
bool XAVAddSimpleObject::ApplyNewValue(XANode& page) {
  PDEElement host = nullptr;
  const ASInt32 error = RunInHostFrame([&] { host = MakeObject(page); });
  if (error != 0 || host == nullptr) {
    if (host != nullptr) PDERelease(reinterpret_cast<PDEObject>(host));
    GBeep();
    return false;
  }
  XAVAddObjects command;
  // Assign comes before the release, because the reference from MakeObject is the one that has
  // kept the object alive so far.
  command.Assign(host, 1, fInForeground ? kInFront : kBehind);
  PDERelease(reinterpret_cast<PDEObject>(host));
  command.VisitPage(page);
  XAEditContext* edit = XAEditContext::Current();
  // The entry is written here, after the command has visited the page, and only when a report is
  // being collected and the fix is enabled.
  if (edit != nullptr && edit->GetReportTarget() != nullptr && IsEnabled()) WriteReportEntry(page, edit->GetReportTarget());
  return false;
}

// Opens the record under this fix's type code and adds the page to it; Report turns the collected
// entries into the counted text.
void XAVAddSimpleObject::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, page, false);
}

bool XAVAddSimpleObject::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kReportText);
}
