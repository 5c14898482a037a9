/*
 * Two visitors that work on page elements through the host's edit layer. The list visitor changes
 * clips, keeping the element's clip node and the clip of its host element in step; it either
 * replaces the clip, extends an existing one or supplies a copy. The pair visitor changes nothing:
 * it walks the runs of a text and appends their positions, and for selected runs the code and box
 * of each character, to the caller's lists.
 */
#include "operations/framework/XAVListVisitor.h"

#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "foundation/base/GBytes.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "pdfmodel/elements/XAText.h"
#include "pdfmodel/elements/XATextRun.h"
#include "pdfmodel/resources/XAFont.h"

namespace {
constexpr int32_t kType0Font = 3;

// A new host clip holding copies of every element of the source.
PDEClip CopyHostClip(PDEClip source) {
  PDEClip copy = PDEClipCreate();
  for (ASInt32 i = 0; i < PDEClipGetNumElems(source); ++i) {
    PDEElement element = PDEElementCopy(PDEClipGetElem(source, i), 0);
    // The index names the element to add after: -1 for an empty clip, 1 when it holds two. Each
    // copy thus goes last and the source order is kept.
    PDEClipAddElem(copy, PDEClipGetNumElems(copy) - 1, element);
    // Gives up the reference from the copy call; the clip holds its own.
    PDERelease(element);
  }
  return copy;
}

// The clip node of a host clip in the element's map, made when the map has
// none (the map keeps it).
XAClip* ClipNodeFor(XAElement& e, PDEClip host) {
  XAContainer* parent = e.GetParent();
  XAElementMap* map = parent != nullptr ? parent->GetElementMap() : nullptr;
  if (map == nullptr) return nullptr;
  if (XAClip* node = map->FindClip(host)) return node;
  return new XAClip(host, map, e.GetPageNumber());
}
}  // namespace

void XAVListVisitor::VisitGraphicObject(XAElement& e) {
  if (fMode == 0) {
    e.SetClip(fClip);
    PDEElementSetClip(e.GetHostElement(), fClip != nullptr ? fClip->GetHostClipObject() : nullptr);
    return;
  }
  if (fMode != 1 || fClip == nullptr) return;
  PDEClip source = fClip->GetHostClipObject();
  if (XAClip* own = e.GetClip()) {
    // Elements may share one clip node, and without this test its paths would be added once for
    // each of them.
    if (fHandled.IndexOf(own) >= 0) return;
    fHandled.Append(own);
    XAElementMap* previous = GetCurrentElementMap();
    // The new children belong to the map of the clip they enter, so that map is current during the
    // inserts and the previous one is set again afterwards.
    SetCurrentElementMap(own->GetElementMap());
    XAElementMappingScope mapping(true);
    XAElementFactory factory;
    factory.SetPageNumber(own->GetContainerPageNumber());
    factory.SetParent(own);
    for (ASInt32 i = 0; i < PDEClipGetNumElems(source); ++i) {
      PDEElement copy = PDEElementCopy(PDEClipGetElem(source, i), 0);
      XAElement* child = factory.CreateChild(copy);
      PDERelease(copy);
      int32_t at = kLastChild;
      own->Insert(child, at, kWholeElement);
    }
    SetCurrentElementMap(previous);
    return;
  }
  PDEClip copy = CopyHostClip(source);
  XAClip* node = ClipNodeFor(e, copy);
  // Without a map there is no node, and the element then keeps its state while the copy is
  // released below.
  if (node != nullptr) {
    PDEElementSetClip(e.GetHostElement(), copy);
    e.SetClip(node);
  }
  PDERelease(copy);
}

void XAVPairVisitor::VisitTextElement(XAElement& e) {
  auto* text = dynamic_cast<XAText*>(&e);
  if (text == nullptr) return;
  int32_t charIndex = 0;
  for (int32_t r = 0; r < text->GetRunCount(); ++r) {
    XATextRun* run = text->GetRun(r);
    if (run == nullptr) continue;
    // Unselected runs are listed too, so a glyph's run index counts all visited runs, not just the
    // selected ones.
    fRuns->push_back({run, charIndex});
    GBytes bytes;
    run->GetTextBytes(bytes);
    // Codes of a Type 0 font are taken as two bytes each: 10 bytes make 5 characters, against 10
    // in any other font.
    const int32_t width = run->GetFont().GetFontType() == kType0Font ? 2 : 1;
    const int32_t chars = bytes.Length() / width;
    if (run->TopBit()) {
      for (int32_t c = 0; c < chars; ++c) {
        XAVGlyphRecord glyph{};
        glyph.runIndex = static_cast<int32_t>(fRuns->size()) - 1;
        // A character the host cannot measure is left out.
        const ASInt32 error = RunInHostFrame([&] {
          glyph.code0 = static_cast<uint8_t>(bytes[c * width]);
          glyph.code1 = width == 2 ? static_cast<uint8_t>(bytes[c * width + 1]) : 0;
          ASFixedRect box{};
          run->GetCharBBox(charIndex + c, box);
          // Converts 16.16 fixed point to page units: 98304 becomes 1.5.
          glyph.box[0] = box.left / 65536.0;
          glyph.box[1] = box.bottom / 65536.0;
          glyph.box[2] = box.right / 65536.0;
          glyph.box[3] = box.top / 65536.0;
        });
        if (error == 0) fGlyphs->push_back(glyph);
      }
    }
    // Advances past unselected runs as well, since GetCharBBox is asked by the index within the
    // whole text: after runs of 3 and 4 characters the next starts at 7.
    charIndex += chars;
  }
}
