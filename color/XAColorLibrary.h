// A colour library: a text file of named colours in the "Color Libraries"
// folder. The header dictionary (the library's name and licence texts) is
// read when the library is made; the colours, one "Color Info" dictionary
// each, are read the first time they are asked for and kept.
#pragma once

#include <cstdint>

#include "color/XAColorInfo.h"
#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "foundation/base/GTextMap.h"
#include "foundation/system/GFile.h"

using XAColorInfoArray = GArray<XAColorInfo>;

class XAColorLibrary : public GFile {
 public:
  explicit XAColorLibrary(const GFile& file);
  ~XAColorLibrary();
  XAColorLibrary(const XAColorLibrary&) = delete;
  XAColorLibrary& operator=(const XAColorLibrary&) = delete;

  // The header read again from the file's first dictionary.
  void ReadHeader();
  // Reads the colours once; a file that cannot be read gives none.
  void LoadEntries();
  const XAColorInfoArray& GetEntries();
  // The licence in the interface language, else the English one, else empty.
  GText GetLicenseText() const;

  const GText& GetLibraryName() const { return fName; }
  const GStringMap& GetHeader() const { return fHeader; }
  bool IsLoaded() const { return fLoaded != 0; }

 private:
  GText fName;
  GStringMap fHeader;
  XAColorInfoArray fEntries;
  uint8_t fLoaded = 0;
};
