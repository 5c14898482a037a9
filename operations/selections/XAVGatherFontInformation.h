// The fonts gatherer: one record per distinct font of the text runs of a
// run, located at the first run met in it.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVLightOperation.h"
#include "pdfmodel/resources/XAFont.h"

class XAVGatherFontInformation : public XAVLightGatherer {
 public:
  XAVGatherFontInformation();
  // Each font is copied as a new handle.
  XAVGatherFontInformation(const XAVGatherFontInformation& other);
  XAVLightOperation* Clone() const override { return new XAVGatherFontInformation(*this); }
  void GetName(GText& out) const override;
  // Key 15 the name without subset prefix (system encoding), 17 the font
  // type, 20 embedded, 23 subset, 24 the encoding code, 27 the encoding name
  // (unrecognised encodings and CMaps), 26 false, 31 OpenType, 32 the type
  // of the font program.
  void ReportObject(XANode& item, XARecordDatabase* records) override;
  // A form drawn again in the state of an earlier use meets only fonts met
  // already.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // One line per font record: name, type, encoding, embedding, subset.
  bool Report(XACosDict& record, ReportWriter& writer) override;

  int32_t CountFonts() const { return fFonts.Count(); }

 private:
  // True when the font was met already; moves its entry to the end of the
  // order list.
  bool Seen(const XAFont& font);

  XAFontArray fFonts;
  // Indexes into fFonts, the most recently met last.
  GArray<int32_t> fOrder;
  // The font dictionaries of the fonts met (a document of a few thousand
  // fonts is not searched font by font for every text run).
  std::unordered_set<uint64_t> fDictionaries;
};
