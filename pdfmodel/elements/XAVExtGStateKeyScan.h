// The scan that finds which transparency keys of a page's graphics state
// dictionaries only ever carry their default values, so that the page save
// can drop them, and whether the transfer functions seen were all Default.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "foundation/base/GArray.h"
#include "pdfmodel/elements/XANode.h"

class XAVExtGStateKeyScan : public XANodeVisitor {
 public:
  XAVExtGStateKeyScan();

  uint32_t GetObjectKindMask() const override {
    return kShadingElementKind | kFormKind | kImageKind | kTextRunKind | kSubPathKind | kElementKind;
  }
  void ExecuteAnyGraphic(XAElement& e) override;
  // A form answers no graphics state of its own, yet the one in force where
  // it is drawn (opacity, blend mode, transfer) applies to all it paints,
  // whether or not the form is a transparency group: it is scanned too.
  void ExecuteForm(XAElement& form) override;
  // The keys that kept their defaults, in table order, then TR2 and TR when
  // only Default transfers were seen.
  void CollectKeys(GArray<uint16_t>& out) const;
  // 0 none seen, 1 only Default, 2 only others, 3 both.
  int32_t GetTransferState() const { return fTransfer; }

 private:
  void Scan(CosObj dict, bool tallyTransfer);

  static constexpr int kKeyCount = 6;
  struct Key {
    ASAtom atom;
    bool onlyDefaults;
  };
  Key fKeys[kKeyCount];
  int32_t fTransfer = 0;
  // The dictionaries scanned already (with the transfer tally or without):
  // the elements of a page share a few pooled graphics states, and a
  // dictionary adds nothing when it is met again.
  std::set<std::pair<uint64_t, bool>> fScanned;
};
