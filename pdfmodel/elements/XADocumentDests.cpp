// The named destinations of the document node: collected from the catalog,
// struck where something refers to them, and removed when left over.
#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/XADestinationWalk.h"
#include "pdfmodel/elements/XADocument.h"

namespace {

// The host callback made from the procedure that collects the keys of the
// catalog's "Dests" dictionary, from the engine's first start to its last
// stop.
class DocumentDestsModule : public GModule {
 public:
  DocumentDestsModule() { RegisterEngineModule(this); }
  void Init() override {
    Callback();
    SetStarted(true);
  }
  void Exit() override {
    if (fCallback != nullptr) ASCallbackDestroy(fCallback);
    fCallback = nullptr;
    SetStarted(false);
  }
  CosObjEnumProc Callback() {
    if (fCallback == nullptr) fCallback = MakeHostCallback(&CollectDestNameProc);
    return reinterpret_cast<CosObjEnumProc>(fCallback);
  }

 private:
  ASCallback fCallback = nullptr;
} gDocumentDestsModule;

bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

CosObj Entry(CosObj dict, const char* key) { return CosDictGet(dict, ASAtomFromString(key)); }

// The "Dests" name tree of the catalog's "Names", or null.
CosObj DestsNameTree(CosObj catalog) {
  CosObj names = Entry(catalog, "Names");
  if (!IsDict(names)) return CosNewNull();
  CosObj dests = Entry(names, "Dests");
  return IsDict(dests) ? dests : CosNewNull();
}

}  // namespace

void XADocument::FindUnusedDestinations(XANameSet& names, XANameSet& strings) {
  CollectNamedDestinations(names, strings);
  MarkUsedDestinations(names, strings);
}

void XADocument::CollectNamedDestinations(XANameSet& names, XANameSet& strings) {
  names.Clear();
  strings.Clear();
  CosObj catalog;
  if (!GetDocumentDict(fDoc, 2, catalog, CosDict)) return;
  CosObj tree = DestsNameTree(catalog);
  if (IsDict(tree)) CollectNameTreeKeys(PDNameTreeFromCosObj(tree), strings);
  CosObj dests = Entry(catalog, "Dests");
  if (IsDict(dests)) CosObjEnum(dests, gDocumentDestsModule.Callback(), &names);
}

void XADocument::MarkUsedDestinations(XANameSet& names, XANameSet& strings) {
  CosObj catalog;
  if (!GetDocumentDict(fDoc, 2, catalog, CosDict)) return;
  XADestinationWalk walk(names, strings);
  // The open action is an action or a destination of its own.
  CosObj open = Entry(catalog, "OpenAction");
  walk.MarkDestination(open);
  walk.AddAction(open);
  walk.AddAction(Entry(catalog, "AA"));
  CosObj namesDict = Entry(catalog, "Names");
  if (IsDict(namesDict)) walk.AddNameTreeActions(Entry(namesDict, "JavaScript"));
  walk.AddOutlineItem(Entry(catalog, "Outlines"));
  walk.AddFieldTree(Entry(catalog, "AcroForm"));
  const ASInt32 error = RunInHostFrame([&] {
    const ASInt32 count = PDDocGetNumPages(fDoc);
    for (ASInt32 i = 0; i < count; ++i) {
      PDPage page = PDDocAcquirePage(fDoc, i);
      walk.AddPage(PDPageGetCosObj(page));
      PDPageRelease(page);
    }
  });
  if (error != 0) {
    // Pages the host could not give may hold references: keep every name.
    names.Clear();
    strings.Clear();
    return;
  }
  walk.Run();
}

void XADocument::RemoveUnusedDestinations(const XANameSet& names, const XANameSet& strings) {
  CosObj catalog;
  if (!GetDocumentDict(fDoc, 2, catalog, CosDict)) return;
  CosObj tree = DestsNameTree(catalog);
  if (IsDict(tree)) RemoveNameTreeKeys(PDNameTreeFromCosObj(tree), strings);
  CosObj dests = Entry(catalog, "Dests");
  if (!IsDict(dests)) return;
  XANameSet::Iterator it(names);
  while (it.Next()) {
    GBytes bytes;
    EncodePdfTextString(it.Key(), bytes);
    CosDictRemove(dests, ASAtomFromString(bytes.CStr()));
  }
}
