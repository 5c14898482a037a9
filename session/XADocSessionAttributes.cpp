// Copy and Paste Attributes: the graphic attributes of one object kept as a
// small sample in the clipboard document, and a chosen subset of them
// pasted onto the selection as one undoable edit.
#include <memory>
#include <string>
#include <vector>

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVChangeColor.h"
#include "operations/actions/XAVChangeDashPattern.h"
#include "operations/actions/XAVChangeFillStroke.h"
#include "operations/actions/XAVChangeFillType.h"
#include "operations/actions/XAVChangeFont.h"
#include "operations/actions/XAVChangeHalftoneTransferUCRBG.h"
#include "operations/actions/XAVChangeLineWeight.h"
#include "operations/actions/XAVChangeOverprint.h"
#include "operations/actions/XAVChangePointSize.h"
#include "operations/actions/XAVChangeRenderingIntent.h"
#include "operations/actions/XAVLightAttributeAction.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectSimilar.h"
#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XASelectionContent.h"
#include "pdfmodel/elements/XASubPath.h"
#include "pdfmodel/elements/XATextRun.h"
#include "session/ClipboardDocument.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/XARepositoryDocument.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
// The attribute keys of the "CopyAttribs" section: the even key says
// whether the sample has the attribute, the odd one whether the user wants
// it pasted.
enum : int32_t {
  kStrokeGroup = 0,
  kStrokeColor = 2,
  kLineWidth = 4,
  kLineCap = 6,
  kLineJoin = 8,
  kMiterLimit = 10,
  kFlatness = 12,
  kDashPattern = 14,
  kFillGroup = 16,
  kFillColor = 18,
  kFillRule = 20,
  kTextGroup = 22,
  kFont = 24,
  kPointSize = 26,
  kSpacing = 28,
  kGStateGroup = 30,
  kFillOverprint = 32,
  kStrokeOverprint = 34,
  kStrokeAdjustment = 36,
  kTransfer = 38,
  kHalftone = 40,
  kBlackGeneration = 42,
  kUndercolorRemoval = 44,
  kSmoothness = 46,
  kRenderingIntent = 48,
};
constexpr const char* kSection = "CopyAttribs";
constexpr const char* kSimilarSection = "SelSimilar";
constexpr uint32_t kSimilarSampleNameText = 5404;
constexpr int32_t kPasteCode = 1102;
constexpr int32_t kTextSampleText = 74004, kPathSampleText = 74005, kOtherSampleText = 74006;
constexpr uint32_t kSampleNameText = 5403;
// The notice of a paste whose font could not take over some text.
constexpr int32_t kPasteTitleText = 101102, kFontKeptText = 74010;
// The choices of Change Fill and/or Stroke.
enum : int32_t { kOff = 0, kKeep = 1, kOn = 2 };
// The even-odd bit of a path's painting operator.
constexpr ASInt32 kEvenOddBit = 0x4;

// The process-wide number of the last sample.
int32_t gSampleCounter = 0;

// The font of the run the last sample was copied from. A paste sets it
// rather than the sample's own copy of it, which the clipboard document
// holds: a run already in that font keeps its font (its widths and the
// gaps the file set between its glyphs), and the others take the font the
// file already has instead of a copy of it. Let go when the edit library
// stops, while the host still serves.
class SampleSourceFont : public GModule {
 public:
  SampleSourceFont() { RegisterEditModuleHook(this); }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kFontKeptText,
         "The font '%1' has no character for some of the text the attributes were pasted on. That text keeps its "
         "font, so that it reads as before."},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override {
    fFont.Clear();
    SetStarted(false);
  }
  XAFont fFont;
};
SampleSourceFont gSampleSourceFont;
// The session the last sample was copied in. The sample holds objects of
// that document (its colour spaces, its font), which a page of another
// document cannot be written with once it is closed: the sample goes with
// it.
const XADocSession* gSampleSession = nullptr;

GBytes SampleName(int32_t counter) {
  GBytes prefix;
  GetLocalizedText(kSampleNameText).ConvertTo(prefix, GetSystemEncoding());
  return GBytes((std::string(prefix.CStr() ? prefix.CStr() : "") + std::to_string(counter)).c_str());
}

void WriteKey(int32_t key, bool on, const char* section = kSection) {
  GPrefs::Set(kUserPrefsStore, GBytes(section), key, GText(on ? "1" : "0"));
}

bool KeyOn(int32_t key, const char* section = kSection) { return GPrefs::Get(GBytes(section), key).ToInteger() != 0; }
// The sample has the attribute and the user wants it.
bool Wanted(int32_t key, const char* section = kSection) { return KeyOn(key, section) && KeyOn(key + 1, section); }

