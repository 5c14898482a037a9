#include "plugin/services/CachedPrefs.h"

#include <cmath>

#include "color/OptionValues.h"
#include "color/XAScratchStack.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GTextMap.h"
#include "foundation/system/GPrefs.h"
#include "foundation/system/GPrefsDictionary.h"
#include "pdfmodel/elements/XAPathPart.h"
#include "pdfmodel/elements/XATextRun.h"
#include "plugin/services/AttributeSamples.h"

namespace {
// Sub-path outlines are drawn in the clipping-mask colour when mapped, else
// in the selected-object colour, with the centre handle as the user set it.
PathOutlineLook OutlineLook(bool mapped) {
  const GVector3& c = CachedPrefs::gColors[mapped ? CachedPrefs::kClippingMaskColorKey
                                                  : CachedPrefs::kSelectedObjectColorKey];
  return PathOutlineLook{FeedbackColor{c.x, c.y, c.z}, CachedPrefs::gFlag16};
}
[[maybe_unused]] const bool gOutlineLook = (SetPathOutlineLook(&OutlineLook), true);

GBytes Section() {
  GBytes out;
  CachedPrefs::SectionName(out);
  return out;
}

const GText& Read(int32_t key) { return GPrefs::Get(Section(), key); }
void Write(int32_t key, const GText& value) { GPrefs::Set(kUserPrefsStore, Section(), key, value); }
bool ReadFlag(int32_t key) { return Read(key).ToInteger() != 0; }
const GText& FlagText(bool on) {
  static const GText one("1"), zero("0");
  return on ? one : zero;
}

GText ToSystemEncoding(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  return GText(bytes, GetSystemEncoding());
}

// The global colour settings: the cached option values as the bottom entry
// of the colour-settings stack.
class CachedOptionValues : public OptionValues, public XAScratchEntry {
 public:
  CachedOptionValues() {
    for (GText& text : fTexts) text.Clear();
  }
  int32_t GetColorManagementState() const override { return GetOverallState(); }
  int32_t GetSourceProfile(int32_t family, GText& name) const override { return Answer(family, true, name); }
  int32_t GetTargetProfile(int32_t family, GText& name) const override { return Answer(family, false, name); }

  // An option set to None keeps no name, so that switching colour
  // management on makes it Default rather than explicit with a stale name.
  void Feed(int32_t option, const GText& text) {
    SetText(option, text);
    if (text.IsEmpty() || text == OptionNoneText()) fTexts[option].Clear();
  }

 private:
  // Colour-space family codes to option families.
  static int32_t OptionFamily(int32_t family) {
    switch (family) {
      case 1: return kOptionFamilyGray;
      case 2: return kOptionFamilyRGB;
      case 3: return kOptionFamilyCMYK;
      case 6: return kOptionFamilyLab;
      default: return -1;
    }
  }
  int32_t Answer(int32_t family, bool source, GText& name) const {
    name.Clear();
    const int32_t f = OptionFamily(family);
    if (f < 0) return kScratchStateNone;
    const int32_t state = source ? GetSourceState(f) : GetDestinationState(f);
    if (state == kOptionStateExplicit) name = source ? GetSourceText(f) : GetDestinationText(f);
    return state;
  }
};

CachedOptionValues* gPushed = nullptr;  // the option values on the stack

void ReleaseOptionValues() {
  if (gPushed) {
    XAScratchStack::Instance().Pop();
    gPushed = nullptr;
  }
  delete CachedPrefs::gOptionValues;
  CachedPrefs::gOptionValues = nullptr;
}

void SwitchOptionValues() {
  if (!CachedPrefs::gOptionValues) return;
  if (CachedPrefs::gColorManagement) CachedPrefs::gOptionValues->StatesFromTexts();
  else CachedPrefs::gOptionValues->SetAllNone();
}

// Keys 1101 to 1108: the source and the target option of gray, RGB, CMYK
// and Lab, in turn.
void FeedOption(int32_t key, const GText& text) {
  if (!CachedPrefs::gOptionValues) return;
  // Options in the order gray source, gray target, RGB source, ...
  static_cast<CachedOptionValues*>(CachedPrefs::gOptionValues)
      ->Feed(key - CachedPrefs::kFirstProfileKey, ToSystemEncoding(text));
}
}  // namespace

// --- the spot colour list ---

PrefTextList::~PrefTextList() { RemoveAll(); }

PrefTextList& PrefTextList::Cached() {
  static PrefTextList list;
  return list;
}

PrefTextEntry* PrefTextList::Insert(int32_t index, const PrefTextEntry& entry) {
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  auto* copy = new PrefTextEntry(entry);
  fEntries.InsertAt(index, copy);
  return copy;
}

void PrefTextList::RemoveAll() {
  for (int32_t i = Count() - 1; i >= 0; --i) {
    delete fEntries[i];
    fEntries.RemoveAt(i);
  }
}

PrefTextList& PrefTextList::Copy(PrefTextList& out) {
  const PrefTextList& cached = Cached();
  out.RemoveAll();
  for (int32_t i = 0; i < cached.Count(); ++i) out.Append(cached.At(i));
  out.fCurrent = cached.fCurrent;
  return out;
}

