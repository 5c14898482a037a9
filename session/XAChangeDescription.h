// A change description handed between the plug-ins: texts by language code
// and the changed areas, page by page, as fixed-point rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GText.h"
#include "platform/hostapi/AcroSupport.h"

// The areas changed on one page.
class XAChangePageArea {
 public:
  explicit XAChangePageArea(int32_t pageNumber) : fPageNumber(pageNumber) {}
  virtual ~XAChangePageArea() = default;
  virtual const std::vector<ASFixedRect>& GetRectangles() const { return fRectangles; }
  int32_t GetPageNumber() const { return fPageNumber; }
  void AddRectangle(const ASFixedRect& rect) { fRectangles.push_back(rect); }

 private:
  int32_t fPageNumber;
  std::vector<ASFixedRect> fRectangles;
};

struct XAEditText {
  GText languageCode;
  GText text;
};

struct XAChangeDescription {
  std::vector<XAEditText> texts;
  std::vector<XAChangePageArea> items;
};

// The name the certification plug-in gives the description it is handed
// (its engine link and change records take it under that name).
using XAEditSnapshot = XAChangeDescription;
