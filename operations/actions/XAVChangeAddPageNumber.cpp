/*
 * Numbers pages by laying out a copy of a grabbed text sample for the page at hand. The action
 * does not touch the page itself: GetDependencies builds a list with the action first and helper
 * operations after it, and ApplyNewValue then fills those helpers in for one page and returns
 * false. The helpers select and remove overlapping text, add a white box and add the number.
 * Because the same helpers are refilled at the next page, they have to run before the action
 * visits that page. The sample travels by name through a repository when properties are written or
 * read, and the editor methods show it through a preview element in the session clipboard.
 */
#include "operations/actions/XAVChangeAddPageNumber.h"

#include <algorithm>
#include <map>

#include "binding/CosCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVSelection2070.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVReportEntry.h"
#include "color/XAColor.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XAVMatrixVisitor.h"
#include "operations/selections/XAVSelectRegion.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "operations/framework/XAVSessionAccess.h"
#include "pdfmodel/elements/XATextRun.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
constexpr int32_t kTypeCode = 2015;
// These keys identify the values in a stored property dictionary, so renumbering them would make
// stored actions read back with defaults. Two of them start a block of three, one entry per
// alignment: kNumberReferenceKey covers 9 to 11 and kOffsetKey covers 12 to 14. A new key must
// stay clear of both blocks.
constexpr int32_t kRemoveOverlapKey = 0, kOnlyNumberedKey = 1, kWhiteBackgroundKey = 2, kAlignmentKey = 3,
                  kFirstNumberKey = 4, kVariableNumberKey = 5, kSampleFrameKey = 6, kTextFrameKey = 7,
                  kPageReferenceKey = 8, kNumberReferenceKey = 9, kOffsetKey = 12;
constexpr uint32_t kNameText = 410300, kNoSampleText = 471830, kSummaryText = 308103;
// Editor controls.
constexpr int32_t kTabs = 10, kNumberView = 11, kOptionsView = 12, kPreview = 13, kGrabButton = 14, kLeftRadio = 15,
                  kRightRadio = 17, kFirstNumberField = 18, kVariableField = 19, kRemoveOverlapBox = 20,
                  kWhiteBackgroundBox = 22;
// The control numbers here must agree with the constants above. The radio buttons 15, 16, 17 and
// the check boxes 20, 21, 22 have to stay consecutive, since ToEditor and FromEditor reach the
// middle ones by adding to kLeftRadio and kRemoveOverlapBox.
constexpr int32_t kEditorWords[] = {
    kClassView, 500095, kEditorLanguageEnUS,  30, 4, 0, 0, 300, 300,  1,
    kClassTabPages, kTabs,  30, 4, 0, 0, 290, 280,  7, 1, 471800,  0,
    kClassView, kNumberView, kEditorLanguageEnUS,  30, 4, 2, 25, 286, 254,  1,
      kClassCaption, 0,  30, 4, 15, 5, 105, 16,  2, 1, 471810,  0,
      kClassPDFPreview, kPreview,  30, 4, 5, 25, 276, 35,  0,
      kClassTextButton, kGrabButton,  30, 4, 15, 70, 200, 22,  2, 1, 471811,  0,
      kClassCaption, 0,  30, 4, 15, 105, 70, 16,  2, 1, 471812,  0,
      kClassRadioButton, 15,  30, 4, 85, 105, 15, 15,  0,
      kClassCaption, 0,  30, 4, 100, 105, 45, 16,  2, 1, 471813,  0,
      kClassRadioButton, 16,  30, 4, 145, 105, 15, 15,  0,
      kClassCaption, 0,  30, 4, 160, 105, 45, 16,  2, 1, 471814,  0,
      kClassRadioButton, 17,  30, 4, 205, 105, 15, 15,  0,
      kClassCaption, 0,  30, 4, 220, 105, 45, 16,  2, 1, 471815,  0,
      kClassCaption, 0,  30, 4, 15, 138, 155, 16,  2, 1, 471816,  0,
      kClassEditField, kFirstNumberField,  30, 4, 170, 135, 30, 22,  2, 1, 80925,  0,
      kClassCaption, 0,  30, 4, 15, 168, 130, 16,  2, 1, 471817,  0,
      kClassSpinValue, kVariableField,  30, 4, 150, 165, 50, 22,  3, 1, 4020,  39, 3, 0, 1, 1,  0,
      0,
    kClassView, kOptionsView, kEditorLanguageEnUS,  30, 4, 2, 25, 286, 254,  1,
      kClassCheckBox, 20,  30, 4, 15, 10, 15, 15,  0,
      kClassCaption, 0,  30, 4, 35, 10, 240, 16,  2, 1, 471820,  0,
      kClassCheckBox, 21,  30, 4, 15, 40, 15, 15,  0,
      kClassCaption, 0,  30, 4, 35, 40, 240, 16,  2, 1, 471821,  0,
      kClassCheckBox, 22,  30, 4, 15, 70, 15, 15,  0,
      kClassCaption, 0,  30, 4, 35, 70, 240, 16,  2, 1, 471822,  0,
      0,
    0};
