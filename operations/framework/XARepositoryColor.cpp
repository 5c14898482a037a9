/*
 * Keeps an operation's colour in a repository document as a painted rectangle and reads it back.
 * The settings hold only the rectangle's name, so the dictionary and the repository must be used
 * together. Reading goes through the ICC space cache, so that colours with the same profile name
 * share one cached entry.
 */
#include "operations/framework/XARepositoryColor.h"

#include <string>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "operations/framework/XARepositoryElements.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"

PDEPath MakeColorSwatch(const XAColor& color, bool stroke) {
  PDEPath path = PDEPathCreate();
  PDEGraphicState state;
  // The defaults fill the whole state first; the flags set below then mark just the colour fields
  // of the chosen paint as set.
  PDEDefaultGState(&state, sizeof state);
  if (stroke) {
    color.CopyTo(state.strokeColorSpec);
    state.wasSetFlags = kPDEStrokeCSpaceWasSet | kPDEStrokeCValueWasSet;
  } else {
    color.CopyTo(state.fillColorSpec);
    state.wasSetFlags = kGStateFillFlags;
  }
  PDEElementSetGState(path, &state, sizeof state);
  PDEPathSetPaintOp(path, stroke ? kPDEStroke : kPDEFill);
  PDEPathAddSegment(path, kPDERect, 0, 0, 100 * fixedOne, 100 * fixedOne, 0, 0);
  return path;
}

void StoreRepositoryColor(XAVPropertyDictionary& dict, int32_t key, int32_t typeCode, const XAColor& color,
                          XARepositoryDocument* repository) {
  if (repository == nullptr || !color.IsValid()) return;
  GBytes name;
  // A name already held is used again, so a second store replaces the old swatch instead of
  // leaving it behind under another name.
  if (!dict.Has(key) || !dict.GetString(key, name)) {
    name = MakeRepositoryName(repository, GBytes(std::to_string(typeCode).c_str()));
    dict.SetString(key, name, true);
  }
  // Declared outside the frame so that the second frame can release it; the repository keeps its
  // own copy.
  PDEPath path = nullptr;
  RunInHostFrame([&] {
    path = MakeColorSwatch(color);
    StoreRepositoryElement(repository, name, path);
  });
  if (path) RunInHostFrame([&] { PDERelease(path); });
}

XAColor CopyColorToDoc(const XAColor& color, CosDoc document) {
  CosObj copy = CopyCosObjToDoc(color.GetCosColorSpace(), document, false);
  if (CosObjGetType(copy) == CosNull) return XAColor(-1.0);
  // The component values stay as they are; only the space is exchanged for the one built on the
  // copied object.
  XAColorSpec spec = color.GetSpec();
  spec.space = PDEColorSpaceCreateFromCosObj(&copy);
  if (spec.space == nullptr) return XAColor(-1.0);
  XAColor local(-1.0);
  local.InitFrom(spec);
  PDERelease(reinterpret_cast<PDEObject>(spec.space));
  return local;
}

void ReadRepositoryColor(const XAVPropertyDictionary& dict, int32_t key, XARepositoryDocument& repository,
                         XAColor& out) {
  // Reset first, so each early return below leaves no old colour in the result.
  out.Reset(nullptr);
  GBytes name;
  if (!dict.Has(key) || !dict.GetString(key, name)) return;
  PDEElement element = FindRepositoryElement(&repository, name);
  if (element == nullptr) return;
  XAColor stored(-1.0);
  RunInHostFrame([&] {
    PDEGraphicState state;
    PDEElementGetGState(element, &state, sizeof state);
    // Only the fill is read, which is why StoreRepositoryColor makes its swatch without the stroke
    // option.
    stored.InitFrom(state.fillColorSpec);
  });
  RunInHostFrame([&] { PDERelease(element); });
  if (!stored.IsValid() || stored.GetFamily() != kColorFamilyICCBased) return;
  GText profileName;
  stored.GetProfileName(profileName);
  GBytes cacheName;
  cacheName.Assign(profileName.Data(), profileName.Length());
  // The profile name is the key. On a hit the caller gets the cached colour itself, and the
  // component values read from the swatch are not used.
  const int32_t cached = XAICCSpaceCache::IndexOf(cacheName);
  if (cached >= 0 && XAICCSpaceCache::GetAt(cached) != nullptr) {
    out.Assign(*XAICCSpaceCache::GetAt(cached));
    return;
  }
  // The space is copied out of the repository into the cache's own scratch
  // document, which lives as long as the cache: the settings' document (an
  // Action List file run once) closes after the run, and a cached colour
  // left on it would break the next settings that find it by name.
  XAColor local = CopyColorToDoc(stored, GetScratchCosDoc());
  if (!local.IsValid()) return;
  XAICCSpaceCache::Add(local);
  out.Assign(local);
}
