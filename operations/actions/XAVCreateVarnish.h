// Create Varnish: every selected path gets a copy of itself directly in
// front of it, and every text object a copy holding its selected runs,
// painted where the original is painted (fill, stroke or both) in the
// Separation colour of the named varnish colourant, overprinting or
// explicitly not.
#pragma once

#include "foundation/base/GBytes.h"
#include "operations/framework/XAVOperation.h"

class XAVCreateVarnish : public XAVOperation {
 public:
  XAVCreateVarnish(const GBytes& colorant, bool overprint) : fColorant(colorant), fOverprint(overprint) {}
  XAVOperation* Clone() const override { return new XAVCreateVarnish(*this); }
  int32_t GetTypeCode() const override { return 2060; }
  bool ExecuteOnSelection(XAEditContext& edit) override;
  const GBytes& GetColorant() const { return fColorant; }
  bool GetOverprint() const { return fOverprint; }

 private:
  GBytes fColorant;
  bool fOverprint;
};
