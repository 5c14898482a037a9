/*
 * Visitors that set or test marks, collect colours and measure page boxes. In both colour
 * collectors the visit methods read an element's colours and Add reduces each one, then appends it
 * unless a match is already listed. XAVPageVisitor goes through the pages of a document itself,
 * and its found flags are members, so the extents carry on over further visits.
 */
#include "operations/framework/XAVVisitors.h"

#include <algorithm>

#include "color/XAColor.h"
#include "foundation/base/XARect.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr int32_t kICCBasedFamily = 7;
constexpr int32_t kSeparationFamily = 8;
constexpr int32_t kDeviceNFamily = 9;
constexpr int32_t kIndexedFamily = 10;
constexpr int32_t kPatternFamily = 11;
}  // namespace

void XAVValueVisitor::VisitGraphicObject(XAElement& e) {
  if (fMode == 0) {
    e.SetMark(fValue);
  } else if (fMode == 1) {
    e.PushBit(fValue);
    if (fValue)
      e.PopOr();
    else
      e.PopAnd();
  }
}

// Works on a copy because the conversions change the colour. Spot colours are converted to process
// and Indexed or pattern colours to their base, so an ICC-based space underneath is found too.
void XAVObjectRefVisitor::Add(const XAColor& source) {
  XAColor color(source);
  const int32_t family = color.GetFamily();
  if (family == kSeparationFamily || family == kDeviceNFamily)
    color.ConvertToProcess(true);
  else if (family == kIndexedFamily || family == kPatternFamily)
    color.ResolveToBase(false);
  if (color.GetFamily() != kICCBasedFamily) return;
  for (const XAColor& known : *fColors)
    if (known.Equals(color)) return;
  fColors->Append(color);
}

void XAVObjectRefVisitor::AddPaint(XAElement& e) {
  XAColor color;
  if (e.HasFill()) {
    e.GetFillColor(color);
    Add(color);
  }
  if (e.HasStroke()) {
    e.GetStrokeColor(color);
    Add(color);
  }
}

void XAVObjectRefVisitor::VisitImage(XAElement& e) {
  XAColor color;
  e.GetFillColor(color);
  Add(color);
}

void XAVPageContentTest::VisitItem(XANode& node) {
  // A node whose kind shares no bit with the mask has no say; once a node has set fFound, later
  // ones cannot clear it.
  if ((node.GetKind() & fKindMask) == 0) return;
  fFound = fFound || (fUseMark ? node.GetMark() : node.TopBit());
}

XAVColorInfoCollector::XAVColorInfoCollector(GArray<XAColor>* colors, GArray<XAColor>* otherColors,
                                             bool matchSpotsByValue)
    : fColors(colors), fOtherColors(otherColors), fMatchSpotsByValue(matchSpotsByValue) {
  SetTypeCode(3106);
}

void XAVColorInfoCollector::Add(const XAColor& source, bool asValue) {
  XAColor color(source);
  // A base can itself need resolving, such as a pattern over an Indexed space. The loop stops when
  // the family no longer changes, as it would otherwise never end.
  for (int32_t family = color.GetFamily(); family == kIndexedFamily || family == kPatternFamily;) {
    color.ResolveToBase(false);
    const int32_t next = color.GetFamily();
    if (next == family) break;
    family = next;
  }
  const int32_t family = color.GetFamily();
  const bool spot = family == kSeparationFamily || family == kDeviceNFamily;
  bool known = false;
  for (int i = fColors->Count() - 1; i >= 0 && !known; --i) {
    const XAColor& c = (*fColors)[i];
    // Outside the by-value matching of spots, one colour stands for its whole family.
    known = spot && fMatchSpotsByValue ? c.Equals(color) : c.GetFamily() == family;
  }
  if (!known) fColors->Append(color);
  if (!asValue) return;
  const int32_t n = color.GetComponentCount();
  // Also keeps the component read within the 32 places of the buffer.
  if (n < 0 || n > 32) return;  // no colour space has more components
  double mine[32] = {0};
  color.GetComponents(mine, n);
  // Reads only the colours added since the last call, so that older ones are not queried again.
  // Facts and colours share their index, which requires that fOtherColors only grows and keeps its
  // order.
  for (size_t i = fOtherFacts.size(); i < static_cast<size_t>(fOtherColors->Count()); ++i) {
    const XAColor& c = (*fOtherColors)[static_cast<int>(i)];
    ValueFacts facts{c.GetFamily(), c.GetComponentCount(), {0}};
    if (facts.count >= 0 && facts.count <= 32) c.GetComponents(facts.components, facts.count);
    fOtherFacts.push_back(facts);
  }
  for (int i = fOtherColors->Count() - 1; i >= 0; --i) {
    const ValueFacts& c = fOtherFacts[static_cast<size_t>(i)];
    if (c.family != family || c.count != n) continue;
    bool same = true;
    // Every component must differ by less than 0.01: 0.5 and 0.505 match, 0.5 and 0.52 do not.
    for (int k = 0; k < n && same; ++k) same = c.components[k] - mine[k] < 0.01 && mine[k] - c.components[k] < 0.01;
    if (same) return;
  }
  fOtherColors->Append(color);
}

