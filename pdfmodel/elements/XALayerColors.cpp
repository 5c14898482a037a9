// The layer's colour picker (the eyedropper's pick with its crosshair), its
// kind and version from its marked-content properties, and the image and
// colour information gathered per layer.
#include <cstring>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAImage.h"
#include "pdfmodel/elements/XAMarkedContent.h"
#include "pdfmodel/elements/XAVItemTest.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

// The images and sub-paths inside the layer, in visiting order.
void GatherPaintedItems(XAContent* content, GPtrArray& items) {
  // Content is null on a layer copied by Clone until RebuildContent runs; the list then stays
  // empty, and picking and counting find nothing.
  if (!content) return;
  XAVItemTest gather(&items, kImageKind | kSubPathKind);
  content->AcceptExecute(gather);
}

}  // namespace

void XALayer::GetBBox(ASFixedRect& out) const {
  // Hidden layers answer from the box stored by SetHidden, so the host is asked only while the
  // layer is visible.
  if (IsHidden()) {
    out = fFrozenBox;
    return;
  }
  PDEElementGetBBox(GetHostElement(), &out);
}

void XALayer::GetOuterBBox(ASFixedRect& out) const {
  if (fPicked) out = fMarkerRect;
  else out = ASFixedRect{0, 0, 0, 0};
}

void XALayer::SetHidden(bool hidden) {
  if (hidden) {
    // The box has to be taken before the flag is set: once the layer counts as hidden, GetBBox
    // answers fFrozenBox itself and the host's box would never be read. Hiding an already hidden
    // layer therefore keeps the first frozen box.
    GetBBox(fFrozenBox);
    SetFlag(kFlagHidden, true);
  } else {
    SetFlag(kFlagHidden, false);
  }
}

bool XALayer::PickColorAt(ASFixed x, ASFixed y, uint8_t value) {
  GPtrArray items;
  GatherPaintedItems(GetContent(), items);
  fPickX = x, fPickY = y;
  const ASFixedPoint point{x, y};
  const ASFixedRect area{x, y, fMarkerRect.left, fMarkerRect.top};
  for (int i = 0; i < items.Count(); ++i) {
    // The array holds untyped pointers, so each is read back as an XANode before dynamic_cast can
    // test for an element; casting straight from void to XAElement would skip that check. The
    // array only borrows the nodes, which the content tree owns.
    auto* e = dynamic_cast<XAElement*>(static_cast<XANode*>(items[i]));
    if (!e) continue;
    if (!e->IsKindOf(kImageKind) && !e->IsKindOf(kSubPathKind)) continue;
    if (!PDEElementIsAtPoint(e->GetHostElement(), point)) continue;
    // An item under the point that yields no colour does not end the search; the loop goes on to
    // the next one in visiting order. fPicked is set only after a colour was obtained.
    if (!e->GetColorIn(fPickedColor, fPickedOverprint, area)) continue;
    fPickedValue = value;
    fPicked = true;
    return true;
  }
  return false;
}

bool XALayer::GetPickedColor(XAColor& color, int32_t& overprint, uint8_t& value) const {
  // Without a pick the three outputs keep whatever the caller put in them, so the result must be
  // tested before they are used.
  if (!fPicked) return false;
  color = fPickedColor;
  overprint = fPickedOverprint;
  value = fPickedValue;
  return true;
}

// A crosshair with a gap around the picked point; the square it covers is
// what the view refreshes.
void XALayer::DrawHandles(AVPageView view, const ASFixedMatrix& matrix) const {
  if (!fPicked) return;
  // The pick is kept in fixed-point page units. It goes through the matrix as doubles, back to
  // fixed, and then to device pixels, so the crosshair keeps its pixel size at any zoom.
  XAPoint p{FixedToDouble(fPickX), FixedToDouble(fPickY)};
  p.Transform(FixedMatrixToXAMatrix(matrix));
  const ASFixedPoint page{DoubleToFixed(p.x), DoubleToFixed(p.y)};
  int32_t x = 0, y = 0;
  PageViewPointToDevice(view, &page, &x, &y);
  BeginPageViewDrawing(view);
  // Four strokes of 5 pixels leave the centre open. With x = 100 the horizontal pair runs from 93
  // to 98 and from 102 to 107, so the picked pixel itself stays visible.
  const int strokes[4][4] = {{x - 7, y, x - 2, y}, {x + 2, y, x + 7, y}, {x, y - 7, x, y - 2}, {x, y + 2, x, y + 7}};
  for (const auto& s : strokes) {
    DrawMoveTo(s[0], s[1]);
    DrawLineTo(s[2], s[3]);
  }
  EndPageViewDrawing();
  // One pixel wider than the strokes on each side: for x = 100 the square spans 92 to 108. It is
  // converted back to page units because GetOuterBBox reports it as the layer's outer box. The
  // method is const, hence the cast to store it.
  const AVDevRect square{x - 8, y - 8, x + 8, y + 8};
  PageViewDeviceRectToPage(view, &square, &const_cast<XALayer*>(this)->fMarkerRect);
}