void PrefTextList::Assign(const PrefTextList& list) {
  PrefTextList& cached = Cached();
  if (&list != &cached) {
    cached.RemoveAll();
    for (int32_t i = 0; i < list.Count(); ++i) cached.Append(list.At(i));
  }
  cached.fCurrent = list.fCurrent;
  Save();
}

void PrefTextList::Load() {
  PrefTextList& cached = Cached();
  cached.RemoveAll();
  const long count = Read(CachedPrefs::kSpotCountKey).ToInteger();
  for (long i = 0; i < count; ++i) {
    const int32_t key = CachedPrefs::kSpotFirstNameKey + 2 * static_cast<int32_t>(i);
    PrefTextEntry entry;
    Read(key).ConvertTo(entry.name, GetSystemEncoding());
    entry.overprint = ReadFlag(key + 1) ? 1 : 0;
    cached.Append(entry);
  }
  cached.SetCurrent(static_cast<int32_t>(Read(CachedPrefs::kSpotCurrentKey).ToInteger()));
}

void PrefTextList::Save() {
  const PrefTextList& cached = Cached();
  Write(CachedPrefs::kSpotCurrentKey, GText(cached.fCurrent));
  Write(CachedPrefs::kSpotCountKey, GText(cached.Count()));
  for (int32_t i = 0; i < cached.Count(); ++i) {
    const int32_t key = CachedPrefs::kSpotFirstNameKey + 2 * i;
    Write(key, GText(cached.At(i).name, GetSystemEncoding()));
    Write(key + 1, FlagText(cached.At(i).overprint != 0));
  }
}

// --- the cached preferences ---

void CachedPrefs::WriteRecord(const GVector3& color, int32_t key, GVector3& variable) {
  variable = color;
  GText text;
  Write(key, variable.ToText(text));
}

void CachedPrefs::WriteFlag(bool on, int32_t key, bool& variable) {
  variable = on;
  Write(key, FlagText(on));
}

void CachedPrefs::SetTriState(int32_t value) {
  gTriState = value == 0 || value == 1 ? value : 2;
  Write(kMeasureAxesKey, GText(gTriState));
}

void CachedPrefs::SetAngle(double degrees) {
  // Into 0 <= a < 360 by whole turns; fmod keeps a huge angle from turning
  // the reduction into an endless loop, and an angle that is no number is 0.
  double a = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;
  gAngle = a > 90.0 ? static_cast<int32_t>(std::fmod(a, 90.0)) : static_cast<int32_t>(a + 0.5);
  Write(kConstrainAngleKey, GText(gAngle));
}

void CachedPrefs::SetBool(bool on) {
  WriteFlag(on, kColorManagementKey, gColorManagement);
  SwitchOptionValues();
}

void CachedPrefs::SetProfileText(int32_t key, const GText& text) {
  FeedOption(key, text);
  Write(key, text);
}

GText& CachedPrefs::GetProfileText(int32_t key, GText& out) { return out = Read(key); }

void CachedPrefs::LoadValues() {
  for (int32_t key = kSelectedObjectColorKey; key <= kParagraphColorKey; ++key) gColors[key] = GVector3(Read(key));
  gFlag16 = ReadFlag(kCenterHandleKey);
  gFlag17 = ReadFlag(kGreekedTextKey);
  gFlag18 = ReadFlag(kShowGuidesKey);
  // The measuring mode and the angle are the user's own: the user store alone.
  gTriState = static_cast<int32_t>(GPrefs::GetFromStore(kUserPrefsStore, Section(), kMeasureAxesKey).ToInteger());
  gAngle = static_cast<int32_t>(GPrefs::GetFromStore(kUserPrefsStore, Section(), kConstrainAngleKey).ToInteger());
  gColorManagement = ReadFlag(kColorManagementKey);
  for (int32_t key = kFirstProfileKey; key <= kLastProfileKey; ++key) FeedOption(key, Read(key));
  SwitchOptionValues();
  PrefTextList::Load();
}

void CachedPrefs::Init() {
  ReleaseOptionValues();
  auto* values = new CachedOptionValues;
  gOptionValues = values;
  AttributeSamples::Prepare();
  LoadValues();
  XAScratchStack::Instance().Push(values);
  gPushed = values;
  // The page model's text runs follow the handle and hidden-text switches.
  SetPreferenceFlagProc([](int32_t flag) { return flag == kCenterHandleKey ? gFlag16 : flag == kGreekedTextKey && gFlag17; });
}

void CachedPrefs::Shutdown() {
  // Off the colour-settings stack first, so that nothing reads the released
  // object.
  ReleaseOptionValues();
  SetPreferenceFlagProc(nullptr);
  PrefTextList::Cached().RemoveAll();
  AttributeSamples::CloseDocument();
}

void CachedPrefs::ValidateDefaults(const GTextMap& defaults, const PrefsDefaultMappings& rows) {
  for (const PrefsDefaultMapping& row : rows) {
    const GText* value = defaults.FindValue(GText(row.defaultsKey));
    if (!value) continue;
    GPrefsDictionary* store = FindPrefsStore(row.storeKey);
    if (!store || store->Has(row.section, GBytes(row.prefKey))) continue;
    GPrefs::Set(row.storeKey, row.section, row.prefKey, *value);
  }
}
