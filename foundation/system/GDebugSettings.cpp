/*
 * Loads the diagnostic switches from a sectioned text file and holds the process-wide settings
 * object. Loading first reads the whole file into a map of sections, then applies the defaults,
 * then derives a flag word for each remaining section, which becomes a channel. Callers install an
 * object with SetDebugSettings and query channels by name.
 */
#include "foundation/system/GDebugSettings.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/GTextMap.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GTextMapSections.h"
#include "foundation/system/GTextReader.h"

namespace {

// Owned; null until SetDebugSettings installs an object.
GDebugSettings* gSettings = nullptr;

// Reads the sections of a file in the preference file format.
void ReadSections(const GFile& file, GTextMapSections& sections) {
  GFileStream stream(file);
  GBufferedStream buffer(&stream, 1024);
  GTextReader reader(&buffer, nullptr);
  GText token;
  // Without the opening token the file is ignored and the sections stay as they were.
  if (!reader.ReadToken(token) || token != GText("#BEGINPREFS")) return;
  GText name;
  GTextMap map;
  for (;;) {
    reader.SkipSeparators(true);
    // Running out of names is the normal end of the file.
    if (!reader.ReadDelimited(name)) return;
    GBytes section;
    name.ConvertTo(section, ASCIIEncoding::Instance());
    const bool read = ReadDict(reader, map);
    if (!read) {
      // A dictionary that cannot be read ends the loop and also drops an earlier section of the
      // same name; other sections already stored remain.
      sections.Remove(section);
      return;
    }
    sections.Put(section, map);
  }
}

const GText* Lookup(const GTextMap& map, const char* key) {
  return map.FindValue(GText(key, GetSystemEncoding()));
}

// Applies a switch value: TRUE / 1 on, FALSE / 0 off, else unchanged.
void ApplySwitch(const GText* value, uint8_t& flag) {
  if (value == nullptr || value->IsEmpty()) return;
  // Works on a copy, since upper-casing changes the text in place. So "true" switches on, while
  // "yes" matches nothing and leaves the flag alone.
  GText upper(*value);
  upper.MakeUpper();
  if (upper == GText("TRUE") || upper == GText("1")) {
    flag = 1;
  } else if (upper == GText("FALSE") || upper == GText("0")) {
    flag = 0;
  }
}

void ApplyText(const GText* value, GBytes& out) {
  // An empty value keeps the default, so the file cannot set an empty indent or prefix.
  if (value == nullptr || value->IsEmpty()) return;
  value->ConvertTo(out, GetSystemEncoding());
}

enum ChannelKind { kOrdinary, kAssertion, kDetail };

ChannelKind KindOf(const GBytes& name) {
  const int32_t n = name.Length();
  // Shorter names have no two-letter ending, and the index n - 2 would be negative.
  if (n < 2) return kOrdinary;
  if (name[n - 2] == 'A' && name[n - 1] == 'S') return kAssertion;
  if (name[n - 2] == 'D' && name[n - 1] == 'E') return kDetail;
  return kOrdinary;
}

}  // namespace

// Delegates first so that the indent and prefix defaults are in place before Load overrides them.
GDebugSettings::GDebugSettings() : GDebugSettings(false) {
  GFile file;
  if (GetSettingsFile(file) && file.Exists()) Load(file);
}

// The argument's value is not read; it just selects this constructor.
GDebugSettings::GDebugSettings(bool) : fChannels(7) {
  fIndent.AssignCString(" ");
  fIndent.SetLength(1);
  fPrefix.AssignCString(" *** ");
  fPrefix.SetLength(5);
}

GDebugSettings::~GDebugSettings() = default;

bool GDebugSettings::GetSettingsFile(GFile& out) {
  const GFile& host = GetFolder(kHostExecutableKind);
  if (host.IsEmpty()) return false;
  // Copied before it is changed, because host refers to the folder table's own entry.
  out = host;
  out.AppendFolder(GText("TarlemoDebug"));
  out.SetExtension(GText("tpr"));
  return !out.NameRef().IsEmpty();
}

void GDebugSettings::Load(const GFile& file) {
  GTextMapSections sections;
  ReadSections(file, sections);
  const GBytes defaultsName("Defaults");
  // Defaults must be applied before the channels, which start from these members. Nothing is reset
  // beforehand, so a second Load builds on the values of the first.
  if (const GTextMap* defaults = sections.Find(defaultsName)) {
    ApplySwitch(Lookup(*defaults, "Log"), fLog);
    ApplySwitch(Lookup(*defaults, "LogAssert"), fLogAssert);
    ApplySwitch(Lookup(*defaults, "LogDetail"), fLogDetail);
    ApplySwitch(Lookup(*defaults, "AssertOnLog"), fAssertOnLog);
    ApplySwitch(Lookup(*defaults, "AssertOnAssert"), fAssertOnAssert);
    ApplySwitch(Lookup(*defaults, "AssertOnDetail"), fAssertOnDetail);
    ApplyText(Lookup(*defaults, "Indent"), fIndent);
    ApplyText(Lookup(*defaults, "Prefix"), fPrefix);
    ApplySwitch(Lookup(*defaults, "LogLocation"), fLogLocation);
    ApplySwitch(Lookup(*defaults, "LogTime"), fLogTime);
    // Removed so that the loop below does not register it as a channel.
    sections.Remove(defaultsName);
  }
  GHashTable<GBytes, GTextMap*>::Iterator it(sections.Table());
  while (it.Next()) {
    // Starts from the ordinary defaults; the name's ending may swap in another pair. With
    // LogAssert on, a channel "FontAS" without switches of its own gets log on.
    uint8_t log = fLog;
    uint8_t assert = fAssertOnLog;
    switch (KindOf(it.Key())) {
      case kAssertion:
        log = fLogAssert, assert = fAssertOnAssert;
        break;
      case kDetail:
        log = fLogDetail, assert = fAssertOnDetail;
        break;
      case kOrdinary:
        break;
    }
    ApplySwitch(Lookup(*it.Value(), "Log"), log);
    ApplySwitch(Lookup(*it.Value(), "Assert"), assert);
    // Log alone stores 1, assert alone 2 and both 3; a channel with both off is still stored, as
    // 0.
    fChannels.Set(it.Key(), (log ? kLog : 0u) | (assert ? kAssert : 0u));
  }
}

int32_t GDebugSettings::ChannelFlags(const GBytes& channel) const {
  const uint32_t* flags = fChannels.FindValue(channel);
  // The stored words are at most 3, so -1 cannot be mistaken for a known channel.
  return flags ? static_cast<int32_t>(*flags) : -1;
}

void SetDebugSettings(GDebugSettings* settings) {
  // Installing the current object again must not delete it. Otherwise the old object goes, and
  // pointers taken earlier from GetDebugSettings become invalid; passing null uninstalls.
  if (settings == gSettings) return;
  delete gSettings;
  gSettings = settings;
}

GDebugSettings* GetDebugSettings() { return gSettings; }