// GetEditorTable hands out the address of this table, so it needs to live as long as the program.
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// The preview control's alignment for the page's reference point: centred
// for the middle points at top and bottom and the centre, right for the
// right-hand points, left otherwise.
int32_t PreviewAlignment(int32_t point) {
  switch (point) {
    case 0: case 6: case 8: return 1;
    case 3: case 4: case 7: return 2;
    default: return 0;
  }
}

// The selection operator that brings back the selection flags pushed before.
constexpr int32_t kPopOperator = 5;
// The number's box is widened by this much on every side (the white box).
constexpr double kMargin = 5.67;

// The base of the names under which samples are stored.
GBytes*& SampleBaseName() {
  // A static inside the function exists from the first call on, whatever the order in which the
  // global objects of other files are built.
  static GBytes* name = nullptr;
  return name;
}

// The global instance below hooks the module in and makes the action known by name during static
// initialization. Texts and the sample base name wait for Init and are tied to the module's start
// and exit.
class AddPageNumberRegistration : public GModule {
 public:
  AddPageNumberRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeAddPageNumber",
                      [] { return static_cast<XAVOperation*>(new XAVChangeAddPageNumber()); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {410300, "Add Page Number"},
        {112015, "Added page numbers"},
        {102015, "Add Page Number"},
        {122015, "Adding Page Numbers"},
        {308103, "Added page number (%1x)"},
        {471830, "Line %1: No sample was grabbed"},
        {471810, "Sample:"},
        {471811, "Grab sample from selection"},
        {471812, "Alignment:"},
        {471813, "Left"},
        {471814, "Center"},
        {471815, "Right"},
        {471816, "First page of document is page:"},
        {471817, "Variable number sequence"},
        {471820, "Remove any overlapping text"},
        {471821, "Only number pages that already have a number"},
        {471822, "Add white background"},
        {80925, "1"},
        {80951, "Page Numbering with Subsetted Font"},
        {80952, "Some numbers in the grabbed template contain subsetted fonts. New page numbers may appear as spaces."},
        {5405, "KWEL:Tarlemo_PDFPreview"},
    };
    // RegisterStringTable takes one language for a whole table, so the two tab titles, which go in
    // under "Neutral", need a table apart from the "enUS" texts.
    static const GStringTableEntry kTabTitles[] = {
        {471800, "Page Number"},
        {471801, "Options"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kTabTitles,
                        static_cast<int32_t>(sizeof kTabTitles / sizeof kTabTitles[0]));
    // The check keeps a second Init without an Exit between from leaking the first name.
    if (SampleBaseName() == nullptr) SampleBaseName() = new GBytes("XAVChangeAddPageNumber");
    SetStarted(true);
  }
  void Exit() override {
    delete SampleBaseName();
    // The null lets a later Init build the name again, and makes WriteProperties fall back on its
    // literal of the same text instead of reading a deleted object.
    SampleBaseName() = nullptr;
    SetStarted(false);
  }
};
AddPageNumberRegistration gRegistration;

XARect RectOf(const ASFixedRect& r) {
  return XARect{FixedToDouble(r.left), FixedToDouble(r.bottom), FixedToDouble(r.right), FixedToDouble(r.top)};
}

// The cast cuts off the fraction, so half a unit is added first to round a positive value to the
// nearest: 0.1 gives 6553.6, then 6554.1, then 6554.
ASFixed ToFixed(double value) { return static_cast<ASFixed>(value * 65536 + 0.5); }

