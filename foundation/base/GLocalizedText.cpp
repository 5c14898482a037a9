/*
 * Holds the localised texts in one global state: a map from language name to id table, and direct
 * pointers to the three tables a lookup by id tries in turn. Registration turns compiled-in
 * entries into texts and stores them in the table GetLanguageTable finds or creates. Functions
 * that go through State() set the state up on first use, while the lookup by id only reads it and
 * finds nothing before set-up. Code that removes a language must first move the direct pointers
 * off its table.
 */
#include "foundation/base/GLocalizedText.h"

#include <initializer_list>

#include "foundation/base/GEncoding.h"
#include "foundation/base/GPlatformEncoding.h"

namespace {

struct LocalizationState {
  GLanguageTables tables;
  GTextArray known;
  GText current;
  // These three point into the map above, which owns the tables; nothing may delete them through
  // here.
  GIdTextTable* neutralTable = nullptr;
  GIdTextTable* currentTable = nullptr;
  GIdTextTable* defaultTable = nullptr;
};

LocalizationState* gState = nullptr;

const GText& DefaultLanguage() {
  static const GText name("enUS");
  return name;
}

const GText& NeutralLanguage() {
  static const GText name("Neutral");
  return name;
}

// The state, set up on first use when the foundation start has not run yet.
LocalizationState& State() {
  if (gState == nullptr) InitLocalization();
  return *gState;
}

GIdTextTable* FindTable(const GText& language) {
  // FindValue answers the address of the stored pointer, so it is dereferenced only when the
  // language is present.
  GIdTextTable* const* table = State().tables.FindValue(language);
  return table ? *table : nullptr;
}

// Every carriage return, line feed or CR LF pair becomes CR LF, the line end
// of the system's texts.
void NormalizeLineEnds(GBytes& bytes) {
  bool lineEnds = false;
  for (int32_t i = 0; i < bytes.Length() && !lineEnds; ++i) lineEnds = bytes[i] == '\r' || bytes[i] == '\n';
  // Without a line end the bytes stay as they were passed in, and no copy is built.
  if (!lineEnds) return;
  GBytes out;
  for (int32_t i = 0; i < bytes.Length(); ++i) {
    const uint8_t c = bytes[i];
    if (c == '\r' || c == '\n') {
      out.AppendByte('\r');
      out.AppendByte('\n');
      // Skips the line feed of a pair, so CR LF gives one line end, whereas LF CR gives two.
      if (c == '\r' && i + 1 < bytes.Length() && bytes[i + 1] == '\n') ++i;
    } else {
      out.AppendByte(c);
    }
  }
  bytes = out;
}

const GText* Lookup(uint32_t id) {
  if (gState == nullptr) return nullptr;
  // While "enUS" is current, the last two pointers name the same table, and a missing id is merely
  // searched for twice there.
  for (GIdTextTable* table : {gState->neutralTable, gState->currentTable, gState->defaultTable}) {
    if (table == nullptr) continue;
    if (const GText* text = table->FindText(id)) return text;
  }
  return nullptr;
}

// The ids must agree with the kMsg constants in GException.h, because exceptions carry only the
// id.
const GStringTableEntry kFoundationStrings[] = {
    {2450, "General Exception"},
    {2451, "Out of memory"},
    {2452, "Invalid data to decode"},
    {2453, "Unexpected end of data"},
    {2454, "Could not read data from file"},
    {2455, "Problem using the ZLib compression library"},
    {2456, "A fatal error occured in the JPEG library"},
    {2457, "Wrong or unknown PNG filter tag during decoding of an image"},
    {2458, "A fatal error occured in the TIFF library"},
    {2459, "Action has been aborted"},
    {2460, "Could not open file to stream to"},
    {2461, "Could not open file for writing: %1 . Please check its permissions."},
};

}  // namespace

void GIdTextTable::Set(uint32_t id, const GText& text, intptr_t tag) {
  int32_t slot = -1;
  // The base table's Set would overwrite a present value, so presence is tested first; Put leaves
  // this test out.
  if (FindSlot(id, slot) >= 0) return;
  GHashTable::Set(id, GIdText{text, tag});
}

void GIdTextTable::Put(uint32_t id, const GText& text, intptr_t tag) {
  GHashTable::Set(id, GIdText{text, tag});
}

const GText* GIdTextTable::FindText(uint32_t id) const {
  const GIdText* entry = FindValue(id);
  return entry ? &entry->text : nullptr;
}

GLanguageTables::~GLanguageTables() { DeleteAll(); }

void GLanguageTables::DeleteAll() {
  // Clear destroys only the stored pointers, so the tables have to be deleted before it; the base
  // destructor then finds an empty map.
  Iterator it(*this);
  while (it.Next()) delete it.Value();
  Clear();
}

