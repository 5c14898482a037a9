// Light checks that report elements whose graphics state brings its own
// undercolour removal, transfer function, halftone or black generation, and
// the check for inline PostScript. Each detection has three codes (any
// object, text and line art, images) that differ only in their texts: the
// selection in front of the check limits the elements it sees.
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"

class XAElement;

inline constexpr int32_t kDetectCustomUndercolorRemovalCode = 1177;
inline constexpr int32_t kDetectCustomTransferFunctionCode = 1168;
inline constexpr int32_t kDetectCustomHalftoneCode = 1171;
inline constexpr int32_t kDetectCustomBlackGenerationCode = 1174;
inline constexpr int32_t kCheckInlinePSCode = 1189;

// The shared frame: the variant (0, 1, 2) picks the code first + variant;
// any other variant keeps the light default code.
class XAVGraphicsStateDetection : public XAVLightCheck {
 public:
  XAVGraphicsStateDetection(int32_t firstCode, int32_t variant, int32_t level);
  XAVGraphicsStateDetection(const XAVGraphicsStateDetection& other) = default;

  int32_t GetListCategory() const override { return GetTypeCode() == fFirstCode ? 4 : 1; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // A graphic element outside a clipping path, with a graphics state of its
  // own (forms have none), for which HasCustomEntry holds.
  void ReportObject(XANode& element, XARecordDatabase* records) override;

  // The elements' graphics states, the inherited one among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }

 protected:
  virtual bool HasCustomEntry(const XAElement& element) const = 0;
  // The result texts of the three codes.
  virtual uint32_t ResultTextOf(int32_t variant) const = 0;

 private:
  int32_t fFirstCode;
};

class XAVDetectCustomUndercolorRemoval : public XAVGraphicsStateDetection {
 public:
  XAVDetectCustomUndercolorRemoval(int32_t variant, int32_t level)
      : XAVGraphicsStateDetection(kDetectCustomUndercolorRemovalCode, variant, level) {}
  XAVLightOperation* Clone() const override { return new XAVDetectCustomUndercolorRemoval(*this); }
  void GetName(GText& out) const override;

 protected:
  bool HasCustomEntry(const XAElement& element) const override;
  uint32_t ResultTextOf(int32_t variant) const override;
};

class XAVDetectCustomTransferFunction : public XAVGraphicsStateDetection {
 public:
  XAVDetectCustomTransferFunction(int32_t variant, int32_t level)
      : XAVGraphicsStateDetection(kDetectCustomTransferFunctionCode, variant, level) {}
  XAVLightOperation* Clone() const override { return new XAVDetectCustomTransferFunction(*this); }
  void GetName(GText& out) const override;

 protected:
  bool HasCustomEntry(const XAElement& element) const override;
  uint32_t ResultTextOf(int32_t variant) const override;
};

class XAVDetectCustomHalftone : public XAVGraphicsStateDetection {
 public:
  XAVDetectCustomHalftone(int32_t variant, int32_t level)
      : XAVGraphicsStateDetection(kDetectCustomHalftoneCode, variant, level) {}
  XAVLightOperation* Clone() const override { return new XAVDetectCustomHalftone(*this); }
  void GetName(GText& out) const override;

 protected:
  bool HasCustomEntry(const XAElement& element) const override;
  uint32_t ResultTextOf(int32_t variant) const override;
};

class XAVDetectCustomBlackGeneration : public XAVGraphicsStateDetection {
 public:
  XAVDetectCustomBlackGeneration(int32_t variant, int32_t level)
      : XAVGraphicsStateDetection(kDetectCustomBlackGenerationCode, variant, level) {}
  XAVLightOperation* Clone() const override { return new XAVDetectCustomBlackGeneration(*this); }
  void GetName(GText& out) const override;

 protected:
  bool HasCustomEntry(const XAElement& element) const override;
  uint32_t ResultTextOf(int32_t variant) const override;
};

// Every PostScript element (inline PostScript and PostScript XObjects) is a
// hit; its records keep the counted form even in the report data mode.
class XAVCheckInlinePS : public XAVLightCheck {
 public:
  explicit XAVCheckInlinePS(int32_t level) : XAVLightCheck(level) { SetTypeCode(kCheckInlinePSCode); }
  XAVCheckInlinePS(const XAVCheckInlinePS& other) = default;

  XAVLightOperation* Clone() const override { return new XAVCheckInlinePS(*this); }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void GetName(GText& out) const override;
  void ReportObject(XANode& element, XARecordDatabase* records) override;
  // The elements' kinds only.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
};
