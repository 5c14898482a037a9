// Remove Unused Destinations: deletes the named destinations that nothing in
// the document refers to, from the catalog's "Dests" dictionary and from the
// "Dests" name tree. The entries of the catalog's dictionary and the
// "Names" arrays of the tree's nodes are kept as they were, so that undo
// puts the very values back into the very containers: the destinations
// point to their pages again, and a save after undo leaves the file as it
// was.
#pragma once

#include <memory>
#include <vector>

#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XANameTreeKeys.h"

inline constexpr int32_t kRemoveUnusedDestinationsCode = 3187;

class XAVRemoveUnusedDestinations : public XAVDocumentLevelChange {
 public:
  XAVRemoveUnusedDestinations();
  XAVRemoveUnusedDestinations(const XAVRemoveUnusedDestinations& other);
  XAVRemoveUnusedDestinations& operator=(const XAVRemoveUnusedDestinations&) = delete;
  ~XAVRemoveUnusedDestinations() override = default;
  // The copy takes the kept entries over.
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Collects the unused names, keeps both containers and deletes the names;
  // a recorded change only when there was an unused name.
  void VisitDocument(XANode& document) override;
  // The kept entries put back into their containers.
  void RestoreOldValue(XANode& document) override;
  // The unused names deleted again.
  void ReapplyNewValue(XANode& document) override;

  const XANameSet& GetUnusedNames() const { return fDictNames; }
  const XANameSet& GetUnusedStrings() const { return fTreeNames; }

  // A container the names are deleted from, with what it held.
  struct KeptContainer {
    CosObj container;
    std::vector<CosDictEntry> entries;  // of a dictionary
    std::vector<CosObj> items;          // of an array
  };

 private:

  // The unused names of the catalog's "Dests" dictionary and of the name
  // tree.
  XANameSet fDictNames;
  XANameSet fTreeNames;
  mutable std::shared_ptr<std::vector<KeptContainer>> fKept;
};
