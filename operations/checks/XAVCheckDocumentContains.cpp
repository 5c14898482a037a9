/*
 * One class implements five checks, told apart by a content kind from 0 to 4 that the constructor
 * turns into a type code through kKinds. TestObject then branches on the node it gets and on that
 * code: form fields, bookmarks and article threads are looked for on the document, thumbnails on
 * pages, marked content on the elements. Report looks the code up in the same table for its
 * message.
 */
#include "operations/checks/XAVCheckDocumentContains.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
struct KindTexts {
  int32_t code;
  uint32_t name;
  uint32_t result;
};
// The position of a row is its content kind, used by the constructor, by MakeKind and in stored
// properties, so new rows belong at the end and kKindCount has to grow with them.
constexpr KindTexts kKinds[] = {{kCheckFormFieldsCode, 492450, 308444},
                                {kCheckThumbnailsCode, 492451, 308445},
                                {kCheckBookmarksCode, 492452, 308446},
                                {kCheckArticleThreadsCode, 492453, 308447},
                                {kCheckMarkedContentCode, 492455, 308449}};
constexpr int32_t kKindCount = 5;

const KindTexts* TextsOfCode(int32_t code) {
  for (const KindTexts& k : kKinds)
    if (k.code == code) return &k;
  return nullptr;
}

const GStringTableEntry kTexts[] = {
    {492450, "Check Form Fields"},
    {492451, "Check Thumbnails"},
    {492452, "Check Bookmarks"},
    {492453, "Check Article Threads"},
    {492455, "Check Marked Content"},
    {308444, "Form fields found in document"},
    {308445, "Thumbnails found in document"},
    {308446, "Bookmarks found in document"},
    {308447, "Article threads found in document"},
    {308449, "Marked content found in document"},
    {113150, "Document contains form fields"},
    {113151, "Document contains thumbnails"},
    {113152, "Document contains bookmarks"},
    {113153, "Document contains article threads"},
    {113155, "Document contains marked content"},
};
template <int32_t Kind>
XAVOperation* MakeKind() {
  return new XAVCheckDocumentContains(Kind);
}
// The texts of all five kinds go in with this first registration; the other four pass no table.
XAVCheckRegistration gForms("XAVCheckDocumentContains", MakeKind<0>, kTexts,
                            static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
XAVCheckRegistration gThumbs("XAVCheckDocumentContains", MakeKind<1>, nullptr, 0);
XAVCheckRegistration gOutlines("XAVCheckDocumentContains", MakeKind<2>, nullptr, 0);
XAVCheckRegistration gThreads("XAVCheckDocumentContains", MakeKind<3>, nullptr, 0);
XAVCheckRegistration gMarked("XAVCheckDocumentContains", MakeKind<4>, nullptr, 0);

// The type is tested first, so CosDictKnown is asked only of a dictionary and any other object
// gives false.
bool DictHasKey(CosObj dict, const char* key) {
  return CosObjGetType(dict) == CosDict && CosDictKnown(dict, ASAtomFromString(key));
}
}  // namespace

// A kind outside 0 to 4 sets no type code here.
XAVCheckDocumentContains::XAVCheckDocumentContains(int32_t contentKind) : fContentKind(contentKind) {
  if (contentKind >= 0 && contentKind < kKindCount) SetTypeCode(kKinds[contentKind].code);
}

void XAVCheckDocumentContains::GetDescription(GText& out) const {
  const KindTexts* texts = TextsOfCode(GetTypeCode());
  out = texts != nullptr ? CheckText(texts->name) : GText();
}

void XAVCheckDocumentContains::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fContentKind);
}

void XAVCheckDocumentContains::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fContentKind);
}

void XAVCheckDocumentContains::TestObject(XANode& item, XARecordDatabase* report) {
  const int32_t code = GetTypeCode();
  if (auto* document = dynamic_cast<XADocument*>(&item)) {
    PDDoc doc = document->GetHostDocument();
    bool hit = false;
    if (doc != nullptr && code == kCheckArticleThreadsCode) {
      hit = PDDocGetNumThreads(doc) >= 1;
    } else if (doc != nullptr && (code == kCheckFormFieldsCode || code == kCheckBookmarksCode)) {
      CosObj catalog;
      // The presence of the key is enough: a form dictionary without fields is still a hit,
      // whereas article threads need a count of at least one.
      hit = GetDocumentDict(doc, 2, catalog, CosDict) &&
            DictHasKey(catalog, code == kCheckFormFieldsCode ? "AcroForm" : "Outlines");
    }
    if (!hit) return;
    XACosDict record = XACosDict::OpenChild(report, code, true);
    WritePageEntry(record, item, false);
    return;
  }
  if (auto* page = dynamic_cast<XAPage*>(&item)) {
    // Each page with a thumbnail opens a record of its own.
    if (code != kCheckThumbnailsCode || !DictHasKey(page->GetPageDict(), "Thumb")) return;
    XACosDict record = XACosDict::OpenChild(report, code, true);
    WritePageEntry(record, item, false);
    return;
  }
  if (code != kCheckMarkedContentCode) return;
  // The static_cast below is unchecked, so only kinds that derive from XAElement may pass this
  // test.
  if (!item.IsKindOf(kPlaceKind) && !item.IsKindOf(kMarkedContentKind)) return;
  XACosDict record = XACosDict::OpenChild(report, code, true);
  WriteObjectEntry(record, static_cast<XAElement&>(item), false);
}

// Adds one message without a count or page. A code that is not in kKinds adds none, but
// EndCheckReport still runs.
bool XAVCheckDocumentContains::Report(XACosDict& record, ReportWriter& writer) {
  if (const KindTexts* texts = TextsOfCode(GetTypeCode())) writer.AddResultMessage(SeverityTextOf(record), texts->result);
  EndCheckReport(writer);
  return IsWarningRecord(record);
}