bool IsShadingPattern(const XAElement& element, bool fill) {
  if (!element.HasColor(fill)) return false;
  XAColor colour;
  element.GetColor(colour, fill);
  return colour.GetPatternKind() == kPatternKindShading;
}

// The availability keys of the source, as the copy writes them.
void WriteAvailability(const XAElement& source, bool run, bool subPath) {
  const bool image = source.GetKind() == kImageKind;
  const bool imageMask = image && source.HasFill();
  const bool stroked = source.IsStroked(), filled = source.IsFilled();
  WriteKey(kStrokeGroup, subPath || run || stroked);
  for (int32_t key : {kStrokeColor, kLineWidth, kLineCap, kLineJoin, kMiterLimit, kFlatness, kDashPattern,
                      kStrokeOverprint, kStrokeAdjustment})
    WriteKey(key, stroked);
  WriteKey(kFillGroup, subPath || run || filled);
  WriteKey(kFillColor, filled && (!image || imageMask));
  WriteKey(kFillRule, filled && subPath);
  WriteKey(kTextGroup, run);
  for (int32_t key : {kFont, kPointSize, kSpacing}) WriteKey(key, run);
  WriteKey(kGStateGroup, true);
  WriteKey(kFillOverprint, filled || (!subPath && !run));
  for (int32_t key : {kTransfer, kHalftone, kBlackGeneration, kUndercolorRemoval}) WriteKey(key, true);
  WriteKey(kSmoothness, (stroked && IsShadingPattern(source, false)) ||
                            (filled && (!image || imageMask) && IsShadingPattern(source, true)));
  GText intent;
  source.GetRenderingIntent(intent, true);
  WriteKey(kRenderingIntent, intent.Length() > 0);
}

// The sample's host content: the run or the sub-path alone (its font,
// states and painting operator kept), or for any other object a 1 x 1
// rectangle path in its graphics state without a painting operator.
PDEContent BuildSample(XAElement& source, bool partSample) {
  if (partSample) {
    XAElementCollector one;
    one.Append(&source);
    return BuildSelectionContent(one);
  }
  PDEPath path = CreateRectanglePath(0, 0, fixedOne, fixedOne, true);
  {
    XASubPath shape(path, 0, -1);
    PDEGraphicState state{};
    source.GetGState(state);
    shape.SetGState(state);
  }
  PDEPathSetPaintOp(path, 0);
  PDEContent content = PDEContentCreate();
  PDEContentAddElem(content, -1, reinterpret_cast<PDEElement>(path));
  PDERelease(reinterpret_cast<PDEObject>(path));
  return content;
}

// Keeps the sample of the source under the name in the clipboard document.
bool StoreSample(XAElement& source, bool partSample, const GBytes& name) {
  PDEContent sample = nullptr;
  if (RunInHostFrame([&] { sample = BuildSample(source, partSample); }) != 0 || !sample) return false;
  PDEContainer container = PDEContainerCreate(ASAtomFromString(name.CStr()), nullptr, false);
  PDEContainerSetContent(container, sample);
  PDERelease(reinterpret_cast<PDEObject>(sample));
  GetClipboardRepository().StoreElement(name, reinterpret_cast<PDEElement>(container));
  PDERelease(reinterpret_cast<PDEObject>(container));
  return true;
}

// The content of the sample stored under the name; null when there is none.
PDEContent FindSample(const GBytes& name) {
  PDEElement stored = GetClipboardRepository().FindElement(name);
  if (!stored || PDEObjectGetType(reinterpret_cast<PDEObject>(stored)) != kPDEContainer) return nullptr;
  return PDEContainerGetContent(reinterpret_cast<PDEContainer>(stored));
}

// The first run or sub-path of the sample's content.
XAElement* FirstSampleElement(XAContent& content) {
  XAElement* whole = content.GetCount() > 0 ? content.GetChild(0, -1) : nullptr;
  return whole && whole->GetPartCount() > 0 ? whole->GetPart(0) : whole;
}

GBytes SimilarSampleName() {
  GBytes name;
  GetLocalizedText(kSimilarSampleNameText).ConvertTo(name, GetSystemEncoding());
  return name;
}

