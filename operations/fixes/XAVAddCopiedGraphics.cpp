/*
 * Places stored PDFEdit content on a page by copying it, turning and shifting the copy, and
 * handing it to an add-objects command as one group. The stored content arrives from the page
 * selection or from a repository document and is held by reference count in one member that
 * SetGraphics guards. ApplyNewValue works on a fresh copy for each page, so the stored content
 * keeps its form. When the fix has given out its dependency list, the command from that list must
 * visit the page after ApplyNewValue has assigned the group; otherwise a local command does so at
 * once.
 */
#include "operations/fixes/XAVAddCopiedGraphics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GNumeric.h"
#include "foundation/base/XARect.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAEditContext.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/framework/XAVSessionAccess.h"
#include "foundation/system/GOSVersion.h"
#include "pdfmodel/cos/CosElementCopy.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAVBoundsCollector.h"
#include "pdfmodel/elements/XAVMatrixVisitor.h"

namespace {
constexpr uint32_t kNameText = 410270;
constexpr uint32_t kDescriptionText = 410271;
constexpr uint32_t kReportText = 308104;
// Keys 1 to 6 hold the plain parameters and 7 the matrix. The graphics key lies far away from them
// and holds only a name; the content itself is an element of the repository.
constexpr int32_t kGraphicsKey = 0x7FFFFFF0;
constexpr int32_t kMatrixKey = 7;
// Position codes for XAVAddObjects::Assign, chosen by fInForeground: after the page's existing
// content, or before it.
constexpr int32_t kInFront = -3;
constexpr int32_t kBehind = -2;
constexpr double kPi = 3.14159265358979323846;

// The file-scope instance registers the module hook and the operation maker while it is
// constructed. The texts wait until Init.
class AddCopiedGraphicsRegistration : public GModule {
 public:
  AddCopiedGraphicsRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVAddCopiedGraphics",
                      [] { return static_cast<XAVOperation*>(new XAVAddCopiedGraphics); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Add Copied Graphics"},
        {kDescriptionText, "Add Copied Graphics"},
        {112013, "Added arbitrary objects"},
        {kReportText, "Added custom object (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
AddCopiedGraphicsRegistration gRegistration;

// ASFixed carries 16 fraction bits, so 0x18000 gives 98304 / 65536 = 1.5.
double FixedToDouble(ASFixed v) { return v / 65536.0; }

// Every object of the graphics transformed by the matrix.
void TransformGraphics(PDEContent graphics, PDDoc doc, const double m[6]) {
  XAContent content(graphics, -1, doc);
  XAVMatrixVisitor visitor(m, 0);
  content.AcceptExecute(visitor);
}

// Gives false when the collector found no rectangle, leaving out untouched. Bottom and top are
// sorted, so callers can rely on bottom <= top.
bool BoundsOf(PDEContent graphics, PDDoc doc, XARect& out) {
  XAContent content(graphics, -1, doc);
  XAVBoundsCollector bounds;
  content.AcceptExecute(bounds);
  ASFixedRect r{};
  if (!bounds.GetBoundsRect(r)) return false;
  out = XARect{FixedToDouble(r.left), FixedToDouble(std::min(r.bottom, r.top)), FixedToDouble(r.right),
               FixedToDouble(std::max(r.bottom, r.top))};
  return true;
}
}  // namespace

XAVAddCopiedGraphics::XAVAddCopiedGraphics() { SetTypeCode(kAddCopiedGraphicsCode); }

// The preview document, the preview name and the command keep their defaults, so a copy sets up a
// preview entry of its own and never drives the command of the source.
XAVAddCopiedGraphics::XAVAddCopiedGraphics(const XAVAddCopiedGraphics& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVPageChange(other),
      fInForeground(other.fInForeground),
      fObjectAnchor(other.fObjectAnchor),
      fPageAnchor(other.fPageAnchor),
      fOffsetX(other.fOffsetX),
      fOffsetY(other.fOffsetY),
      fAngle(other.fAngle) {
  SetGraphics(other.fGraphics);
}

XAVAddCopiedGraphics::~XAVAddCopiedGraphics() {
  if (fGraphics != nullptr) RunInHostFrame([&] { PDERelease(reinterpret_cast<PDEObject>(fGraphics)); });
}

// Acquiring before releasing matters when the same content is passed again: the other order could
// drop its last reference before it is taken back.
void XAVAddCopiedGraphics::SetGraphics(PDEContent graphics) {
  if (graphics != nullptr) PDEAcquire(reinterpret_cast<PDEObject>(graphics));
  if (fGraphics != nullptr) PDERelease(reinterpret_cast<PDEObject>(fGraphics));
  fGraphics = graphics;
}

void XAVAddCopiedGraphics::GetName(GText& out) const { out = GetLocalizedText(kNameText); }
void XAVAddCopiedGraphics::GetDescription(GText& out) const { out = GetLocalizedText(kDescriptionText); }

void XAVAddCopiedGraphics::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetBool(1, fInForeground);
  dict.SetInt(2, fObjectAnchor);
  dict.SetInt(3, fPageAnchor);
  dict.SetReal(4, fOffsetX);
  dict.SetReal(5, fOffsetY);
  dict.SetReal(6, fAngle);
  // The matrix is written as identity because ReadProperties applies a stored matrix to the
  // graphics themselves. Writing the old matrix back would turn them a second time on the next
  // read.
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  dict.SetMatrix(kMatrixKey, identity);
  // Without a repository there is nowhere to put the content, so only the plain parameters are
  // written and the graphics key stays as it was.
  if (repository == nullptr) return;
  if (fGraphics == nullptr) {
    dict.Remove(kGraphicsKey);
    return;
  }
  GBytes name;
  // A name already in the dictionary is used again, so saving twice stores under the same name
  // instead of making a second one.
  if (!dict.GetString(kGraphicsKey, name) || name.IsEmpty()) {
    name = MakeRepositoryName(repository, GBytes(std::to_string(kAddCopiedGraphicsCode).c_str()));
    dict.SetString(kGraphicsKey, name, true);
  }
  StoreGraphics(repository, name);
}

// The repository takes elements and a PDEContent is not one, so the content travels inside a
// container. ReadProperties expects this wrapping and ignores an element of another type.
void XAVAddCopiedGraphics::StoreGraphics(XARepositoryDocument* repository, const GBytes& name) const {
  RunInHostFrame([&] {
    const std::string tag(reinterpret_cast<const char*>(name.Data()), static_cast<size_t>(name.Length()));
    PDEContainer container = PDEContainerCreate(ASAtomFromString(tag.c_str()), nullptr, false);
    PDEContent empty = fGraphics == nullptr ? PDEContentCreate() : nullptr;
    PDEContainerSetContent(container, fGraphics != nullptr ? fGraphics : empty);
    // The container holds its own reference to the content, so the one from PDEContentCreate is
    // given up here. fGraphics is not released, since the fix still owns it.
    if (empty != nullptr) PDERelease(reinterpret_cast<PDEObject>(empty));
    StoreRepositoryElement(repository, name, reinterpret_cast<PDEElement>(container));
    PDERelease(reinterpret_cast<PDEObject>(container));
  });
}

void XAVAddCopiedGraphics::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  // A missing key sets a fixed value instead of keeping the present one. Without key 1 the
  // graphics go behind the content, although a newly made fix starts in the foreground.
  if (!dict.GetBool(1, fInForeground)) fInForeground = false;
  if (!dict.GetInt(2, fObjectAnchor)) fObjectAnchor = 0;
  if (!dict.GetInt(3, fPageAnchor)) fPageAnchor = 0;
  if (!dict.GetReal(4, fOffsetX)) fOffsetX = 0;
  if (!dict.GetReal(5, fOffsetY)) fOffsetY = 0;
  if (!dict.GetReal(6, fAngle)) fAngle = 0;
  // Dropped first, so that a missing name, a missing element or one of the wrong type leaves the
  // fix without graphics rather than with the earlier ones.
  SetGraphics(nullptr);
  GBytes name;
  if (repository != nullptr && dict.GetString(kGraphicsKey, name)) {
    RunInHostFrame([&] {
      PDEElement element = FindRepositoryElement(repository, name);
      if (element == nullptr) return;
      if (PDEObjectGetType(reinterpret_cast<PDEObject>(element)) == kPDEContainer)
        SetGraphics(PDEContainerGetContent(reinterpret_cast<PDEContainer>(element)));
      // SetGraphics has taken its own reference by now, so the content outlives the container that
      // is released here.
      PDERelease(reinterpret_cast<PDEObject>(element));
    });
  }
  double m[6] = {1, 0, 0, 1, 0, 0};
  if (!dict.GetMatrix(kMatrixKey, m)) return;
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  bool differs = false;
  // The tolerance lies just above one ASFixed step, 1 / 65536 = 0.00001526, so a matrix that is
  // off only by fixed-point rounding counts as identity and the graphics are left alone.
  for (int i = 0; i < 6; ++i) differs = differs || !NearlyEqual(m[i], identity[i], 1.6e-05);
  if (differs && fGraphics != nullptr) RunInHostFrame([&] { TransformGraphics(fGraphics, nullptr, m); });
}

bool XAVAddCopiedGraphics::GrabSelection() {
  // Only an ordinary document has a current page to grab from.
  XAPage* page = GetSessionCurrentPage();
  if (page == nullptr) return false;
  const std::vector<XAElement*> selection = GetSessionSelection();
  if (selection.empty()) {
    GBeep();
    return false;
  }
  RunInHostFrame([&] {
    PDEContent graphics = PDEContentCreate();
    std::vector<PDEElement> taken;
    for (const XAElement* element : selection) {
      PDEElement host = element != nullptr ? element->GetHostElement() : nullptr;
      // The runs of one text share their element, which is taken once.
      if (host == nullptr || std::find(taken.begin(), taken.end(), host) != taken.end()) continue;
      taken.push_back(host);
      // A copy is taken because the selected element still belongs to its page. Its clipping is
      // copied too, so a clipped object keeps its visible shape.
      PDEElement copy = PDEElementCopy(host, kPDEElementCopyClipping);
      // The call inserts after the given index. For the first copy that is 0 - 1 = -1, the
      // position before the first element; for the third it is 2 - 1 = 1. The copies therefore
      // keep the order of the selection.
      PDEContentAddElem(graphics, PDEContentGetNumElems(graphics) - 1, copy);
      PDERelease(reinterpret_cast<PDEObject>(copy));
    }
    // Kept as the turned page shows them.
    ASFixedMatrix r;
    page->GetRotationMatrix(r);
    const double m[6] = {FixedToDouble(r.a), FixedToDouble(r.b), FixedToDouble(r.c),
                         FixedToDouble(r.d), FixedToDouble(r.h), FixedToDouble(r.v)};
    TransformGraphics(graphics, PDPageGetDoc(page->GetHostPage()), m);
    SetGraphics(graphics);
    PDERelease(reinterpret_cast<PDEObject>(graphics));
  });
  return true;
}

// The fix stands before its command in the list, because ApplyNewValue must assign the group
// before the command visits the page. Each call makes another command; earlier ones stay in
// fCommands, so pointers in lists already given out remain valid, while fAddObjects follows the
// newest.
GPtrArray* XAVAddCopiedGraphics::GetDependencies() {
  auto* list = new GPtrArray();
  list->Append(static_cast<XAVOperation*>(this));
  fCommands.push_back(std::make_unique<XAVAddObjects>());
  fAddObjects = fCommands.back().get();
  list->Append(static_cast<XAVOperation*>(fAddObjects));
  return list;
}

bool XAVAddCopiedGraphics::ApplyNewValue(XANode& node) {
  auto* page = dynamic_cast<XAPage*>(&node);
  if (page == nullptr) return false;
  // Run outside an action sequence that asked for the dependency, the fix
  // makes the command itself and runs it on the page at once.
  std::unique_ptr<XAVAddObjects> onDemand;
  XAVAddObjects* command = fAddObjects;
  if (command == nullptr) {
    onDemand = std::make_unique<XAVAddObjects>();
    command = onDemand.get();
  }
  // The command is reused from page to page. Clearing it first keeps the previous page's group
  // from being inserted when one of the exits below is taken.
  command->Assign(nullptr, 1, kInFront);
  if (fGraphics == nullptr) return false;

  PDEGroup group = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    PDPage host = page->GetHostPage();
    PDDoc doc = PDPageGetDoc(host);
    CosDoc cos = PDDocGetCosDoc(doc);
    // The copy is made for the target document and is the one that gets transformed. Transforming
    // fGraphics itself would add up the turns and shifts of successive pages.
    PDEContent graphics = CopyContent(fGraphics, &cos);
    if (graphics == nullptr) return;
    XARect bounds{0, 0, 0, 0};
    // Graphics without elements or bounds have no reference point to place. The group then stays
    // null and the method ends below without a report entry.
    if (PDEContentGetNumElems(graphics) == 0 || !BoundsOf(graphics, doc, bounds)) {
      PDERelease(reinterpret_cast<PDEObject>(graphics));
      return;
    }
    // Turned by the page's rotation and the angle; the reference points
    // and the offset are meant as the turned page shows them.
    const int rotation = page->GetRotation();
    // With a page rotation of 90 and an angle of 45 the graphics turn by 135 degrees.
    const double theta = (rotation + fAngle) * kPi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    XARect turned{0, 0, 0, 0};
    bool first = true;
    // The turned rectangle encloses the four turned corners. For a box from (0, 0) to (100, 50) at
    // 90 degrees they are (0, 0), (-50, 0), (0, 100) and (-50, 100), which gives left -50, bottom
    // 0, right 0 and top 100.
    for (XAPoint p : {XAPoint{bounds.left, bounds.bottom}, XAPoint{bounds.left, bounds.top},
                      XAPoint{bounds.right, bounds.bottom}, XAPoint{bounds.right, bounds.top}}) {
      const double x = c * p.x - s * p.y, y = s * p.x + c * p.y;
      turned = first ? XARect{x, y, x, y}
                     : XARect{std::min(turned.left, x), std::min(turned.bottom, y), std::max(turned.right, x),
                              std::max(turned.top, y)};
      first = false;
    }
    XARect crop{0, 0, 0, 0};
    page->GetCropBox(crop, true);
    XAPoint target{0, 0}, anchor{0, 0};
    GetRectReferencePoint(target, crop, fPageAnchor, rotation);
    GetRectReferencePoint(anchor, turned, fObjectAnchor, rotation);
    // The offset turns with the page but not with fAngle. On a page rotated by 90, an offset of
    // (10, 0) becomes (0, 10) in page space.
    const double r = rotation * kPi / 180.0;
    const double ox = std::cos(r) * fOffsetX - std::sin(r) * fOffsetY;
    const double oy = std::sin(r) * fOffsetX + std::cos(r) * fOffsetY;
    // The matrix turns about the origin, then shifts the turned anchor onto the target plus
    // offset. With target (300, 400), offset (10, 0) and anchor (50, 25) on an unrotated page, the
    // shift is (260, 375).
    const double m[6] = {c, s, -s, c, target.x + ox - anchor.x, target.y + oy - anchor.y};
    TransformGraphics(graphics, doc, m);
    // One group makes the graphics a single element, which is what Assign takes.
    group = PDEGroupCreate();
    PDEGroupSetContent(group, graphics);
    PDERelease(reinterpret_cast<PDEObject>(graphics));
  });
  if (error != 0 || group == nullptr) {
    if (group != nullptr) PDERelease(reinterpret_cast<PDEObject>(group));
    return false;
  }
  // The command must be given the group before the release below drops the reference held here.
  command->Assign(reinterpret_cast<PDEElement>(group), 1, fInForeground ? kInFront : kBehind);
  PDERelease(reinterpret_cast<PDEObject>(group));
  // A command from the dependency list is left to the sequence; only the local one is run here, as
  // nothing else would run it.
  if (onDemand) onDemand->VisitPage(node);
  // Only a page that gets the graphics is counted.
  XAEditContext* edit = XAEditContext::Current();
  if (edit != nullptr && edit->GetReportTarget() != nullptr && IsEnabled()) WriteReportEntry(node, edit->GetReportTarget());
  return false;
}

// Entries are collected under the type code, where Report later counts them. Without a report
// nothing is written.
void XAVAddCopiedGraphics::WriteReportEntry(XANode& page, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  WritePageEntry(record, page, false);
}

bool XAVAddCopiedGraphics::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kReportText);
}
