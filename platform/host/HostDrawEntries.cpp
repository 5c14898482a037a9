// "PDModel" entries that draw a content stream or a page's contents into a
// window: the host's windows are off-screen bitmaps (HostRasterizer).
#include <cmath>

#include "platform/host/Host.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/host/HostRasterizer.h"
#include "platform/hostapi/PDModel.h"

namespace {
Host& H() { return *Host::Running(); }
HostDocuments& Docs() { return H().Documents(); }
[[noreturn]] void Fail(ASInt32 code) { H().Exceptions().RaiseHere(code); }

HostRasterizer& Window(void* window) {
  HostRasterizer* r = HostRasterizer::FromWindow(window);
  if (!r) Fail(kErrBadParameter);
  return *r;
}

// Parses the content and draws it; the update rectangle's corners may come
// in any order, an empty one draws nothing.
void DrawParsed(HostRasterizer& window, ASUns32 cosDoc, const std::string& bytes, QPDFObjectHandle resources,
                const ASFixedMatrix* matrix, const ASFixedRect* update) {
  HostMatrix m = matrix ? HostMatrix::Of(*matrix) : HostMatrix{};
  int rect[4];
  if (update) {
    rect[0] = static_cast<int>(std::floor(HostReal(std::min(update->left, update->right))));
    rect[1] = static_cast<int>(std::floor(HostReal(std::min(update->top, update->bottom))));
    rect[2] = static_cast<int>(std::ceil(HostReal(std::max(update->left, update->right))));
    rect[3] = static_cast<int>(std::ceil(HostReal(std::max(update->top, update->bottom))));
  }
  PDEId content = HostParseContent(cosDoc, bytes, resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
  try {
    window.DrawContent(content, m, update ? rect : nullptr);
  } catch (...) {
    HostElements::Of().Release(content);
    throw;
  }
  HostElements::Of().Release(content);
}

void DrawCosObjToWindow(CosObj stream, void* window, void*, ASFixedMatrix* matrix, ASFixedRect* update, void*,
                        void*) {
  HostRasterizer& w = Window(window);
  HostCosDoc& cos = Docs().CosOf(stream);
  QPDFObjectHandle s = cos.Object(stream);
  if (!s.isStream()) Fail(kErrBadParameter);
  std::string bytes = HostContentBytes(s, nullptr);
  DrawParsed(w, cos.Id(), bytes, s.getDict().getKey("/Resources"), matrix, update);
}

void PageDrawContentsToWindow(PDPage page, void* window, void*, ASBool, ASFixedMatrix* matrix, ASFixedRect* update,
                              void*, void*) {
  HostRasterizer& w = Window(window);
  HostDocument& doc = Docs().Doc(Docs().PageDoc(page));
  QPDFObjectHandle dict = Docs().PageDict(page);
  std::string bytes = HostContentBytes(dict.getKey("/Contents"), nullptr);
  DrawParsed(w, doc.cos->Id(), bytes, Docs().Inherited(dict, "/Resources"), matrix, update);
}
}  // namespace

void InstallPDDrawEntries(Host& host) {
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPDModelHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPDModelSel_PDDrawCosObjToWindow, HostGuarded<&DrawCosObjToWindow>);
  set(kPDModelSel_PDPageDrawContentsToWindow, HostGuarded<&PageDrawContentsToWindow>);
}