// The actions of the attribute table in key order, from the sample's
// values.
void AppendPasteActions(XAVActionSequence& sequence, XAElement& sample) {
  auto light = [&](XAVLightOperation* op) { sequence.AppendLight(op); };
  if (Wanted(kStrokeGroup)) {
    const bool stroked = sample.IsStroked();
    sequence.Append(new XAVChangeFillStroke(kKeep, stroked ? kOn : kOff));
    if (stroked) {
      if (Wanted(kStrokeColor)) {
        XAColor colour;
        sample.GetColor(colour, false);
        sequence.Append(new XAVChangeColor(colour, false, false));
      }
      if (Wanted(kLineWidth)) sequence.Append(new XAVChangeLineWeight(sample.GetLineWidth()));
      if (Wanted(kLineCap)) light(new XAVChangeLineCap(sample.GetLineCap()));
      if (Wanted(kLineJoin)) light(new XAVChangeLineJoin(sample.GetLineJoin()));
      if (Wanted(kMiterLimit)) light(new XAVChangeMiterLimit(sample.GetMiterLimit()));
      if (Wanted(kFlatness)) light(new XAVChangeFlatness(sample.GetFlatness()));
      if (Wanted(kDashPattern)) {
        double phase = 0, lengths[11] = {};
        const int32_t count = sample.GetDash(phase, lengths, 11);
        sequence.AppendLight(new XAVChangeDashPattern(phase, std::vector<double>(lengths, lengths + count)));
      }
    }
  }
  if (Wanted(kFillGroup)) {
    const bool filled = sample.IsFilled();
    sequence.Append(new XAVChangeFillStroke(filled ? kOn : kOff, kKeep));
    if (filled) {
      if (Wanted(kFillColor)) {
        XAColor colour;
        sample.GetColor(colour, true);
        sequence.Append(new XAVChangeColor(colour, true, false));
      }
      if (Wanted(kFillRule)) {
        auto* path = dynamic_cast<XASubPath*>(&sample);
        const bool evenOdd = path && (path->GetPaintOp() & kEvenOddBit) != 0;
        sequence.Append(new XAVChangeFillType(evenOdd ? XAVChangeFillType::kEvenOdd : XAVChangeFillType::kNonZeroWinding));
      }
    }
  }
  if (Wanted(kTextGroup)) {
    if (auto* run = dynamic_cast<XATextRun*>(&sample)) {
      if (Wanted(kFont))
        sequence.Append(new XAVChangeFont(gSampleSourceFont.fFont.IsSet() ? gSampleSourceFont.fFont : run->GetFont()));
      if (Wanted(kPointSize)) light(new XAVChangePointSize(XAVChangePointSize::kTo, run->GetPointSize()));
      if (Wanted(kSpacing)) {
        light(new XAVChangeCharacterSpacing(run->GetCharSpacing()));
        light(new XAVChangeWordSpacing(run->GetWordSpacing()));
      }
    }
  }
  if (Wanted(kGStateGroup)) {
    const bool fillOverprint = Wanted(kFillOverprint), strokeOverprint = Wanted(kStrokeOverprint);
    if (fillOverprint || strokeOverprint)
      sequence.Append(new XAVChangeOverprint(fillOverprint ? sample.GetOverprint(true) : XAVChangeOverprint::kNoChange,
                                             strokeOverprint ? sample.GetOverprint(false) : XAVChangeOverprint::kNoChange,
                                             0));
    if (Wanted(kStrokeAdjustment)) light(new XAVChangeStrokeAdjustment(sample.GetStrokeAdjustment()));
    const std::pair<int32_t, int32_t> functions[] = {
        {kTransfer, 2}, {kHalftone, 1}, {kBlackGeneration, 0}, {kUndercolorRemoval, 3}};
    for (const auto& [key, kind] : functions) {
      if (!Wanted(key)) continue;
      CosObj value{};
      if (kind == 2) sample.GetTransfer(value);
      else if (kind == 1) sample.GetHalftone(value);
      else if (kind == 0) sample.GetBlackGeneration(value);
      else sample.GetUndercolorRemoval(value);
      sequence.Append(new XAVChangeHalftoneTransferUCRBG(kind, value));
    }
    if (Wanted(kSmoothness)) light(new XAVChangeSmoothness(sample.GetSmoothness()));
    if (Wanted(kRenderingIntent)) {
      GText intent;
      sample.GetRenderingIntent(intent, true);
      light(new XAVChangeRenderingIntent(intent));
    }
  }
}
}  // namespace

int32_t XADocSession::CopyAttributes(XAElement& source) {
  const bool run = source.GetKind() == kTextRunKind, subPath = source.GetKind() == kSubPathKind;
  WriteAvailability(source, run, subPath);
  gSampleSourceFont.fFont.Clear();
  gSampleSession = nullptr;
  if (!StoreSample(source, run || subPath, SampleName(++gSampleCounter))) return 0;
  gSampleSession = this;
  if (run) gSampleSourceFont.fFont = static_cast<XATextRun&>(source).GetFont();
  return run ? kTextSampleText : subPath ? kPathSampleText : kOtherSampleText;
}

