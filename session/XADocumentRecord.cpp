#include "session/XADocumentRecord.h"

#include <map>

#include "pdfmodel/elements/XADocument.h"
#include "plugin/PDModelCalls.h"
#include "plugin/ViewCalls.h"

namespace {
std::map<CosDoc, XADocumentRecord*>& Records() {
  static std::map<CosDoc, XADocumentRecord*> records;
  return records;
}
}  // namespace

void RegisterDocumentRecord(CosDoc doc, XADocumentRecord* record) { Records()[doc] = record; }
void UnregisterDocumentRecord(CosDoc doc) { Records().erase(doc); }
XADocumentRecord* GetDocumentRecordByPD(CosDoc doc) {
  auto it = Records().find(doc);
  return it != Records().end() ? it->second : nullptr;
}

XADocumentRecord* GetCurrentDocumentRecord() {
  AVDoc front = AVAppGetActiveDoc();
  if (front == nullptr) return nullptr;
  PDDoc doc = AVDocGetPDDoc(front);
  return doc != nullptr ? GetDocumentRecordByPD(PDDocGetCosDoc(doc)) : nullptr;
}

void XADocumentRecord::GetPageRotationMatrix(ASInt32 page, ASFixedMatrix& out) const {
  out = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  PDDoc doc = fModel ? fModel->GetHostDocument() : nullptr;
  if (!doc) return;
  if (page < 0) {
    AVDoc front = AVAppGetActiveDoc();
    AVPageView view = front && AVDocGetPDDoc(front) == doc ? AVDocGetPageView(front) : nullptr;
    page = view ? AVPageViewGetPageNum(view) : 0;
  }
  if (page < 0 || page >= PDDocGetNumPages(doc)) return;
  PDPage pdPage = PDDocAcquirePage(doc, page);
  const ASInt32 rotate = ((PDPageGetRotate(pdPage) % 360) + 360) % 360;
  ASFixedRect box{};
  PDPageGetMediaBox(pdPage, &box);
  PDPageRelease(pdPage);
  const ASFixed x0 = box.left < box.right ? box.left : box.right, x1 = box.left < box.right ? box.right : box.left;
  const ASFixed y0 = box.bottom < box.top ? box.bottom : box.top, y1 = box.bottom < box.top ? box.top : box.bottom;
  switch (rotate) {
    case 90: out = ASFixedMatrix{0, -fixedOne, fixedOne, 0, -y0, x1}; break;
    case 180: out = ASFixedMatrix{-fixedOne, 0, 0, -fixedOne, x1, y1}; break;
    case 270: out = ASFixedMatrix{0, fixedOne, -fixedOne, 0, y1, -x0}; break;
    default: break;
  }
}