// Applies a matrix to every run of a host text.
void Transform(PDEText text, const double m[6]) {
  XAText wrapper(text);
  XAVMatrixVisitor visitor(m, 0);
  wrapper.AcceptExecute(visitor);
}

XARect BoxOf(PDEText text) {
  XAText wrapper(text);
  ASFixedRect box{};
  wrapper.GetBBox(box);
  return RectOf(box);
}

// A sample read from an Action List file's repository keeps that file's
// font objects, and the file closes after the run, before a Redo writes the
// numbers again: each run takes a copy of its font in the scratch document,
// which lives as long as the plug-in's libraries.
void KeepFontsInScratch(PDEText text) {
  const CosDoc scratch = GetScratchCosDoc();
  // Maps each font met to its copy, so that runs sharing a font share the copy too: runs with
  // fonts A, B, A lead to two copies, not three. A null copy is remembered as well and means that
  // the run keeps the font it has.
  std::map<PDEFont, PDEFont> moved;
  for (ASInt32 run = 0; run < PDETextGetNumRuns(text); ++run) {
    PDEFont font = PDETextGetFont(text, kPDETextRun, run);
    if (font == nullptr) continue;
    auto known = moved.find(font);
    if (known == moved.end()) {
      CosObj cos{};
      PDEFontGetCosObj(reinterpret_cast<PDEObject>(font), &cos);
      PDEFont copy = nullptr;
      // A font already in the scratch document needs no copy, so going over the same sample again
      // does not pile up fonts there.
      if (CosObjGetType(cos) == CosDict && CosObjGetDoc(cos) != scratch) {
        CosObj inScratch = CopyCosObjToDoc(cos, scratch, true);
        if (CosObjGetType(inScratch) == CosDict) copy = PDEFontCreateFromCosObj(&inScratch);
      }
      known = moved.emplace(font, copy).first;
    }
    if (known->second != nullptr) PDETextRunSetFont(text, run, known->second);
  }
  // Gives back the references from creating the copies; the runs hold the fonts from here on, so
  // this must come after the loop that sets them.
  for (auto& [old, copy] : moved)
    if (copy != nullptr) PDERelease(reinterpret_cast<PDEObject>(copy));
}
}  // namespace

XAVChangeAddPageNumber::XAVChangeAddPageNumber() { SetTypeCode(kTypeCode); }