void ForgetAttributeSampleOf(const XADocSession* session) {
  if (session == nullptr || gSampleSession != session) return;
  gSampleSession = nullptr;
  gSampleSourceFont.fFont.Clear();
}

void XADocSession::PasteAttributes() {
  if (gSampleCounter == 0 || gSampleSession == nullptr) return;
  PDEContent content = FindSample(SampleName(gSampleCounter));
  if (!content) return;
  XAContent sampleContent(content, -1, GetHostDocument());
  XAElement* sample = FirstSampleElement(sampleContent);
  if (!sample) return;
  XAVActionSequence sequence(kPasteCode, 2, -1, -1);
  AppendPasteActions(sequence, *sample);
  if (sequence.Count() == 0) return;
  XAFont pasted;
  for (int32_t i = 0; i < sequence.Count(); ++i)
    if (const auto* font = dynamic_cast<const XAVChangeFont*>(sequence.At(i))) pasted = font->GetNewFont();
  if (RunEditCommandFor(&sequence, this, nullptr) != 0) sequence.Clear();
  // The text keeps what it reads: where the pasted font could not encode
  // it, the user learns why the font stayed.
  if (pasted.IsSet() && XAVChangeFont::RefusedRuns() > 0) {
    GText name;
    pasted.GetName(name);
    ShowAlert(kPasteTitleText, kFontKeptText, 2, kAlertOK, 0, 0, GBytes(), 0, &name);
  }
}

int32_t XADocSession::PickSimilarSample(XAElement& source) {
  const uint32_t kind = source.GetKind();
  const bool run = kind == kTextRunKind, subPath = kind == kSubPathKind, image = kind == kImageKind;
  if (!run && !subPath && !image) return 0;
  auto write = [](int32_t key, bool on) { WriteKey(key, on, kSimilarSection); };
  for (int32_t key : {kGStateGroup, kTransfer, kHalftone, kBlackGeneration, kUndercolorRemoval}) write(key, true);
  GText intent;
  source.GetRenderingIntent(intent, true);
  write(kRenderingIntent, intent.Length() > 0);
  const bool stroked = !image && source.IsStroked(), filled = image || source.IsFilled();
  write(kSmoothness, !image && ((stroked && IsShadingPattern(source, false)) || (filled && IsShadingPattern(source, true))));
  if (stroked) {
    for (int32_t key : {kStrokeGroup, kStrokeColor, kLineWidth, kLineCap, kLineJoin, kMiterLimit, kFlatness,
                        kStrokeOverprint, kStrokeAdjustment})
      write(key, true);
  } else {
    for (int32_t key : {kStrokeGroup, kStrokeOverprint, kStrokeAdjustment}) write(key, false);
  }
  if (filled) {
    for (int32_t key : {kFillGroup, kFillColor, kFillOverprint}) write(key, true);
    write(kFillRule, subPath);
  } else {
    for (int32_t key : {kFillGroup, kFillOverprint}) write(key, false);
  }
  write(kTextGroup, run);
  if (run)
    for (int32_t key : {kFont, kPointSize, kSpacing}) write(key, true);
  if (!StoreSample(source, run || subPath, SimilarSampleName())) return 0;
  return run ? kTextSampleText : subPath ? kPathSampleText : kOtherSampleText;
}

void XADocSession::SelectSimilarObjects() {
  PDEContent content = FindSample(SimilarSampleName());
  XAContent* page = GetCurrentPageContent();
  if (!content || !page) return;
  if (!UIKeyMessage::IsShiftKeyDown()) fSelection.Clear();
  XAContent sampleContent(content, -1, GetHostDocument());
  XAElement* sample = FirstSampleElement(sampleContent);
  if (!sample) return;
  GPtrArray matches;
  XAVSelectSimilar selection(&matches, sample);
  // A group takes part when the sample has it and the user chose it; its
  // members only then, each by its own pair.
  const std::pair<int32_t, std::vector<int32_t>> groups[] = {
      {XAVSelectSimilar::kStrokeGroup, {1, 2, 3, 4, 5, 6, 7}},
      {XAVSelectSimilar::kFillGroup, {9, 10}},
      {XAVSelectSimilar::kTextGroup, {12, 13, 14}},
      {XAVSelectSimilar::kPrepressGroup, {16, 17, 18, 19, 20, 21, 22, 23, 24}},
  };
  for (const auto& [group, members] : groups) {
    if (!Wanted(2 * group, kSimilarSection)) continue;
    selection.SetFlag(group, true);
    for (int32_t member : members) selection.SetFlag(member, Wanted(2 * member, kSimilarSection));
  }
  page->AcceptExecute(selection);
  fSelection.AddList(matches, false, true);
}
