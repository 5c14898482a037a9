// Two visitors of the Inspector that change nothing and only collect: the
// spot colorants used by the fills, strokes and images of a document (for
// the spot colour picker), and the counts and sizes of the paths, text
// runs, images and shadings of a page or of the selection (for the
// statistics pane). Made by the caller, passed over a document or a page,
// read out and destroyed.
#pragma once

#include <vector>

#include "operations/framework/XAVOperation.h"
#include "platform/hostapi/Cos.h"

class XAColor;

// A colorant and the Separation colour space that names it.
struct XAVColorantEntry {
  ASAtom name;
  CosObj space;
};
using XAVColorantList = std::vector<XAVColorantEntry>;

class XAVSpotColorInfoCollector : public XAVOperation {
 public:
  // The list belongs to the caller, which sorts and shows it after the run.
  explicit XAVSpotColorInfoCollector(XAVColorantList* list);
  ~XAVSpotColorInfoCollector() override = default;
  // Every graphic element.
  uint32_t GetObjectMask() const override { return 0x200u; }
  void VisitImage(XAElement& image) override;
  void VisitGraphicObject(XAElement& element) override;

 private:
  void CollectColor(const XAColor& color);
  // Separation spaces are listed once by name; an Indexed space over a
  // DeviceN base and a DeviceN space's Colorants dictionary lead to them.
  void CollectSpace(CosObj space, int depth);

  XAVColorantList* fList;
};

class XAVElementStatistics : public XAVOperation {
 public:
  XAVElementStatistics() = default;
  ~XAVElementStatistics() override = default;
  // Sub-paths, text runs, images, shadings, and the bit 0x2 that reaches
  // the sub-paths of clipping paths.
  uint32_t GetObjectMask() const override { return 0x8C802u; }
  void VisitSubPath(XAElement& element) override;
  void VisitText(XAElement& element) override;
  void VisitImage(XAElement& element) override;
  void VisitShading(XAElement& element) override;

  // Count, sum and largest value of one kind. Sums stop at the largest
  // int32 instead of wrapping.
  struct Tally {
    int32_t count = 0;
    int32_t total = 0;
    int32_t maximum = 0;
    void Add(int64_t value);
  };
  const Tally& SubPaths() const { return fSubPaths; }
  const Tally& TextRuns() const { return fTextRuns; }
  const Tally& Images() const { return fImages; }
  int32_t GetShadingCount() const { return fShadingCount; }
  // Only elements whose top selection bit is set count.
  void SetSelectedOnly(bool on) { fSelectedOnly = on; }

 private:
  bool Skips(const XAElement& element) const;

  Tally fSubPaths, fTextRuns, fImages;
  int32_t fShadingCount = 0;
  bool fSelectedOnly = false;
};
