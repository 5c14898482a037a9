/*
 * Reads a library file in two separate passes, each opening it from the start. The constructor
 * takes the header dictionary; the first request for the entries passes over that header and
 * gathers the colours behind it. Licence lookups use the stored header and do not touch the file.
 */
#include "color/XAColorLibrary.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextMapSections.h"
#include "foundation/system/GTextReader.h"

namespace {

constexpr int32_t kReadBufferBytes = 1024;

// The text reader over a library file, from its first byte.
class LibraryReader {
 public:
  // Each member reads through the one before it, so the declaration order stream, buffer, reader
  // must stay as it is.
  explicit LibraryReader(const GFile& file)
      : fStream(file), fBuffer(&fStream, kReadBufferBytes), fReader(&fBuffer, nullptr) {}
  GTextReader& Reader() { return fReader; }

 private:
  GFileStream fStream;
  GBufferedStream fBuffer;
  GTextReader fReader;
};

}  // namespace

XAColorLibrary::XAColorLibrary(const GFile& file) : GFile(file), fHeader(7) { ReadHeader(); }

XAColorLibrary::~XAColorLibrary() = default;

void XAColorLibrary::ReadHeader() {
  fHeader.Clear();
  LibraryReader reader(*this);
  ReadDict(reader.Reader(), fHeader);
  const GText* name = fHeader.FindValue(GBytes("ColorLibrary"));
  fName = name ? *name : GText();
}

void XAColorLibrary::LoadEntries() {
  if (fLoaded) return;
  LibraryReader reader(*this);
  GStringMap dict(7);
  ReadDict(reader.Reader(), dict);  // the header
  // Colours follow until a dictionary that is empty or not read whole.
  while (ReadDict(reader.Reader(), dict) && dict.Count() > 0) {
    // A new object each round starts from the defaults, because FromDictionary leaves fields
    // without a key alone.
    XAColorInfo info;
    info.FromDictionary(dict);
    fEntries.Append(info);
  }
  // Set even when no colour was read, so later calls do not open the file again.
  fLoaded = 1;
}

const XAColorInfoArray& XAColorLibrary::GetEntries() {
  LoadEntries();
  return fEntries;
}

GText XAColorLibrary::GetLicenseText() const {
  GText language;
  GetCurrentLanguage(language);
  GBytes code;
  language.ConvertTo(code, ASCIIEncoding::Instance());
  GBytes key("License");
  key.Append(code);
  if (const GText* text = fHeader.FindValue(key)) return *text;
  if (const GText* text = fHeader.FindValue(GBytes("LicenseenUS"))) return *text;
  return GText();
}
