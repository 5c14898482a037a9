// The gatherers that write one record per placed object: images, forms and
// XObjects with OPI comments, and the layers of layered files of the
// DEZ2Uz kind.
#pragma once

#include <cstdint>

#include "operations/framework/XAVLightOperation.h"

class XAVGatherImageInformation : public XAVLightGatherer {
 public:
  XAVGatherImageInformation();
  XAVGatherImageInformation(const XAVGatherImageInformation& other);
  XAVLightOperation* Clone() const override { return new XAVGatherImageInformation(*this); }
  void GetName(GText& out) const override;
  // Key 15 the image type (1 mask, 2 single bit, 3 grayscale, 4 colour),
  // 16 the family, 19 the process family, 26 the base family, 17 [width,
  // height] in samples, 20 the effective resolution [x, y] (0 along an axis
  // on which the placed box has no extent), 23 the angle in degrees, 24
  // [flipped, skewed, custom BG, custom UCR, custom transfer, custom
  // halftone], 27 NChannel.
  void ReportObject(XANode& item, XARecordDatabase* records) override;
  // The images' data and state, and their resolution, angle and
  // orientation on the page, which a form's placement without its offset
  // changes.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedStateAndScale; }
  // One image line per record (and its follow-on line).
  bool Report(XACosDict& record, ReportWriter& writer) override;
};

class XAVGatherOPIInformation : public XAVLightGatherer {
 public:
  XAVGatherOPIInformation();
  XAVGatherOPIInformation(const XAVGatherOPIInformation& other);
  XAVLightOperation* Clone() const override { return new XAVGatherOPIInformation(*this); }
  void GetName(GText& out) const override;
  // Key 15 the element's OPI information as one composite array.
  void ReportObject(XANode& item, XARecordDatabase* records) override;
  // The images' and forms' own OPI comments.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // The OPI lines of each record, each block ended by a blank line.
  bool Report(XACosDict& record, ReportWriter& writer) override;
};

class XAVGatherDEZ2UzInformation : public XAVLightGatherer {
 public:
  XAVGatherDEZ2UzInformation();
  XAVGatherDEZ2UzInformation(const XAVGatherDEZ2UzInformation& other);
  XAVLightOperation* Clone() const override { return new XAVGatherDEZ2UzInformation(*this); }
  void GetName(GText& out) const override;
  // Layers that hold at least one element: key 15 the layer kind (1 CT,
  // 2 LW, 0 other), 27 the version; CT layers 17 the resolution, 20 the
  // size, 23 the colour family and 24 the bits per component of their
  // single image; other layers 17 that resolution when they hold a single
  // image, and 26 [CMYK mixes, spot colours, spot tints].
  void ReportObject(XANode& item, XARecordDatabase* records) override;
  // The layers' own content.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // Keeps the layer record file, and writes one block per layer.
  bool Report(XACosDict& record, ReportWriter& writer) override;
};
