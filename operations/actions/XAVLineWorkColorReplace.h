// Line-work layer colour replace: the command behind the Inspector's area
// colour pane. In Scitex line-work layers one fill colour (with its
// overprint state) is replaced by another, in the whole layer or only inside
// an area the user drew. Image masks that the area's outline crosses are
// split pixel by pixel; paths it crosses are rasterised into image masks at
// the document's line-work resolution and split the same way.
#pragma once

#include <vector>

#include "color/XAColor.h"
#include "foundation/base/XARect.h"
#include "operations/framework/XAVChangeBases.h"

class XAImage;
class XALayer;

class XAVLineWorkColorReplace : public XAVLayerChange {
 public:
  // Overprint states: 0 off, 2 on; a to-overprint of 1 leaves the
  // elements' overprint as it is and matches on colour alone. The area is
  // an outline in page space (closed here when it is not); without one, or
  // with fewer than three points, the whole layer changes.
  XAVLineWorkColorReplace(const XAColor& from, int32_t fromOverprint, const XAColor& to, int32_t toOverprint,
                          const std::vector<XAPoint>* area = nullptr);
  XAVLineWorkColorReplace(const XAVLineWorkColorReplace& other);
  XAVLineWorkColorReplace& operator=(const XAVLineWorkColorReplace&) = delete;
  ~XAVLineWorkColorReplace() override;
  XAVOperation* Clone() const override { return new XAVLineWorkColorReplace(*this); }

  int32_t GetListCategory() const override { return 0; }
  uint32_t GetObjectMask() const override { return kLayerKind; }

  // A line-work layer: the replace, true when it changed anything; any
  // other layer stays as it is.
  bool ApplyNewValue(XANode& layer) override;
  void WriteReportEntry(XANode& layer, XARecordDatabase* report) override;
  // Every change of the layer taken back, the last first.
  void RestoreOldValue(XANode& layer) override;
  // The replace again on the layer as undo left it.
  void ReapplyNewValue(XANode& layer) override;

  // The line-work resolution in dots per inch: the document information
  // entry "LW Resolution" read on first use, at most kMaxResolution; 0 when
  // absent or not a positive number (then crossed paths stay as they are).
  int32_t GetResolution() const { return fResolution; }
  static constexpr int32_t kMaxResolution = 4800;
  // A path whose mask would have more samples than this stays as it is.
  static constexpr int64_t kMaxMaskSamples = int64_t{1} << 26;

  // One change of the layer, at an index of its content.
  enum class ChangeKind { kRecoloredImage, kSplitImage, kRecoloredPath, kRasterisedPath };
  struct Change {
    ChangeKind kind;
    int32_t index;
    // The elements that took the old one's place (split and rasterised).
    int32_t count;
    // The replaced element (split and rasterised), held; null otherwise.
    PDEElement element;
  };
  const std::vector<Change>& GetChanges() const { return fChanges; }

 private:
  void Replace(XALayer& layer);
  void ReadResolution();
  void ClearChanges();
  // Whether the element's fill colour and overprint make it one to change.
  bool Qualifies(XAElement& element) const;
  bool OutlineCrosses(const ASFixedRect& box) const;
  bool AreaContainsCentre(const ASFixedRect& box) const;
  void Recolor(XAElement& element, const XAColor& color, int32_t overprint) const;
  // The elements that take the place of a crossed image mask or path: the
  // parts of its samples outside the area (outside first) and inside it,
  // those that paint anything; the inside parts are also added to the
  // list. Empty when nothing is to change.
  std::vector<PDEElement> SplitImageMask(XAImage& mask, std::vector<PDEElement>& inside) const;
  std::vector<PDEElement> RasterisePath(XAElement& path, std::vector<PDEElement>& inside) const;

  XAColor fFrom;
  int32_t fFromOverprint;
  XAColor fTo;
  int32_t fToOverprint;
  std::vector<XAPoint> fArea;
  ASFixedRect fAreaBounds{};
  std::vector<Change> fChanges;
  int32_t fResolution = 0;
};
