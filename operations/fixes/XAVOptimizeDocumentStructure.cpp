/*
 * Sends streams through XACosFilterWalker and keeps the replaced objects for undo and redo. The
 * node's kind picks the path: a document node starts RewriteWalk at the catalog, which fills the
 * paired lists in fKept, while an image element goes through RewriteImage, which keeps the host
 * image it swapped out in fHostImage. Undo and redo of the document change walk the catalog again
 * with StreamSwapWalk, which maps one list onto the other; for an image the two host images trade
 * places. A change must have been applied before it can be swapped, since without fKept or
 * fHostImage the swaps return at once.
 */
#include "operations/fixes/XAVOptimizeDocumentStructure.h"

#include <unordered_map>
#include <unordered_set>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/fixes/XACosFilterWalker.h"
#include "operations/fixes/XAVDocumentFixSupport.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAImage.h"

namespace {
constexpr uint32_t kNameText = 410615;
constexpr uint32_t kReportText = 308178;
constexpr int kCatalog = 2;

class OptimizeDocumentStructureRegistration : public GModule {
 public:
  OptimizeDocumentStructureRegistration() {
    RegisterEditModuleHook(this);
    // The registered maker builds the fix with all three flags off; other settings come in through
    // the public constructor.
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVOptimizeDocumentStructure",
                      [] { return static_cast<XAVOperation*>(new XAVOptimizeDocumentStructure(false, false, false)); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Optimize Document Structure"},
        {112100, "Object stream has been compressed"},
        {kReportText, "Objects compressed (%1 x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
// Constructing this static object registers the module and its maker while the program loads;
// nothing else here does so.
OptimizeDocumentStructureRegistration gRegistration;

ASAtom MetadataKey() { return ASAtomFromString("Metadata"); }

// One walk over the objects reachable from the catalog. Every indirect
// dictionary, array and stream is entered once, so cycles (a stream whose
// dictionary refers to the stream itself among them) end.
class StreamWalk {
 public:
  // Visits a container or stream; false when it was visited before.
  bool Enter(CosObj obj) {
    // A direct object lies inside one container, and that container is entered once, so the object
    // needs no entry in the set.
    if (!CosObjIsIndirect(obj)) return true;
    return fVisited.insert(CosObjGetID(obj)).second;
  }
  void WalkValue(CosObj value) {
    switch (CosObjGetType(value)) {
      case CosDict: WalkDict(value); break;
      case CosArray: WalkArray(value); break;
      default: break;
    }
  }
  void WalkDict(CosObj dict) {
    if (!Enter(dict)) return;
    GArray<CosDictEntry> entries;
    // The entries are gathered before the loop, so the CosDictPut below can change the dictionary
    // without disturbing the iteration.
    CollectSortedDictEntries(dict, entries);
    for (int32_t i = 0; i < entries.Count(); ++i) {
      const ASAtom key = static_cast<ASAtom>(entries[i].key);
      if (SkipsKey(key)) continue;
      const CosObj value = entries[i].value;
      if (CosObjGetType(value) == CosStream) {
        const CosObj found = StreamAt(value);
        // An entry is written only when another stream comes back, so a dictionary whose streams
        // all stay is not touched.
        if (!CosObjEqual(found, value)) CosDictPut(dict, key, found);
        // The walk goes on into the stream now in place. Nested streams are thus exchanged in the
        // new stream's dictionary, and the old one's direct entries stay as undo needs them.
        WalkStream(found);
      } else {
        WalkValue(value);
      }
    }
  }
  void WalkArray(CosObj array) {
    if (!Enter(array)) return;
    for (ASInt32 i = 0; i < CosArrayLength(array); ++i) {
      const CosObj value = CosArrayGet(array, i);
      if (CosObjGetType(value) == CosStream) {
        const CosObj found = StreamAt(value);
        if (!CosObjEqual(found, value)) CosArrayPut(array, i, found);
        WalkStream(found);
      } else {
        WalkValue(value);
      }
    }
  }
  virtual ~StreamWalk() = default;

 protected:
  // A key answered with true is neither replaced nor walked into. The swap walk keeps this default
  // and passes through every key.
  virtual bool SkipsKey(ASAtom) const { return false; }
  // The stream that goes in the place of a stream met in the walk.
  virtual CosObj StreamAt(CosObj stream) = 0;

 private:
  void WalkStream(CosObj stream) {
    // Callers ask StreamAt before coming here, so a second reference to a stream still gets its
    // replacement even though the dictionary is not walked again.
    if (Enter(stream)) WalkDict(CosStreamDict(stream));
  }
  std::unordered_set<int32_t> fVisited;
};

// The document walk: each stream that the rewriter improves is replaced,
// once however many entries refer to it.
class RewriteWalk : public StreamWalk {
 public:
  RewriteWalk(CosDoc doc, bool keepAscii, bool asciiAlways, bool skipUnfiltered,
              XAVOptimizeDocumentStructure::KeptStreams& kept)
      : fDoc(doc), fKeepAscii(keepAscii), fAsciiAlways(asciiAlways), fSkipUnfiltered(skipUnfiltered), fKept(kept) {}
  int32_t Count() const { return fCount; }

 protected:
  // XMP metadata is by convention left unfiltered so that software that cannot parse PDF finds it.
  // The key is skipped at every level, not just in the catalog.
  bool SkipsKey(ASAtom key) const override { return key == MetadataKey(); }
  CosObj StreamAt(CosObj stream) override {
    const bool indirect = CosObjIsIndirect(stream);
    const int32_t id = indirect ? CosObjGetID(stream) : 0;
    if (indirect) {
      auto done = fReplaced.find(id);
      // Further references must get the same new stream, or each would receive a copy. An image
      // listed in three resource dictionaries is rewritten and counted once but put in three
      // places. Streams the rewriter left alone are not remembered and are tried again at each
      // reference.
      if (done != fReplaced.end()) return done->second;
    }
    CosObj result;
    bool made = false;
    // A stream whose data cannot be read (damaged) stays as it is, its
    // entries put back by the rewriter, and the walk goes on.
    if (RunInHostFrame([&] {
          made = XACosFilterWalker::Run(stream, result, fDoc, fKeepAscii, fAsciiAlways, fSkipUnfiltered);
        }) != 0 ||
        !made || CosObjGetType(result) != CosStream)
      return stream;
    // Both lists must grow together, because StreamSwapWalk pairs them by index.
    fKept.oldStreams.push_back(stream);
    fKept.newStreams.push_back(result);
    ++fCount;
    if (indirect) fReplaced[id] = result;
    return result;
  }

 private:
  CosDoc fDoc;
  bool fKeepAscii, fAsciiAlways, fSkipUnfiltered;
  // Owned by the caller, which must keep it alive for as long as the walk runs.
  XAVOptimizeDocumentStructure::KeptStreams& fKept;
  std::unordered_map<int32_t, CosObj> fReplaced;
  int32_t fCount = 0;
};

// The walk of undo and redo: each stream of one list of the kept streams
// gets the stream kept beside it in the other list back (the document's own
// object, for every entry that refers to it).
class StreamSwapWalk : public StreamWalk {
 public:
  StreamSwapWalk(const std::vector<CosObj>& from, const std::vector<CosObj>& to) {
    // Only pairs whose first stream is indirect can be found again by ID; the others are left out
    // of the map.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
      if (CosObjIsIndirect(from[i]) && CosObjGetType(to[i]) == CosStream) fBy[CosObjGetID(from[i])] = to[i];
  }

 protected:
  CosObj StreamAt(CosObj stream) override {
    if (!CosObjIsIndirect(stream)) return stream;
    auto kept = fBy.find(CosObjGetID(stream));
    // An unlisted stream is handed back as it is, so the walk writes nothing for it but still
    // descends into its dictionary.
    return kept != fBy.end() ? kept->second : stream;
  }

 private:
  std::unordered_map<int32_t, CosObj> fBy;
};

// False when the node has no host document or the document has no catalog dictionary; the callers
// then walk nothing.
bool CatalogOf(XANode& document, CosObj& catalog) {
  PDDoc doc = HostDocumentOf(document);
  return doc != nullptr && GetDocumentDict(doc, kCatalog, catalog, CosDict);
}
}  // namespace

XAVOptimizeDocumentStructure::XAVOptimizeDocumentStructure(bool keepAscii, bool asciiAlways, bool skipUnfiltered)
    : fKeepAscii(keepAscii), fAsciiAlways(asciiAlways), fSkipUnfiltered(skipUnfiltered) {
  SetTypeCode(kOptimizeDocumentStructureCode);
}

// XAVOperation, XAVTarget and XAVCommandChange are virtual bases, so this constructor has to copy
// them itself; one left out would be default constructed.
XAVOptimizeDocumentStructure::XAVOptimizeDocumentStructure(const XAVOptimizeDocumentStructure& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVDocumentLevelChange(other),
      XAVImageChange(other),
      fKeepAscii(other.fKeepAscii),
      fAsciiAlways(other.fAsciiAlways),
      fSkipUnfiltered(other.fSkipUnfiltered),
      fKept(other.fKept),
      fCosDoc(other.fCosDoc),
      fStreamCount(other.fStreamCount),
      fImageCount(other.fImageCount),
      fHostImage(other.fHostImage) {
  // The copy takes a reference of its own, which its destructor releases.
  if (fHostImage != nullptr) PDEAcquire(fHostImage);
}

XAVOptimizeDocumentStructure::~XAVOptimizeDocumentStructure() {
  // A host error during the release ends in the frame and its code is dropped, so it does not
  // leave the destructor.
  if (fHostImage != nullptr) RunInHostFrame([&] { PDERelease(fHostImage); });
}

void XAVOptimizeDocumentStructure::GetName(GText& out) const { out = GetLocalizedText(kNameText); }

void XAVOptimizeDocumentStructure::UndoChange() {
  // A page index of -1 marks the change made at document level; other changes belong to an element
  // and are forwarded to their target.
  if (GetPageIndex() == -1)
    UndoOnDocument(*this);
  else
    ForwardToTargetA();
}

void XAVOptimizeDocumentStructure::RedoChange() {
  if (GetPageIndex() == -1)
    RedoOnDocument(*this);
  else
    ForwardToTargetB();
}

bool XAVOptimizeDocumentStructure::ApplyNewValue(XANode& node) {
  return node.GetKind() == kDocumentKind ? WalkDocument(node) : RewriteImage(node);
}

void XAVOptimizeDocumentStructure::RestoreOldValue(XANode& node) {
  if (node.GetKind() == kDocumentKind)
    SwapWalk(node, true);
  else
    SwapImage(node);
}

void XAVOptimizeDocumentStructure::ReapplyNewValue(XANode& node) {
  if (node.GetKind() != kDocumentKind)
    SwapImage(node);
  else if (fKept && !fKept->newStreams.empty())
    SwapWalk(node, false);
  else
    WalkDocument(node);
}

bool XAVOptimizeDocumentStructure::WalkDocument(XANode& document) {
  // A new object is made instead of clearing the old one, since clones share the lists and must
  // keep theirs.
  fKept = std::make_shared<KeptStreams>();
  fStreamCount = 0;
  CosObj catalog;
  if (CatalogOf(document, catalog)) {
    fCosDoc = CosObjGetDoc(catalog);
    RewriteWalk walk(fCosDoc, fKeepAscii, fAsciiAlways, fSkipUnfiltered, *fKept);
    walk.WalkDict(catalog);
    fStreamCount = walk.Count();
  }
  // Images rewritten earlier by this object count too: 0 streams and 2 images still answer true.
  if (fStreamCount + fImageCount == 0) return false;
  RefreshEditView(false);
  return true;
}

void XAVOptimizeDocumentStructure::SwapWalk(XANode& document, bool undo) {
  CosObj catalog;
  if (!fKept || !CatalogOf(document, catalog)) return;
  // Undo looks for the new streams and puts back the old ones; redo runs the same walk with the
  // lists exchanged.
  StreamSwapWalk walk(undo ? fKept->newStreams : fKept->oldStreams, undo ? fKept->oldStreams : fKept->newStreams);
  walk.WalkDict(catalog);
  RefreshEditView(false);
}

bool XAVOptimizeDocumentStructure::RewriteImage(XANode& element) {
  auto* image = dynamic_cast<XAImage*>(&element);
  if (image == nullptr) return false;
  auto host = static_cast<PDEImage>(image->GetHostElement());
  // An inline image lies in the content stream and has no stream object to rewrite.
  if (host == nullptr || !PDEImageIsCosObj(host)) return false;
  bool made = false;
  // Declared outside the frame so that the error path below can still release it.
  PDEImage fresh = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj stream = image->GetImageCosObj();
    CosObj result;
    made = XACosFilterWalker::Run(stream, result, CosObjGetDoc(stream), fKeepAscii, fAsciiAlways, fSkipUnfiltered);
    if (!made) return;
    ASFixedMatrix m;
    image->GetMatrix(m);
    PDEGraphicState gs;
    PDEElementGetGState(host, &gs, sizeof gs);
    // An image mask is painted in the fill colour; other images carry their
    // own colour space.
    const bool mask = image->IsImageMask();
    fresh = PDEImageCreateFromCosObj(&result, &m, mask ? nullptr : PDEImageGetColorSpace(host),
                                     mask ? &gs.fillColorSpec : nullptr);
    // The create call carried only the matrix and the colour; the rest of the graphics state is
    // taken over here.
    PDEElementSetGState(fresh, &gs, sizeof gs);
  });
  if (error != 0) {
    // An error with an image in hand means that setting the graphics state failed after the image
    // was made.
    if (fresh != nullptr) PDERelease(fresh);
    ASRaise(error);
  }
  if (!made) return false;
  ++fImageCount;
  // Just the last image's old host element is held here. A clone made in between has its own
  // reference, so dropping the previous one does not take it from the clone.
  if (fHostImage != nullptr) PDERelease(fHostImage);
  fHostImage = image->ReplaceHostElement(fresh);
  return true;
}

void XAVOptimizeDocumentStructure::SwapImage(XANode& element) {
  auto* image = element.AsElement();
  if (image == nullptr || fHostImage == nullptr) return;
  // The exchange is its own inverse: undo and redo both call it, and each call leaves the other
  // image in fHostImage.
  fHostImage = image->ReplaceHostElement(fHostImage);
}

void XAVOptimizeDocumentStructure::WriteReportEntry(XANode& node, XARecordDatabase* report) {
  if (report == nullptr) return;
  XACosDict record = XACosDict::OpenChild(report, GetTypeCode(), false);
  if (auto* element = node.AsElement())
    WriteObjectEntry(record, *element, true);
  else
    WritePageEntry(record, node, true);
  // The running total is stored, not an increment: three images in turn write 1, 2 and 3.
  record.SetInt(kRecordValueKey, fStreamCount + fImageCount);
}

bool XAVOptimizeDocumentStructure::Report(XACosDict& record, ReportWriter& writer) {
  int32_t count = 0;
  // A record without the value is reported as 0.
  if (!record.GetInt(kRecordValueKey, count)) count = 0;
  GText line = GetLocalizedText(kReportText);
  line.Format1(GText(count));
  writer.AddResult(kFixedSeverityText, line);
  if (ReportWriter::IsRecordMode()) writer.ClearResultFlag(kFirstResultFlagId);
  return true;
}
