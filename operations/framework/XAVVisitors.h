// Small visitors on the root interface that operations run over a page or an
// element tree: they mark, count, collect or transform elements, steered by
// their object masks. Constructed by their users, run, read and destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVOperation.h"

class XAColor;
struct XARect;

// Mode 0 sets every visited element's mark to the value; mode 1 makes the
// value the element's top bit (pushed and folded in with OR for 1, AND for
// 0, so the depth of the stack stays); other modes do nothing.
class XAVValueVisitor : public XAVOperation {
 public:
  XAVValueVisitor(int32_t mode, bool value) : fMode(mode), fValue(value) {}
  XAVOperation* Clone() const override { return new XAVValueVisitor(*this); }
  void VisitGraphicObject(XAElement& e) override;
  uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }

 private:
  int32_t fMode;
  bool fValue;
};

// Collects the distinct ICC-based colours of the visited text runs,
// sub-paths and images (Separation and DeviceN through their process
// colour, Indexed and patterns through their base) into the user's list.
class XAVObjectRefVisitor : public XAVOperation {
 public:
  explicit XAVObjectRefVisitor(GArray<XAColor>* colors) : fColors(colors) {}
  void VisitText(XAElement& e) override { AddPaint(e); }
  void VisitSubPath(XAElement& e) override { AddPaint(e); }
  void VisitImage(XAElement& e) override;
  uint32_t GetObjectMask() const override { return 0xC800; }

 private:
  void AddPaint(XAElement& e);
  void Add(const XAColor& color);

  GArray<XAColor>* fColors;
};

// Gathers the colours of the visited text runs, sub-paths and images: one
// per colour-space family (per distinct value for spot colours when asked)
// in `colors`, and every distinct colour value in `otherColors` (images only
// when they are image masks). Type code 3106.
class XAVColorInfoCollector : public XAVOperation {
 public:
  XAVColorInfoCollector(GArray<XAColor>* colors, GArray<XAColor>* otherColors, bool matchSpotsByValue);
  XAVOperation* Clone() const override { return new XAVColorInfoCollector(*this); }
  void VisitText(XAElement& e) override { AddPaint(e); }
  void VisitSubPath(XAElement& e) override { AddPaint(e); }
  void VisitImage(XAElement& e) override;
  uint32_t GetObjectMask() const override { return 0xC800; }
  bool EnterForm(XAElement&) const override { return fEnterForms; }
  void SetEnterForms(bool on) { fEnterForms = on; }

 private:
  void AddPaint(XAElement& e);
  void Add(const XAColor& color, bool asValue);

  // What each colour of the values list answers when a colour is compared
  // with it, read once (through the host) when it joins the list.
  struct ValueFacts {
    int32_t family;
    int32_t count;
    double components[32];
  };

  GArray<XAColor>* fColors;
  GArray<XAColor>* fOtherColors;
  std::vector<ValueFacts> fOtherFacts;
  bool fEnterForms = true;
  bool fMatchSpotsByValue;
};

// Sets `found` when the walk meets an element of a type that has no class
// of its own.
class XAVCountVisitor : public XAVOperation {
 public:
  XAVCountVisitor() = default;
  XAVOperation* Clone() const override { return new XAVCountVisitor(*this); }
  void VisitGenericElement(XAElement&) override { fFound = true; }
  uint32_t GetObjectMask() const override { return 0xFFFFFFFF; }
  bool WantsGenericElements() const override { return true; }
  bool Found() const { return fFound; }

 private:
  bool fFound = false;
};

// Ends the walk at the first item of the wanted kinds that is selected (its
// top bit) or, with useMark, marked.
class XAVPageContentTest : public XAVOperation {
 public:
  XAVPageContentTest(uint32_t kindMask, bool useMark) : fKindMask(kindMask), fUseMark(useMark) {}
  XAVOperation* Clone() const override { return new XAVPageContentTest(*this); }
  void VisitItem(XANode& node) override;
  uint32_t GetObjectMask() const override { return fKindMask; }
  bool ContinueWalk() override { return !fFound; }
  bool Found() const { return fFound; }

 private:
  bool fFound = false;
  uint32_t fKindMask;
  bool fUseMark;
};

// Finds, over every page of the visited document, the smallest (`box`) and
// the largest (`box2`) extent of one page box: the box clipped to the media
// box (all zero when nothing is left), scaled by the page's user unit unless
// asked not to. Either rectangle may be null; the found flags tell whether a
// page was seen.
class XAVPageVisitor : public XAVOperation {
 public:
  // A box kind outside 1 (media) to 5 (bleed) takes the media box.
  XAVPageVisitor(XARect* box, XARect* box2, int32_t boxKind, bool noUserUnit);
  void VisitDocument(XANode& node) override;
  uint32_t GetObjectMask() const override { return 0x4; }
  bool FoundBox() const { return fFoundBox; }
  bool FoundBox2() const { return fFoundBox2; }

 private:
  XARect* fBox;
  XARect* fBox2;
  bool fFoundBox = false;
  bool fFoundBox2 = false;
  int32_t fBoxKind;
  bool fNoUserUnit;
};
