// Remove Unused Destinations: deletes the named destinations that nothing in
// the document refers to, from the catalog's "Dests" dictionary and from the
// "Dests" name tree. Both containers are saved whole in the Cos object
// repository first, their pages as links, so that undo puts them back
// pointing to the same pages.
#pragma once

#include "operations/framework/XAVChangeBases.h"
#include "pdfmodel/elements/XANameTreeKeys.h"

inline constexpr int32_t kRemoveUnusedDestinationsCode = 3187;

class XAVRemoveUnusedDestinations : public XAVDocumentLevelChange {
 public:
  XAVRemoveUnusedDestinations();
  XAVRemoveUnusedDestinations(const XAVRemoveUnusedDestinations& other);
  XAVRemoveUnusedDestinations& operator=(const XAVRemoveUnusedDestinations&) = delete;
  // Removes the saved copies it still owns from the repository.
  ~XAVRemoveUnusedDestinations() override;
  // The copy takes the saved copies over.
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Collects the unused names, saves both containers and deletes the names;
  // a recorded change only when there was an unused name.
  void VisitDocument(XANode& document) override;
  // The saved containers put back in place of the current ones.
  void RestoreOldValue(XANode& document) override;
  // The unused names deleted again.
  void ReapplyNewValue(XANode& document) override;

  const XANameSet& GetUnusedNames() const { return fDictNames; }
  const XANameSet& GetUnusedStrings() const { return fTreeNames; }
  int GetTreeId() const { return fTreeId; }
  int GetDictId() const { return fDictId; }

 private:
  void DropSavedCopies();

  // The unused names of the catalog's "Dests" dictionary and of the name
  // tree.
  XANameSet fDictNames;
  XANameSet fTreeNames;
  mutable int fTreeId = -1;
  mutable int fDictId = -1;
};