// Copies the settings and shares the sample, but not the helper operations, the pointers to them
// or the preview state. The helpers belong to the other action and go with it, so a copy needs its
// own GetDependencies call before it can place anything.
XAVChangeAddPageNumber::XAVChangeAddPageNumber(const XAVChangeAddPageNumber& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      fAlignment(other.fAlignment),
      fPageReferencePoint(other.fPageReferencePoint),
      fFirstNumber(other.fFirstNumber),
      fVariableNumber(other.fVariableNumber),
      fRemoveOverlap(other.fRemoveOverlap),
      fOnlyNumbered(other.fOnlyNumbered),
      fWhiteBackground(other.fWhiteBackground) {
  // SetSample acquires a reference for the copy. It also releases whatever fSample held, so this
  // relies on the member starting out null.
  SetSample(other.fSample);
  std::copy(other.fSampleFrame, other.fSampleFrame + 6, fSampleFrame);
  std::copy(other.fTextFrame, other.fTextFrame + 6, fTextFrame);
  for (int i = 0; i < 3; ++i) {
    fNumberReferencePoints[i] = other.fNumberReferencePoints[i];
    fOffsets[i][0] = other.fOffsets[i][0];
    fOffsets[i][1] = other.fOffsets[i][1];
  }
}

XAVChangeAddPageNumber::~XAVChangeAddPageNumber() { SetSample(nullptr); }

void XAVChangeAddPageNumber::SetSample(PDEText sample) {
  // Acquiring before releasing matters when the same sample is set again: the other order could
  // free it in between.
  if (sample) PDEAcquire(sample);
  if (fSample) PDERelease(fSample);
  fSample = sample;
}

// Keeps the value between 0 and the number of digit groups in the sample, and ignores the call
// when there is no sample to count in. With two digit groups, 5 becomes 2 and -1 becomes 0.
void XAVChangeAddPageNumber::SetVariableNumber(int32_t n) {
  if (fSample == nullptr) return;
  if (n < 0) n = 0;
  int32_t groups = 0;
  for (const PageNumberRunGroup& group : GroupDigitRuns(fSample))
    if (group.digits) ++groups;
  fVariableNumber = std::min(n, groups);
}

void XAVChangeAddPageNumber::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

// The message is filled in only on failure. A sample is the one thing required, since
// ApplyNewValue does nothing without it.
bool XAVChangeAddPageNumber::Validate(GText& message) const {
  if (fSample != nullptr) return true;
  CopyLocalizedText(kNoSampleText, message);
  return false;
}

void XAVChangeAddPageNumber::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(kRemoveOverlapKey, fRemoveOverlap);
  dict.SetBool(kOnlyNumberedKey, fOnlyNumbered);
  dict.SetBool(kWhiteBackgroundKey, fWhiteBackground);
  dict.SetInt(kAlignmentKey, fAlignment);
  dict.SetInt(kFirstNumberKey, fFirstNumber);
  dict.SetInt(kVariableNumberKey, fVariableNumber);
  dict.SetMatrix(kSampleFrameKey, fSampleFrame);
  dict.SetMatrix(kTextFrameKey, fTextFrame);
  dict.SetInt(kPageReferenceKey, fPageReferencePoint);
  for (int i = 0; i < 3; ++i) dict.SetInt(kNumberReferenceKey + i, fNumberReferencePoints[i]);
  for (int i = 0; i < 3; ++i) dict.SetPoint(kOffsetKey + i, fOffsets[i]);
  // The dictionary holds just the name of the sample; the text element itself goes into the
  // repository under that name. Without a sample the name is removed, so that a later read does
  // not bring back an earlier one.
  const int32_t nameKey = GetRepositoryKey();
  if (fSample == nullptr) {
    dict.Remove(nameKey);
    return;
  }
  GBytes name;
  // A name given at an earlier write is used again, so the sample is stored under the same entry
  // instead of a new one at each write.
  if (!dict.GetString(nameKey, name)) {
    name = MakeRepositoryName(repository, SampleBaseName() ? *SampleBaseName() : GBytes("XAVChangeAddPageNumber"));
    dict.SetString(nameKey, name, true);
  }
  StoreRepositoryElement(repository, name, reinterpret_cast<PDEElement>(fSample));
}

// Each value missing from the dictionary is set to false or zero, so an action that is read into a
// second time keeps nothing of its former settings.
void XAVChangeAddPageNumber::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  if (!dict.GetBool(kRemoveOverlapKey, fRemoveOverlap)) fRemoveOverlap = false;
  if (!dict.GetBool(kOnlyNumberedKey, fOnlyNumbered)) fOnlyNumbered = false;
  if (!dict.GetBool(kWhiteBackgroundKey, fWhiteBackground)) fWhiteBackground = false;
  if (!dict.GetInt(kAlignmentKey, fAlignment)) fAlignment = 0;
  if (!dict.GetInt(kFirstNumberKey, fFirstNumber)) fFirstNumber = 0;
  if (!dict.GetInt(kVariableNumberKey, fVariableNumber)) fVariableNumber = 0;
  if (!dict.GetMatrix(kSampleFrameKey, fSampleFrame)) std::fill(fSampleFrame, fSampleFrame + 6, 0.0);
  if (!dict.GetMatrix(kTextFrameKey, fTextFrame)) std::fill(fTextFrame, fTextFrame + 6, 0.0);
  if (!dict.GetInt(kPageReferenceKey, fPageReferencePoint)) fPageReferencePoint = 0;
  for (int i = 0; i < 3; ++i)
    if (!dict.GetInt(kNumberReferenceKey + i, fNumberReferencePoints[i])) fNumberReferencePoints[i] = 0;
  for (int i = 0; i < 3; ++i)
    if (!dict.GetPoint(kOffsetKey + i, fOffsets[i])) fOffsets[i][0] = fOffsets[i][1] = 0;
  // The old sample goes first, because the returns below leave the action without one when the
  // name or the element is not found. Validate then reports it.
  SetSample(nullptr);
  GBytes name;
  if (!dict.GetString(GetRepositoryKey(), name)) return;
  PDEElement stored = FindRepositoryElement(repository, name);
  if (stored == nullptr) return;
  // An element of another type is passed over and just released. A text is prepared in place,
  // fonts first and then the digit runs, before it becomes the sample.
  if (PDEObjectGetType(reinterpret_cast<PDEObject>(stored)) == kPDEText) {
    auto* sample = reinterpret_cast<PDEText>(stored);
    KeepFontsInScratch(sample);
    SplitDigitRuns(sample);
    SetSample(sample);
  }
  // The lookup handed over a reference of its own; SetSample has taken another, so this one is
  // given back in either case.
  PDERelease(reinterpret_cast<PDEObject>(stored));
}

