// Probes of font files for the names under which the folder scan registers
// them: Type 1 font names, the names of the CFF font set of an OpenType
// font, the sfnt names and licence rights, and the members of collections.
// Short reads end a probe quietly.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"

class GStream;
class GFFontRecord;

// The name after "/FontName" in the first 8191 bytes; empty when there is
// none there.
void GFReadType1FontName(GStream& stream, GText& out);
// Appends (GText*, owned by the caller) the names of the "CFF " table's Name
// INDEX.
void GFReadCFFFontNames(GStream& stream, GPtrArray& names);
// Whether the named font of the "CFF " table is CID-keyed; font exceptions of
// a corrupt table pass to the caller.
bool GFIsCIDKeyedCFF(GStream& stream, const GText& fontName);
// Sets the record's licence rights, PostScript name (name id 6) and TrueType
// name (name id 4).
void GFReadSfntNames(GStream& stream, GFFontRecord& record, int64_t directoryPosition);

class GFFontFileProbe {
 public:
  GFFontFileProbe() = default;
  ~GFFontFileProbe();
  void OpenCollection(GStream& stream);
  // The next member: its offset and kind (5 OpenType CFF, 2 TrueType), with
  // the record's names filled; false at the end.
  bool NextCollectionFont(GFFontRecord& record, int32_t& offset, int32_t& kind);
  void CloseCollection();

 private:
  struct Collection {
    std::unique_ptr<GStream> stream;
    int64_t left = 0;
  };
  std::unique_ptr<Collection> fCollection;
};