int32_t XALayer::GetScitexLayerKind() const {
  CosObj props{};
  bool isInline = false;
  // The type is tested before any key is looked up, so a layer with no properties, or with
  // something other than a dictionary, answers 0.
  if (!GetPropertiesDict(props, isInline) || CosObjGetType(props) != CosDict) return 0;
  const CosObj layer = CosDictGet(props, Atom("Layer"));
  if (CosObjGetType(layer) != CosName) return 0;
  // Names are compared as atoms, which are unique per string, so equality of the two numbers is
  // equality of the names.
  if (CosNameValue(layer) == Atom("Scitex_LW")) return 2;
  if (CosNameValue(layer) == Atom("Scitex_CT")) return 1;
  return 0;
}

int32_t XALayer::GetScitexVersion() const {
  CosObj props{};
  bool isInline = false;
  if (!GetPropertiesDict(props, isInline) || CosObjGetType(props) != CosDict) return 0;
  const CosObj version = CosDictGet(props, Atom("Version"));
  // A version stored as anything but an integer, a real such as 2.0 included, counts as 0.
  return CosObjGetType(version) == CosInteger ? CosIntegerValue(version) : 0;
}

XAImage* XALayer::GetSingleImage() const {
  XAContent* content = GetContent();
  if (!content) return nullptr;
  // Only the first child is looked at: later elements do not matter, and a layer that starts with
  // a sub-path answers null even if an image follows.
  XAElement* first = content->GetChild(0, -2);
  return first && first->IsKindOf(kImageKind) ? static_cast<XAImage*>(first) : nullptr;
}

void XALayer::GetImageResolution(double& x, double& y) const {
  x = y = 0;
  if (XAImage* image = GetSingleImage()) image->GetResolution(x, y);
}

void XALayer::GetImageSize(int32_t& width, int32_t& height) const {
  width = height = 0;
  if (XAImage* image = GetSingleImage()) {
    int32_t size[2] = {0, 0};
    image->GetSize(size);
    width = size[0], height = size[1];
  }
}

int32_t XALayer::GetImageBitsPerComponent() const {
  XAImage* image = GetSingleImage();
  return image ? image->GetBitsPerComponent() : 0;
}

int32_t XALayer::GetImageColorFamily() const {
  XAImage* image = GetSingleImage();
  if (!image) return 1;
  // The starting value stays in place if the image does not set a fill colour.
  XAColor color(-1.0);
  image->GetFillColor(color);
  return color.GetBaseFamily(false);
}

void XALayer::CountColors(int32_t& process, int32_t& spots, int32_t& tints) {
  process = spots = tints = 0;
  GPtrArray items;
  GatherPaintedItems(GetContent(), items);
  std::vector<XAColor> processColors;
  struct Spot {
    GBytes name;
    std::vector<double> tints;
  };
  std::vector<Spot> spotList;
  // Books one colorant at one tint. Tints are compared exactly and per name: A at 0.5, A at 1.0
  // and A at 0.5 again give one spot and two tints. A tint of 0 or less puts down no ink, so it
  // adds neither a tint nor a spot.
  auto countSpot = [&](const GBytes& name, double tint) {
    if (tint <= 0) return;
    for (Spot& s : spotList) {
      if (!(s.name == name)) continue;
      for (double t : s.tints)
        if (t == tint) return;
      s.tints.push_back(tint);
      ++tints;
      return;
    }
    spotList.push_back(Spot{name, {tint}});
    ++spots;
    ++tints;
  };
  for (int i = 0; i < items.Count(); ++i) {
    auto* e = dynamic_cast<XAElement*>(static_cast<XANode*>(items[i]));
    if (!e) continue;
    XAColor color(-1.0);
    // An image that is not a mask carries its colours in its samples, so its fill colour is not
    // asked for and color keeps its starting value.
    if (!e->IsKindOf(kImageKind) || static_cast<XAImage*>(e)->IsImageMask()) e->GetFillColor(color);
    switch (color.GetFamily()) {
      case 1:
      case 3: {
        bool known = false;
        // A linear search over the colours met so far, so a colour used by many items is counted
        // once.
        for (const XAColor& c : processColors) known = known || c.Equals(color);
        if (!known) {
          processColors.push_back(color);
          ++process;
        }
        break;
      }
      case 8: countSpot(color.GetSpotName(), color.GetComponent(0)); break;
      case 9: {
        // A colour with several colorants is split, and each name is booked with its own
        // component. With A at 0.3 and B at 0, only A is counted. Both vectors must be n long,
        // since the calls below fill them by index.
        const int32_t n = color.GetComponentCount();
        std::vector<double> values(static_cast<size_t>(n));
        std::vector<GBytes> names(static_cast<size_t>(n));
        color.GetComponents(values.data(), n);
        color.GetColorantNames(names.data(), n);
        for (int32_t k = 0; k < n; ++k) countSpot(names[static_cast<size_t>(k)], values[static_cast<size_t>(k)]);
        break;
      }
      default: break;
    }
  }
}
