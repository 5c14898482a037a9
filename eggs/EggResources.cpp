/*
 * Writes an embedded resource to a disk file, letting the host undo its ASCII85 and Flate
 * encoding. The bytes flow from the resource table through a callback stream into a temporary Cos
 * stream of the given document, and its decoded data is copied to the file in blocks. Building the
 * stream and copying each run in a host frame, so that a host error becomes a false result.
 */
#include "eggs/EggResources.h"

#include <algorithm>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

const EggResource* FindResource(int32_t type, int32_t name) {
  for (int32_t i = 0; i < kEggResourceCount; ++i)
    if (kEggResources[i].type == type && kEggResources[i].name == name) return &kEggResources[i];
  return nullptr;
}

// The host reads the resource's bytes through this: as many as asked for,
// at most what is left; 0 at the end.
struct ResourceReader {
  const EggResource* resource;
  int32_t at = 0;
};

ASInt32 ReadResource(char* buffer, ASInt32 n, void* clientData) {
  auto* reader = static_cast<ResourceReader*>(clientData);
  // With 5000 bytes in all and 4096 already given, a request for 4096 is cut to 904; the next one
  // finds nothing left and returns 0.
  const ASInt32 count = std::min(n, reader->resource->length - reader->at);
  if (count <= 0) return 0;
  std::memcpy(buffer, reader->resource->data + reader->at, static_cast<size_t>(count));
  reader->at += count;
  return count;
}

constexpr ASInt32 kCopyBlock = 4096;

}  // namespace

bool ExtractEggResource(int32_t type, int32_t name, const GFile& target, CosDoc doc) {
  const EggResource* resource = FindResource(type, name);
  if (!resource || !doc) return false;
  // The host stream keeps the address of this local, so it must be closed before the function
  // returns.
  ResourceReader reader{resource};
  ASStm source = ASProcStmRdOpen(&ReadResource, &reader);
  ASStm decoded = nullptr;
  const ASInt32 opened = RunInHostFrame([&] {
    // Filters are listed in decoding order: the ASCII85 text becomes binary first, and Flate then
    // inflates it.
    CosObj filters = CosNewArray(doc, false, 2);
    CosArrayPut(filters, 0, CosNewName(doc, false, ASAtomFromString("ASCII85Decode")));
    CosArrayPut(filters, 1, CosNewName(doc, false, ASAtomFromString("FlateDecode")));
    CosObj attributes = CosNewDict(doc, false, 1);
    CosDictPut(attributes, ASAtomFromString("Filter"), filters);
    // The false before the attributes says that the source is not to be encoded, since it already
    // is; length -1 means up to the end of the source.
    CosObj stream = CosNewStream(doc, false, source, 0, false, attributes, CosNewNull(), -1);
    decoded = CosStreamOpenStm(stream, cosOpenFiltered);
  });
  if (opened != 0 || !decoded) {
    ASStmClose(source);
    return false;
  }
  ASPathName path = CreateHostPathName(target);
  ASFile file = nullptr;
  const bool open =
      ASFileSysOpenFile(ASGetDefaultFileSys(), path, ASFILE_WRITE | ASFILE_CREATE, &file) == 0 && file != nullptr;
  // The path is needed only for the opening, so it is released whether or not that succeeded.
  ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  bool written = open;
  if (open) {
    char block[kCopyBlock];
    const ASInt32 copied = RunInHostFrame([&] {
      // A short write makes the result false, but the loop still runs to the end of the data.
      for (ASInt32 n; (n = ASStmRead(block, 1, kCopyBlock, decoded)) > 0;)
        if (ASFileWrite(file, block, n) != n) written = false;
    });
    if (copied != 0) written = false;
    ASFileClose(file);
  }
  // The decoded stream draws on the source, so it is closed first.
  ASStmClose(decoded);
  ASStmClose(source);
  return written;
}