void XAVColorInfoCollector::AddPaint(XAElement& e) {
  XAColor color;
  if (e.HasFill()) {
    e.GetFillColor(color);
    Add(color, true);
  }
  if (e.HasStroke()) {
    e.GetStrokeColor(color);
    Add(color, true);
  }
}

void XAVColorInfoCollector::VisitImage(XAElement& e) {
  auto* image = dynamic_cast<XAImage*>(&e);
  XAColor color;
  e.GetFillColor(color);
  // Only an image mask has its colour listed as a value; for other images just fColors is updated.
  Add(color, image != nullptr && image->IsImageMask());
}

XAVPageVisitor::XAVPageVisitor(XARect* box, XARect* box2, int32_t boxKind, bool noUserUnit)
    : fBox(box), fBox2(box2), fBoxKind(boxKind >= 1 && boxKind <= 5 ? boxKind : 1), fNoUserUnit(noUserUnit) {}

void XAVPageVisitor::VisitDocument(XANode& node) {
  auto* document = dynamic_cast<XADocument*>(&node);
  if (document == nullptr) return;
  const int32_t count = document->GetPageCount();
  for (int32_t i = 0; i < count; ++i) {
    XAPage* page = document->GetPage(i);
    if (page == nullptr) continue;
    XARect media{}, r{};
    page->GetMediaBox(media);
    if (!page->GetBox(fBoxKind, false, r)) r = media;
    r.left = std::max(r.left, media.left);
    r.bottom = std::max(r.bottom, media.bottom);
    r.right = std::min(r.right, media.right);
    r.top = std::min(r.top, media.top);
    // A box that lies outside the media box ends up with crossed edges, such as left 200 and right
    // 100, and is replaced by a default rectangle.
    if (r.left > r.right || r.bottom > r.top) r = XARect{};
    if (!fNoUserUnit) {
      double unit = 1;
      page->GetUserUnit(unit);
      const auto factor = static_cast<double>(static_cast<int32_t>(unit));
      r.left *= factor, r.bottom *= factor, r.right *= factor, r.top *= factor;
    }
    const double width = r.right - r.left, height = r.top - r.bottom;
    if (fBox != nullptr) {
      // The first page is taken whole, since what the caller's rectangle held before is no
      // measurement.
      if (!fFoundBox) {
        *fBox = r;
        fFoundBox = true;
      } else {
        // Width and height are compared separately, so the result may fit no single page: 100 by
        // 300 and 200 by 150 give 100 by 150 here and 200 by 300 in fBox2.
        if (width < fBox->right - fBox->left) fBox->left = r.left, fBox->right = r.right;
        if (height < fBox->top - fBox->bottom) fBox->bottom = r.bottom, fBox->top = r.top;
      }
    }
    if (fBox2 != nullptr) {
      if (!fFoundBox2) {
        *fBox2 = r;
        fFoundBox2 = true;
      } else {
        if (width > fBox2->right - fBox2->left) fBox2->left = r.left, fBox2->right = r.right;
        if (height > fBox2->top - fBox2->bottom) fBox2->bottom = r.bottom, fBox2->top = r.top;
      }
    }
  }
}
