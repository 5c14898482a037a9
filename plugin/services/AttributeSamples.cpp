/*
 * Keeps the look that new paths and text start from as named elements of one document, numbered
 * separately for each kind. Prepare comes first: it fills the name prefixes, sets both current
 * numbers to 1 and makes or folds the samples. Storing a look uses the current sample as a
 * carrier, overwrites its attributes and stores it under the next number, which becomes the one
 * that ApplyLineArt and FetchText read. CachedPrefs::ResetCounters marks a starting point that
 * RemoveStored can go back to.
 */
#include "plugin/services/AttributeSamples.h"

#include <memory>

#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/resources/XAFont.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/PluginFolders.h"
#include "session/XADocumentRecord.h"
#include "session/XARepositoryDocument.h"

namespace AttributeSamples {
namespace {
constexpr int32_t kLineArtPrefixId = 5500;
constexpr int32_t kTextPrefixId = 5501;

// Both prefixes stay empty until Prepare copies the texts in, so sample names built earlier would
// not match the stored ones.
GText gLineArtPrefix;
GText gTextPrefix;
std::unique_ptr<XARepositoryDocument> gDocument;

// Opens the document on first use, and again if something asks for it after CloseDocument.
XARepositoryDocument& Document() {
  if (!gDocument) gDocument = std::make_unique<XARepositoryDocument>(GetFolder(kAttributeSamplesFileKind), false, true);
  return *gDocument;
}

// With the neutral prefix "LineArt", number 2 gives "LineArt2", as bytes in the system encoding.
GBytes NameOf(const GText& prefix, int32_t number) {
  GText name(prefix);
  name.Append(GText(number));
  GBytes bytes;
  name.ConvertTo(bytes, GetSystemEncoding());
  return bytes;
}

// Releases an element handle when it goes out of scope.
struct Held {
  // Takes over the handle, so the caller must not release it too. Copying is deleted because two
  // holders would release one handle twice.
  explicit Held(PDEElement e = nullptr) : element(e) {}
  ~Held() { Reset(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  // The old handle is released before the new one is kept, so e must not be the handle already
  // held.
  void Reset(PDEElement e = nullptr) {
    if (element) PDERelease(element);
    element = e;
  }
  PDEElement element;
};

// The newest of the unbroken run of samples 1, 2, 3, ... becomes sample 1
// and the others of the run go.
void Fold(GBytes (*name)(int32_t)) {
  XARepositoryDocument& doc = Document();
  Held last;
  int32_t m = 2;
  // With samples 1, 2, 3 and 5, m stops at 4 and last holds sample 3; sample 5 lies beyond the gap
  // and stays untouched.
  for (; doc.HasElement(name(m)); ++m) last.Reset(doc.FindElement(name(m)));
  // Without a sample 2, m is still 2 and sample 1 is already the newest.
  if (m < 3) return;
  doc.RemoveElement(name(1));
  doc.StoreElement(name(1), last.element);
  last.Reset();
  for (int32_t n = 2; n < m; ++n) doc.RemoveElement(name(n));
}

// The look of the default line-art sample: the host's default graphics
// state with a line width of 1.0 (the only value marked as set), stroked.
void GiveDefaultLineArtLook(PDEPath path) {
  PDEGraphicState state;
  PDEDefaultGState(&state, sizeof state);
  state.wasSetFlags = kPDELineWidthWasSet;
  state.lineWidth = fixedOne;
  PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
  PDEPathSetPaintOp(path, kPDEStroke);
}

// The 100 by 100 rectangle is only a carrier: ApplyLineArt copies the graphics state and paint
// operator, not the geometry.
void MakeDefaultLineArt() {
  Held path(reinterpret_cast<PDEElement>(PDEPathCreate()));
  GiveDefaultLineArtLook(reinterpret_cast<PDEPath>(path.element));
  PDEPathAddSegment(reinterpret_cast<PDEPath>(path.element), kPDERect, 0, 0, 100 * fixedOne, 100 * fixedOne, 0, 0);
  Document().StoreElement(LineArtName(1), path.element);
}

void MakeDefaultText() {
  Held text(reinterpret_cast<PDEElement>(PDETextCreate()));
  PDEGraphicState state;
  PDEDefaultGState(&state, sizeof state);
  PDETextState textState;
  InitTextState(textState);
  textState.wasSetFlags = 7;
  textState.charSpacing = 0;
  textState.wordSpacing = 0;
  textState.renderMode = 0;
  const ASFixedMatrix matrix{12 * fixedOne, 0, 0, 12 * fixedOne, 0, 0};
  const ASFixedMatrix second = matrix;

  const GText arial("Arial");
  FontCreateArgs request;
  const RefHolder widths;
  XAFont font;
  XAFont::FromFontName(font, arial, request, widths);
  // The first lookup tells whether the font is single-byte; if it is, the second lookup asks for
  // it with WinAnsiEncoding.
  if (font.IsSet() && !font.IsMultiByte()) request.SetEncodingName(GBytes("WinAnsiEncoding"));
  XAFont again;
  XAFont::FromFontName(again, arial, request, widths);
  // When the second lookup fails, the first system font steps in; if that list is empty, the
  // result of the first lookup stays.
  if (again.IsSet()) font = again;
  else if (GetSystemFontList().Count() > 0) font = GetSystemFontList()[0];
  PDEFont pdeFont = font.IsSet() ? font.GetPDEFont() : nullptr;
  // Without system fonts new text is set in the standard Helvetica, which
  // every reader has, so that typed characters are never lost.
  PDEFont standard = nullptr;
  if (!pdeFont) {
    PDEFontAttrs attrs;
    attrs.name = ASAtomFromString("Helvetica");
    attrs.type = ASAtomFromString("Type1");
    attrs.encoding = ASAtomFromString("WinAnsiEncoding");
    attrs.flags = 32;  // non-symbolic
    // A non-null standard marks a font created here, which has to be released at the end; a font
    // obtained through XAFont is not released here.
    standard = pdeFont = PDEFontCreate(&attrs, sizeof attrs, 0, 255, nullptr, nullptr);
  }
  if (!pdeFont) return;  // no font at all: no text sample

  GBytes codes;
  // The run needs a character to carry its attributes, so a failed or empty encoding falls back to
  // the single byte "A".
  if (!XAFont::EncodeText(pdeFont, GText("A"), codes) || codes.IsEmpty()) codes = GBytes("A");
  PDETextAdd(reinterpret_cast<PDEText>(text.element), kPDETextRun, 0, codes.Data(), codes.Length(), pdeFont, &state,
             sizeof state, &textState, sizeof textState, &matrix, &second);
  Document().StoreElement(TextName(1), text.element);
  if (standard) PDERelease(reinterpret_cast<PDEObject>(standard));
}

// Filled paths that the Cos utilities make take the line-art sample's look.
[[maybe_unused]] const bool gNewPathLook = (SetNewPathLook(&ApplyLineArt), true);

// The linear part (a, b, c, d) of from replaces that of to.
void TakeLinearPart(ASFixedMatrix& to, const ASFixedMatrix& from) {
  // The target keeps its offsets: (24, 0, 0, 24, 300, 500) onto (12, 0, 0, 12, 0, 0) gives (24, 0,
  // 0, 24, 0, 0), so the sample takes size and slant but not position.
  to.a = from.a;
  to.b = from.b;
  to.c = from.c;
  to.d = from.d;
}
}  // namespace

Counters& GetCounters() {
  static Counters counters;
  return counters;
}

void RegisterStrings() {
  static const GStringTableEntry kNames[] = {{kLineArtPrefixId, "LineArt"}, {kTextPrefixId, "TextRun"}};
  RegisterBuiltinTable("Neutral", kNames);
}

GBytes LineArtName(int32_t number) { return NameOf(gLineArtPrefix, number); }
GBytes TextName(int32_t number) { return NameOf(gTextPrefix, number); }

// Each prefix must be copied before the first name of its kind is built. The start numbers are not
// set here, so ResetCounters has to run before RemoveStored discards anything.
void Prepare() {
  Counters& c = GetCounters();
  c.lineArt = 1;
  CopyLocalizedText(kLineArtPrefixId, gLineArtPrefix);
  if (!Document().HasElement(LineArtName(1))) MakeDefaultLineArt();
  else Fold(&LineArtName);

  c.text = 1;
  CopyLocalizedText(kTextPrefixId, gTextPrefix);
  if (!Document().HasElement(TextName(1))) MakeDefaultText();
  else Fold(&TextName);
  Document().Save();
}

PDEText FetchText() {
  return reinterpret_cast<PDEText>(Document().FindElement(TextName(GetCounters().text)));
}

// Also installed as the look of new paths made elsewhere, so it can run before Prepare; the number
// is tested first, and while it is 0 the document is not opened.
void ApplyLineArt(PDEPath path) {
  // Before start-up prepared the samples, or when the sample went missing,
  // new paths take the default sample's look.
  Held sample(GetCounters().lineArt > 0 ? Document().FindElement(LineArtName(GetCounters().lineArt)) : nullptr);
  if (!sample.element) return GiveDefaultLineArtLook(path);
  PDEGraphicState state;
  PDEElementGetGState(sample.element, &state, sizeof state);
  PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
  PDEPathSetPaintOp(path, PDEPathGetPaintOp(reinterpret_cast<PDEPath>(sample.element)));
}

// Only the look is taken from path; the geometry stays that of the sample. If the current sample
// is missing, nothing is stored and the number does not move.
void StoreLineArt(PDEPath path) {
  Counters& c = GetCounters();
  Held sample(Document().FindElement(LineArtName(c.lineArt)));
  if (!sample.element) return;
  PDEGraphicState state;
  PDEElementGetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
  PDEElementSetGState(sample.element, &state, sizeof state);
  PDEPathSetPaintOp(reinterpret_cast<PDEPath>(sample.element), PDEPathGetPaintOp(path));
  ++c.lineArt;
  Document().StoreElement(LineArtName(c.lineArt), sample.element);
  Document().Save();
}

void StoreText(PDEText text, int32_t run) {
  Counters& c = GetCounters();
  Held sample(Document().FindElement(TextName(c.text)));
  if (!sample.element) return;
  auto sampleText = reinterpret_cast<PDEText>(sample.element);
  PDEGraphicState state;
  // The source run may be any of the text's runs, but the sample has a single run, hence index 0
  // on its side.
  PDETextGetGState(text, kPDETextRun, run, &state, sizeof state);
  PDETextRunSetGState(sampleText, 0, &state, sizeof state);
  PDETextRunSetFont(sampleText, 0, PDETextGetFont(text, kPDETextRun, run));
  PDETextState textState;
  PDETextGetTextState(text, kPDETextRun, run, &textState, sizeof textState);
  PDETextRunSetState(sampleText, 0, &textState, sizeof textState);

  ASFixedMatrix given, own;
  PDETextGetTextMatrix(text, kPDETextRun, run, &given);
  // For a record of kind 1 the page rotation is combined into the text matrix before its linear
  // part is taken.
  if (const XADocumentRecord* record = GetCurrentDocumentRecord(); record && record->GetKind() == 1) {
    ASFixedMatrix rotation;
    record->GetPageRotationMatrix(-1, rotation);
    ASFixedMatrix rotated;
    ASFixedMatrixConcat(&rotated, &given, &rotation);
    given = rotated;
  }
  PDETextGetTextMatrix(sampleText, kPDETextRun, 0, &own);
  TakeLinearPart(own, given);
  PDETextRunSetTextMatrix(sampleText, 0, &own);
  PDETextGetStrokeMatrix(text, kPDETextRun, run, &given);
  PDETextGetStrokeMatrix(sampleText, kPDETextRun, 0, &own);
  TakeLinearPart(own, given);
  PDETextRunSetStrokeMatrix(sampleText, 0, &own);

  ++c.text;
  Document().StoreElement(TextName(c.text), sample.element);
  // The element is fetched again under its new name so that Unembed works on the font of the
  // stored sample. Saving comes afterwards to include that change.
  sample.Reset(Document().FindElement(TextName(c.text)));
  if (sample.element) {
    XAFont font(PDETextGetFont(reinterpret_cast<PDEText>(sample.element), kPDETextRun, 0));
    font.Unembed();
  }
  Document().Save();
}

// With start 1 and current 3, samples 2 and 3 go and the current number returns to 1. A start
// still at 0 would take sample 1 away as well.
void RemoveStored(bool keep) {
  XARepositoryDocument& doc = Document();
  if (keep) return;
  Counters& c = GetCounters();
  for (int32_t n = c.lineArtStart + 1; n <= c.lineArt; ++n) doc.RemoveElement(LineArtName(n));
  c.lineArt = c.lineArtStart;
  for (int32_t n = c.textStart + 1; n <= c.text; ++n) doc.RemoveElement(TextName(n));
  c.text = c.textStart;
}

// The counters and prefixes keep their values, so a later fetch or store would open the document
// again.
void CloseDocument() { gDocument.reset(); }
}  // namespace AttributeSamples

// If the current number is 3, the start becomes 3 and a later RemoveStored(false) removes samples
// from 4 upwards only.
void CachedPrefs::ResetCounters() {
  AttributeSamples::Counters& c = AttributeSamples::GetCounters();
  c.lineArtStart = c.lineArt;
  c.textStart = c.text;
}