GPtrArray* XAVChangeAddPageNumber::GetDependencies() {
  // Each call makes its operations anew; the action keeps those of every
  // call until it goes, so that none is lost and none freed while a
  // sequence may still run it.
  auto* list = new GPtrArray();
  // Hands the operation to fDependents, which owns it, and puts the bare pointer in the list.
  // Whoever receives the list must therefore not delete its operations.
  auto add = [&](XAVOperation* operation) {
    fDependents.emplace_back(operation);
    list->Append(operation);
    return operation;
  };
  // The action has to come first: its ApplyNewValue sets the rectangle and the objects that the
  // operations after it use.
  list->Append(static_cast<XAVOperation*>(this));
  // An earlier call may have set these while the options were on. Cleared, they tell ApplyNewValue
  // to skip the rectangle and the white box when this list has none.
  fBackgroundCommand = nullptr;
  fRectSelection = nullptr;
  const XAVRegionRectService* rects = GetRegionRectService();
  const bool selecting = (fRemoveOverlap || fOnlyNumbered) && rects != nullptr;
  if (selecting) {
    // Only the objects of the pages being numbered stay candidates; of
    // them the text runs that the widened number touches.
    add(new XAVSelection2070());
    add(new XAVKindSelection(0x4000));
    // The empty rectangle is a placeholder. ApplyNewValue replaces it through setRect once the
    // place of the number on the page is known.
    fRectSelection = add(rects->make(ASFixedRect{}, false, false));
    // The operators combine the selections listed before them, so the order of these lines is part
    // of the condition.
    add(new XAVSelectionOperator(kAndOperator));
    // One selection is added in either case, so the two operators that follow have the same number
    // of selections before them.
    if (fOnlyNumbered)
      add(new XAVSelection2071(true));
    else
      add(new XAVKindSelection(0x10));
    add(new XAVSelectionOperator(kOrOperator));
    add(new XAVSelectionOperator(kAndOperator));
    // Removal comes before the commands that add objects, so the new number, itself a text lying
    // in the rectangle, is not there yet to be taken out.
    if (fRemoveOverlap) add(new XAVRemoveSelection());
  }
  // The white box must be listed before the number. Both are inserted at the end of the page's
  // content, on top of what is there, so in the other order the box would cover the number.
  if (fWhiteBackground) {
    fBackgroundCommand = new XAVAddObjects();
    add(fBackgroundCommand);
  }
  fNumberCommand = new XAVAddObjects();
  add(fNumberCommand);
  // Added under the same condition as the selections above, so the flags are brought back only
  // when this list has changed them.
  if (selecting) add(new XAVSelectionOperator(kPopOperator));
  return list;
}

