/*
 * Stands in for the host's image display entry and answers with the smallest version of an image.
 * The host calls the replacement, which either passes the call on to the entry beneath it or
 * compares pixel areas and returns another image object. One static state holds the switch, the
 * callback and the atoms, so installation must come before any drawing. Removal clears the switch,
 * and after that each call is passed on.
 */
#include "plugin/AlternateImageHook.h"

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GPrefs.h"
#include "plugin/services/CachedPrefs.h"

namespace {
// The preference of the product's section that switches the speed-up on.
constexpr int32_t kImageSpeedUpPref = 36;

struct HookState {
  bool enabled = false;
  ASCallback callback = nullptr;
  // Null while the hook is installed; a removal that succeeds fills it, and a new installation
  // clears it.
  HFTEntry restored = nullptr;  // the entry put back at removal
  ASAtom alternates = 0, image = 0, type = 0, xobject = 0, subtype = 0, width = 0, height = 0, viewAlternate = 0;
} gHook;

bool SpeedUpOn() {
  GBytes section;
  ProductShortName(section);
  return GPrefs::Get(section, kImageSpeedUpPref).ToInteger() != 0;
}

bool IsName(CosObj object, ASAtom name) {
  return CosObjGetType(object) == CosName && CosNameValue(object) == name;
}

// The area of an image, or false when the object is not one.
bool AreaOf(CosObj object, ASInt32& area) {
  ASInt32 width = 0, height = 0;
  if (!AlternateImageHook::ImageSize(object, width, height)) return false;
  // Multiplied unsigned, because overflow of a signed product would be undefined in C++.
  area = static_cast<ASInt32>(static_cast<ASUns32>(width) * static_cast<ASUns32>(height));
  return true;
}

// The host's error is caught as a code inside the frame and raised again only after the frame has
// ended. Once the hook is out of the table, the stored entry is used instead of a lookup by
// callback.
CosObj CallReplaced(CosObj image, ASUns16 value, void* a, void* b, void* c) {
  CosObj result;
  const ASInt32 code = RunInHostFrame([&] {
    HFTEntry entry = gHook.restored;
    if (!entry) entry = HFTGetReplacedEntry(gHostBinding.pdModel.table, kPDModelSel_PDImageDisplayEntry, gHook.callback);
    auto replaced = reinterpret_cast<PDImageDisplayEntryProc>(entry);
    if (!replaced) ASRaise(kErrGeneral);
    result = replaced(image, value, a, b, c);
  });
  // The caller sees the host's error as if the hook were not there.
  if (code != 0) ASRaise(code);
  return result;
}
}  // namespace

void AlternateImageHook::Install() {
  gHook.enabled = true;
  gHook.restored = nullptr;
  gHook.callback = MakeHostCallback(&AlternateImageHook::Draw);
  // The flag lets another plug-in replace this entry in turn, which is why removal first compares
  // the table's entry with the callback.
  HFTReplaceEntry(gHostBinding.pdModel.table, kPDModelSel_PDImageDisplayEntry, gHook.callback, kHFTEntryReplaceable);
  gHook.alternates = ASAtomFromString("Alternates");
  gHook.image = ASAtomFromString("Image");
  gHook.type = ASAtomFromString("Type");
  gHook.xobject = ASAtomFromString("XObject");
  gHook.subtype = ASAtomFromString("Subtype");
  gHook.width = ASAtomFromString("Width");
  gHook.height = ASAtomFromString("Height");
  gHook.viewAlternate = ASAtomFromString("VOZA_ViewAlternate");
}

void AlternateImageHook::Remove() {
  // Cleared before the checks below: if another replacement sits on top, the table stays as it is
  // and calls that still arrive are passed on.
  gHook.enabled = false;
  HFT table = gHostBinding.pdModel.table;
  if (!table || !gHook.callback || table[kPDModelSel_PDImageDisplayEntry] != gHook.callback) return;
  if (HFTEntry replaced = HFTGetReplacedEntry(table, kPDModelSel_PDImageDisplayEntry, gHook.callback)) {
    HFTReplaceEntry(table, kPDModelSel_PDImageDisplayEntry, replaced, 0);
    gHook.restored = replaced;
  }
}

bool AlternateImageHook::IsEnabled() { return gHook.enabled; }

bool AlternateImageHook::ImageSize(CosObj object, ASInt32& width, ASInt32& height) {
  // Both outputs stay untouched unless every test passes, so a caller may read them only after
  // true.
  if (CosObjGetType(object) != CosStream) return false;
  if (!IsName(CosDictGet(object, gHook.type), gHook.xobject) || !IsName(CosDictGet(object, gHook.subtype), gHook.image))
    return false;
  const CosObj w = CosDictGet(object, gHook.width), h = CosDictGet(object, gHook.height);
  if (CosObjGetType(w) != CosInteger || CosObjGetType(h) != CosInteger) return false;
  width = CosIntegerValue(w);
  height = CosIntegerValue(h);
  return true;
}

CosObj AlternateImageHook::Draw(CosObj image, ASUns16 value, void* a, void* b, void* c) {
  bool substitute = false;
  ASInt32 bestArea = 0;
  try {
    // The cheap tests come before the preference is read, and the area last, since it also sets
    // the size to beat.
    substitute = gHook.enabled && value == 0 && SpeedUpOn() && AreaOf(image, bestArea);
  } catch (const HostError&) {
    throw;
  } catch (...) {
    substitute = false;  // a preference store that fails leaves the host's entry in charge
  }
  if (!substitute) return CallReplaced(image, value, a, b, c);

  CosObj best = image;
  ASInt32 area = 0;
  const CosObj alternates = CosDictGet(image, gHook.alternates);
  if (CosObjGetType(alternates) == CosArray) {
    const ASInt32 count = CosArrayLength(alternates);
    // With an image of 1000 by 800 (800000), alternates of 500 by 400 (200000) and 250 by 200
    // (50000) leave the second as best. An equal area does not replace an earlier choice.
    for (ASInt32 i = 0; i < count; ++i) {
      const CosObj entry = CosArrayGet(alternates, i);
      if (CosObjGetType(entry) != CosDict) continue;
      const CosObj candidate = CosDictGet(entry, gHook.image);
      if (AreaOf(candidate, area) && area < bestArea) {
        best = candidate;
        bestArea = area;
      }
    }
  }
  const CosObj view = CosDictGet(image, gHook.viewAlternate);
  // Compared last, against the best so far: 300 by 200 (60000) would lose to 50000. With nothing
  // smaller, the image itself is returned.
  if (AreaOf(view, area) && area < bestArea) best = view;
  return best;
}
