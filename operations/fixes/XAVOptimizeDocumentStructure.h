// The fix that stores a document's streams Flate-compressed (and, on
// request, ASCII85-encoded): at document level it rewrites every stream
// reachable from the catalog, at element level the XObject behind each
// image element. The replaced streams, which the rewrite leaves as they
// were, are kept as the document's own objects: undo puts those very
// streams back and redo the new ones, so that nothing they refer to (fonts,
// optional content groups) comes back as a copy.
#pragma once

#include <memory>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kOptimizeDocumentStructureCode = 2100;

class XAVOptimizeDocumentStructure : public XAVDocumentLevelChange, public XAVImageChange {
 public:
  XAVOptimizeDocumentStructure(bool keepAscii, bool asciiAlways, bool skipUnfiltered);
  // The copy shares the kept streams with its source.
  XAVOptimizeDocumentStructure(const XAVOptimizeDocumentStructure& other);
  XAVOptimizeDocumentStructure& operator=(const XAVOptimizeDocumentStructure&) = delete;
  ~XAVOptimizeDocumentStructure() override;
  XAVOperation* Clone() const override { return new XAVOptimizeDocumentStructure(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kDocumentKind | kImageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // A document change is undone by the undo walk, an image change on its
  // element; both are redone the same way.
  void UndoChange() override;
  void RedoChange() override;

  // The document node gets the document walk, an image element the image
  // rewrite.
  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& node) override;
  void ReapplyNewValue(XANode& node) override;

  bool KeepsAscii() const { return fKeepAscii; }
  bool AsciiAlways() const { return fAsciiAlways; }
  bool SkipsUnfiltered() const { return fSkipUnfiltered; }
  int32_t GetStreamCount() const { return fStreamCount; }
  int32_t GetImageCount() const { return fImageCount; }

  // The replaced streams of one document walk and the new streams that
  // took their places, entry by entry.
  struct KeptStreams {
    std::vector<CosObj> oldStreams;
    std::vector<CosObj> newStreams;
  };

 private:
  bool WalkDocument(XANode& document);
  // Puts the old streams (undo) or the new ones (redo) in the places of
  // the others.
  void SwapWalk(XANode& document, bool undo);
  bool RewriteImage(XANode& element);
  void SwapImage(XANode& element);

  bool fKeepAscii, fAsciiAlways, fSkipUnfiltered;
  std::shared_ptr<KeptStreams> fKept;
  CosDoc fCosDoc = nullptr;
  int32_t fStreamCount = 0;
  int32_t fImageCount = 0;
  // The host image the element does not wrap at the moment (one reference).
  PDEElement fHostImage = nullptr;
};
