// Named data streams ("forks") of a file, as NTFS keeps them beside the main
// data. The font library lists the forks of each font file and reads fonts
// through a stream over one fork. A fork is named as the file system reports
// it (":name:$DATA"), so that the name appended to the file's native path
// names the stream; the main data has an empty name. Files on this platform
// carry no named streams: the listing finds no stream-listing call and
// answers the main data only.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GText.h"
#include "foundation/base/GTextMap.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GStream.h"

class GForkSpec {
 public:
  GForkSpec() = default;
  GForkSpec(const GText& forkName, const GFile& file) : fForkName(forkName), fFile(file) {}

  const GText& ForkName() const { return fForkName; }
  void SetForkName(const GText& name) { fForkName = name; }
  const GFile& File() const { return fFile; }
  // Compares the fork names.
  bool SameFork(const GForkSpec& other) const { return fForkName == other.fForkName; }

  // A new stream over this fork of the file.
  GStream* OpenStream(const GFile& file) const;
  // Stores the fork name under "ForkName".
  void Write(GTextMap& map) const;
  // Takes the fork name from "ForkName" when the map holds it.
  void Read(const GTextMap& map);

 private:
  GText fForkName;
  GFile fFile;
};

// Appends a new GForkSpec (owned by the caller) for the main data and one
// for every named stream of the file.
void ListFileForks(const GFile& file, GPtrArray& out);

// Reads one fork of a file through the Win32 file calls; the file opens on
// first use, and an open that fails is tried again by the next operation.
class GWin32FileStream : public GStream {
 public:
  GWin32FileStream(const GFile& file, const GText& forkName);
  ~GWin32FileStream() override;

  GStream* Clone() const override;
  int32_t Read(GBytes& out, int32_t count) override;
  int32_t Skip(int32_t count) override;
  void Rewind() override;
  int32_t GetSize();

 private:
  bool EnsureOpen();

  GFile fFile;
  GText fForkName;
  int32_t fPosition;
  void* fHandle;
};

// A range of one fork: start and length come from the font library's range
// record (its fifth and sixth words).
class GForkStream : public GStreamWindow {
 public:
  GForkStream(const GForkSpec& spec, int32_t start, int32_t length);
};
