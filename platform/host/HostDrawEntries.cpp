// "PDModel" entries that draw a content stream or a page's contents into a
// window's device context: into the bitmap of a memory device context, or
// the host's own off-screen bitmap (HostRasterizer).
#include <algorithm>
#include <cmath>

#include "platform/host/Host.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostRasterizer.h"
#include "platform/hostapi/PDModel.h"
#include "platform/win/Windows.h"

namespace {
Host& H() { return *Host::Running(); }
HostDocuments& Docs() { return H().Documents(); }
[[noreturn]] void Fail(ASInt32 code) { H().Exceptions().RaiseHere(code); }

// Where a drawing entry draws: the bitmap of a memory device context (the
// plug-ins' off-screen bitmaps), the host's own bitmap window, or another
// device context (a window's), which records that content was drawn into
// the update area.
template <class Draw>
void DrawInto(void* window, void* dc, const ASFixedMatrix* matrix, const ASFixedRect* update, Draw&& draw) {
  HostMatrix m = matrix ? HostMatrix::Of(*matrix) : HostMatrix{};
  int rect[4] = {0, 0, 0, 0};
  if (update) {
    // The corners may come in any order; an empty rectangle draws nothing.
    rect[0] = static_cast<int>(std::floor(HostReal(std::min(update->left, update->right))));
    rect[1] = static_cast<int>(std::floor(HostReal(std::min(update->top, update->bottom))));
    rect[2] = static_cast<int>(std::ceil(HostReal(std::max(update->left, update->right))));
    rect[3] = static_cast<int>(std::ceil(HostReal(std::max(update->top, update->bottom))));
  }
  WinBitmapBits bits;
  if (dc && WinGdiSelectedBitmap(dc, bits)) {
    HostRasterizer r(bits.width, bits.height, m);
    r.LoadBitmap(bits);
    draw(r, m, update ? rect : nullptr);
    r.StoreBitmap(bits);
  } else if (HostRasterizer* r = HostRasterizer::FromWindow(window)) {
    draw(*r, m, update ? rect : nullptr);
  } else if (dc) {
    WinGdiRecord record;
    record.call = "content";
    if (update) record.points = {{rect[0], rect[1]}, {rect[2], rect[3]}};
    WinGdiRecordDrawing(dc, record);
  } else {
    Fail(kErrBadParameter);
  }
}

// Parses the content and draws it.
void DrawParsed(HostRasterizer& window, ASUns32 cosDoc, const std::string& bytes, QPDFObjectHandle resources,
                const HostMatrix& m, const int* rect) {
  PDEId content = HostParseContent(cosDoc, bytes, resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
  try {
    window.DrawContent(content, m, rect);
  } catch (...) {
    HostElements::Of().Release(content);
    throw;
  }
  HostElements::Of().Release(content);
}

void DrawCosObjToWindow(CosObj stream, void* window, void* dc, ASFixedMatrix* matrix, ASFixedRect* update, void*,
                        void*) {
  HostCosDoc& cos = Docs().CosOf(stream);
  QPDFObjectHandle s = cos.Object(stream);
  if (!s.isStream()) Fail(kErrBadParameter);
  std::string bytes = HostContentBytes(s, nullptr);
  DrawInto(window, dc, matrix, update, [&](HostRasterizer& r, const HostMatrix& m, const int* rect) {
    DrawParsed(r, cos.Id(), bytes, s.getDict().getKey("/Resources"), m, rect);
  });
}

void PageDrawContentsToWindow(PDPage page, void* window, void* dc, ASBool, ASFixedMatrix* matrix, ASFixedRect* update,
                              void*, void*) {
  HostDocument& doc = Docs().Doc(Docs().PageDoc(page));
  QPDFObjectHandle dict = Docs().PageDict(page);
  std::string bytes = HostContentBytes(dict.getKey("/Contents"), nullptr);
  DrawInto(window, dc, matrix, update, [&](HostRasterizer& r, const HostMatrix& m, const int* rect) {
    DrawParsed(r, doc.cos->Id(), bytes, Docs().Inherited(dict, "/Resources"), m, rect);
  });
}
}  // namespace

void InstallPDDrawEntries(Host& host) {
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPDModelHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPDModelSel_PDDrawCosObjToWindow, HostGuarded<&DrawCosObjToWindow>);
  set(kPDModelSel_PDPageDrawContentsToWindow, HostGuarded<&PageDrawContentsToWindow>);
}