// Prepares the helper operations for this page and returns false on every path, since the page has
// not been changed here. The changes, and their undo, are those of the commands filled in below.
bool XAVChangeAddPageNumber::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr || fSample == nullptr) return false;
  // fFirstNumber is the number for the page whose GetPageNumber is 0: with a first number of 5,
  // page number 4 gets 9.
  const int32_t number = page->GetPageNumber() + fFirstNumber;
  PDEText text = MakeNumberElement(number);
  if (text == nullptr) return false;
  // The text frame goes on before the box is measured, because the placement below is worked out
  // from the box of the text at its final size and slant.
  Transform(text, fTextFrame);
  XARect box = BoxOf(text);
  int32_t anchor = 1;
  double dx = 0, dy = 0;
  // The settings for alignments 1 to 3 sit at index 0 to 2. Any other value, such as the 0 read
  // when the key is missing, uses reference point 1 without an offset.
  if (fAlignment >= 1 && fAlignment <= 3) {
    anchor = fNumberReferencePoints[fAlignment - 1];
    dx = fOffsets[fAlignment - 1][0];
    dy = fOffsets[fAlignment - 1][1];
  }
  double placement[6];
  BuildPlacementMatrix(placement, box, anchor, 0, dx, dy, *page, fPageReferencePoint);
  Transform(text, placement);
  // Measured again because the placement has moved the text. The widened box then serves both the
  // overlap selection and the white box: edges at 100 and 120 become 94.33 and 125.67.
  box = BoxOf(text);
  box = XARect{box.left - kMargin, box.bottom - kMargin, box.right + kMargin, box.top + kMargin};
  const XAVRegionRectService* rects = GetRegionRectService();
  // ASFixedRect takes top before bottom, while XARect above takes bottom before top, so the
  // members cannot be passed on in the same order.
  if (fRectSelection != nullptr && rects != nullptr)
    rects->setRect(*fRectSelection, ASFixedRect{ToFixed(box.left), ToFixed(box.top), ToFixed(box.right), ToFixed(box.bottom)});
  if (fBackgroundCommand != nullptr) {
    PDEPath path = PDEPathCreate();
    PDEGraphicState state;
    PDEDefaultGState(&state, sizeof state);
    PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
    // A rectangle in path data is its operator followed by left, bottom, width and height, not by
    // two corners. For edges at 94.33 and 125.67 the width is 31.34.
    const ASInt32 data[5] = {kPDERect, ToFixed(box.left), ToFixed(box.bottom), ToFixed(box.right - box.left),
                             ToFixed(box.top - box.bottom)};
    PDEPathSetData(path, data, sizeof data);
    {
      // The inner block ends the wrapper's life before the path is handed over and released.
      XAPath white(path);
      white.SetPaintOp(kPDEFill);
      white.SetFillColor(XAColor(0.0, 0.0, 0.0, 0.0), false);
    }
    // Container 1 is the page's content and index -3 means after the last element. Assign wraps
    // the path in a content that holds its own reference, so the release that follows leaves the
    // command's object alive.
    fBackgroundCommand->Assign(reinterpret_cast<PDEElement>(path), 1, -3);
    PDERelease(reinterpret_cast<PDEObject>(path));
  }
  // Both commands keep their default of clearing the last-added marks before they insert. As the
  // number goes in second, it alone is marked as last added on the page afterwards, and not the
  // white box.
  if (fNumberCommand != nullptr) fNumberCommand->Assign(reinterpret_cast<PDEElement>(text), 1, -3);
  PDERelease(reinterpret_cast<PDEObject>(text));
  XAEditContext* edit = XAEditContext::Current();
  if (edit != nullptr && edit->GetReportTarget() != nullptr && IsEnabled()) WriteReportEntry(node, edit->GetReportTarget());
  return false;
}

void XAVChangeAddPageNumber::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  // The record is opened under the type code that the constructor set, so the entries for all
  // pages numbered by this action type gather in one place.
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, page, true);
}

bool XAVChangeAddPageNumber::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kSummaryText);
}

void XAVChangeAddPageNumber::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVChangeAddPageNumber::ToEditor(UIDialog& editor) const {
  // The page of the tab shown, and only that one: the two share a place.
  const bool first = editor.GetControlValue(kTabs) == 0;
  editor.ShowControl(kNumberView, first);
  editor.ShowControl(kOptionsView, !first);
  const bool sample = fSample != nullptr;
  // With alignment 0 none of the three buttons is set. They stay disabled until there is a sample
  // to align.
  for (int32_t a = 1; a <= 3; ++a) {
    editor.SetControlValue(kLeftRadio + a - 1, fAlignment == a ? 1 : 0);
    editor.EnableControl(kLeftRadio + a - 1, sample);
  }
  editor.SetControlNumber(kFirstNumberField, fFirstNumber);
  editor.SetControlNumber(kVariableField, fVariableNumber);
  editor.EnableControl(kVariableField, sample);
  editor.SetControlValue(kRemoveOverlapBox, fRemoveOverlap ? 1 : 0);
  editor.SetControlValue(kRemoveOverlapBox + 1, fOnlyNumbered ? 1 : 0);
  editor.SetControlValue(kWhiteBackgroundBox, fWhiteBackground ? 1 : 0);
  // Only text runs can be grabbed.
  const std::vector<XAElement*> selection = GetSessionSelection();
  // An empty selection or a single element of another kind is enough to disable the button.
  bool textRuns = !selection.empty();
  for (const XAElement* element : selection)
    if (element == nullptr || !element->IsKindOf(0x4000)) textRuns = false;
  editor.EnableControl(kGrabButton, textRuns);
  // Must come before RefreshPreview, which does nothing while there is no preview document.
  EnsurePreviewName();
  RefreshPreview(editor);
}