void InitLocalization() {
  if (gState != nullptr) return;
  gState = new LocalizationState;
  gState->current = DefaultLanguage();
  gState->known.Append(DefaultLanguage());
  gState->defaultTable = new GIdTextTable;
  gState->tables.Set(DefaultLanguage(), gState->defaultTable);
  gState->currentTable = gState->defaultTable;
  gState->neutralTable = new GIdTextTable;
  // "Neutral" enters the map but not the known list, so it is not offered as a language.
  gState->tables.Set(NeutralLanguage(), gState->neutralTable);
}

void FreeLocalization() {
  // Takes the map and every language table with it, so references handed out by earlier lookups
  // end here.
  delete gState;
  gState = nullptr;
}

const GText& GetLocalizedText(uint32_t id) {
  const GText* text = Lookup(id);
  return text ? *text : gEmptyText;
}

void CopyLocalizedText(uint32_t id, GText& out) { GetNeutralText(id, out); }

bool GetNeutralText(uint32_t id, GText& out) {
  const GText* text = Lookup(id);
  if (text) {
    out = *text;
  } else {
    out.Clear();
  }
  return text != nullptr;
}

bool FindLanguageText(const GText& language, uint32_t id, GText& out) {
  GIdTextTable* table = FindTable(language);
  if (table == nullptr) return false;
  const GText* text = table->FindText(id);
  if (text == nullptr) {
    out.Clear();
    return false;
  }
  out = *text;
  return true;
}

const GText& GetLanguageText(const GText& language, uint32_t id) {
  GIdTextTable* table = FindTable(language);
  const GText* text = table ? table->FindText(id) : nullptr;
  return text ? *text : gEmptyText;
}

bool LanguageTextLookup(const GText& language, uint32_t id, GText& out) {
  if (FindLanguageText(language, id, out)) return true;
  // FindLanguageText leaves the text untouched for an unknown language; clearing it here makes
  // both failures look alike.
  out.Clear();
  return false;
}

GIdTextTable& GetLanguageTable(const GText& language) {
  LocalizationState& state = State();
  if (GIdTextTable* table = FindTable(language)) return *table;
  auto* table = new GIdTextTable;
  try {
    state.tables.Set(language, table);
  } catch (...) {
    delete table;
    throw;
  }
  // The list is checked as well as the map because GetKnownLanguages hands out the list itself,
  // and a caller may have added the name.
  if (language != NeutralLanguage() && state.known.IndexOf(language) < 0) {
    state.known.Append(language);
  }
  return *table;
}

void GetCurrentLanguage(GText& out) { out = State().current; }

void SetCurrentLanguage(const GText& language) {
  LocalizationState& state = State();
  GIdTextTable* table = FindTable(language);
  if (table != nullptr) {
    // Name and table change together: lookups by id use only the table pointer, while
    // RemoveLanguage compares only the name.
    state.current = language;
    state.currentTable = table;
  } else {
    state.current = DefaultLanguage();
    state.currentTable = state.defaultTable;
  }
}

GTextArray& GetKnownLanguages() { return State().known; }

void RemoveLanguage(const GText& language) {
  LocalizationState& state = State();
  // Both are always there: the lookup holds on to their tables.
  if (language == DefaultLanguage() || language == NeutralLanguage()) return;
  // Must happen before the table is deleted below, or the next lookup by id would read a freed
  // table.
  if (language == state.current) {
    state.current = DefaultLanguage();
    state.currentTable = state.defaultTable;
  }
  state.known.RemoveItem(language);
  int32_t slot = -1;
  const int32_t home = state.tables.Find(language, slot);
  if (home < 0) return;
  // Fetched before RemoveAt, which drops the pointer from the map without deleting the table.
  GIdTextTable* table = state.tables.SlotAt(slot).Value();
  state.tables.RemoveAt(slot, home);
  delete table;
}

void RegisterStringTable(const GBytes& language, const GBytes& encodingName,
                         const GStringTableEntry* entries, int32_t count) {
  GEncoding* encoding = GetEncodingByName(encodingName);
  GIdTextTable& table = GetLanguageTable(GText(language, encoding));
  int32_t previous = -1;
  for (int32_t i = 0; i < count; ++i) {
    // Ids 100, -1, -1, 200 become 100, 101, 102, 200; counting goes on from the resolved id, even
    // when that id was already registered.
    const int32_t id = entries[i].id == -1 ? previous + 1 : entries[i].id;
    previous = id;
    // Borrowed: a compiled-in table lives as long as the module that
    // registers it, and its texts are copied only where a line end changes.
    GBytes bytes;
    bytes = entries[i].text;
    NormalizeLineEnds(bytes);
    // Stores only absent ids, so registering the same table again leaves the first texts in place.
    table.Set(static_cast<uint32_t>(id), GText(bytes, encoding), reinterpret_cast<intptr_t>(encoding));
  }
}

void RegisterFoundationStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kFoundationStrings,
                      static_cast<int32_t>(sizeof kFoundationStrings / sizeof kFoundationStrings[0]));
}

GEncoding* GetSystemEncoding() {
  // Asked for on each call and not cached here, so a null answer before the services are installed
  // does not stick.
  GPlatformServices* services = GetPlatformServices();
  return services ? services->GetSystemEncoding() : nullptr;
}