// Finds a free name in the session clipboard once and keeps it, so later refreshes write to the
// same element. Without a clipboard it returns false and tries again at the next call.
bool XAVChangeAddPageNumber::EnsurePreviewName() const {
  if (fPreviewDocument != nullptr) return true;
  fPreviewDocument = GetSessionClipboard();
  if (fPreviewDocument == nullptr) return false;
  GBytes base;
  // Trailing zero bytes are trimmed from the converted text below, as otherwise the counter would
  // be appended behind them.
  GetLocalizedText(5405).ConvertTo(base, GetSystemEncoding());
  while (base.Length() > 0 && base.Data()[base.Length() - 1] == 0) base.SetLength(base.Length() - 1);
  fPreviewName = base;
  // The counter is added to the base, not to the last name tried. If the base and the base with 0
  // are both taken, the base with 1 is tried next.
  for (int32_t counter = 0;; ++counter) {
    PDEElement existing = FindRepositoryElement(fPreviewDocument, fPreviewName);
    if (existing == nullptr) break;
    // The lookup is used just to see whether the name is taken, but it returns a reference that
    // has to be given back.
    PDERelease(reinterpret_cast<PDEObject>(existing));
    const std::string suffix = std::to_string(counter);
    fPreviewName = base;
    fPreviewName.AppendCString(suffix.c_str());
  }
  return true;
}

void XAVChangeAddPageNumber::ShowPreview(PDFPreview& preview, int32_t n) const {
  if (!EnsurePreviewName()) return;
  // The number is written into the document before the control is pointed at it. Since the name
  // stays the same between refreshes, the Invalidate at the end is what asks for the new content
  // to be drawn.
  CreateNumberString(n, fPreviewDocument, fPreviewName);
  preview.SetDocument(fPreviewDocument);
  preview.SetElementName(fPreviewName);
  preview.SetHorizontalAlignment(PreviewAlignment(fPageReferencePoint));
  preview.Invalidate();
}

void XAVChangeAddPageNumber::RefreshPreview(UIDialog& editor) const {
  if (fPreviewDocument == nullptr) return;
  auto* preview = dynamic_cast<PDFPreview*>(editor.GetControl(kPreview));
  if (preview == nullptr) return;
  // Shows the number that the page with page number 0 would get.
  ShowPreview(*preview, fFirstNumber);
  editor.ShowControl(kPreview, true);
}

void XAVChangeAddPageNumber::FromEditor(UIDialog& editor, int32_t control) {
  GText text;
  switch (control) {
    case kTabs: {
      const bool first = editor.GetControlValue(kTabs) == 0;
      editor.ShowControl(kNumberView, first);
      editor.ShowControl(kOptionsView, !first);
      break;
    }
    case kGrabButton:
      GrabSample();
      RefreshPreview(editor);
      break;
    case kLeftRadio:
    case kLeftRadio + 1:
    case kRightRadio:
      // Turns the control number into the alignment: 15 gives 1, 16 gives 2 and 17 gives 3, the
      // reverse of the loop in ToEditor.
      SetAlignment(control - kLeftRadio + 1);
      RefreshPreview(editor);
      break;
    case kFirstNumberField:
      editor.GetControlText(kFirstNumberField, text);
      fFirstNumber = static_cast<int32_t>(text.ToInteger());
      RefreshPreview(editor);
      break;
    case kVariableField:
      editor.GetControlText(kVariableField, text);
      // Goes through SetVariableNumber so that a typed value is held to the digit groups of the
      // sample.
      SetVariableNumber(static_cast<int32_t>(text.ToInteger()));
      RefreshPreview(editor);
      break;
    // The three check boxes change what is done around the number and not how it looks, so they
    // leave the preview as it is.
    case kRemoveOverlapBox:
      fRemoveOverlap = editor.GetControlValue(control) == 1;
      break;
    case kRemoveOverlapBox + 1:
      fOnlyNumbered = editor.GetControlValue(control) == 1;
      break;
    case kWhiteBackgroundBox:
      fWhiteBackground = editor.GetControlValue(control) == 1;
      break;
    default:
      break;
  }
  editor.Update();
}
