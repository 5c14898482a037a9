// Switches for diagnostic logging and assertions, read once at foundation
// start from the debug settings file: in the folder of the host executable,
// "TarlemoDebug/<executable base name>.tpr", in the preference file format.
// Section "Defaults" sets the defaults; every other section is a channel
// with a "Log" and an "Assert" switch. A channel whose name ends in "AS" is
// an assertion channel, in "DE" a detail channel; it starts from the
// defaults of its kind. Switch values: "TRUE" or "1" on, "FALSE" or "0" off
// (letter case ignored); anything else leaves the switch as it was.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GHashTable.h"

class GFile;

class GDebugSettings {
 public:
  enum : uint32_t { kLog = 1, kAssert = 2 };

  // The defaults, then the file when it exists.
  GDebugSettings();
  // The defaults only (and no file looked for); Load may follow.
  explicit GDebugSettings(bool readFile);
  GDebugSettings(const GDebugSettings&) = delete;
  GDebugSettings& operator=(const GDebugSettings&) = delete;
  ~GDebugSettings();

  void Load(const GFile& file);
  // The settings file's place for the running host.
  static bool GetSettingsFile(GFile& out);

  // The channel's flag word (kLog, kAssert), or -1 for an unknown channel.
  int32_t ChannelFlags(const GBytes& channel) const;
  int32_t ChannelCount() const { return fChannels.Count(); }
  bool Log() const { return fLog; }
  bool LogAssert() const { return fLogAssert; }
  bool LogDetail() const { return fLogDetail; }
  bool AssertOnLog() const { return fAssertOnLog; }
  bool AssertOnAssert() const { return fAssertOnAssert; }
  bool AssertOnDetail() const { return fAssertOnDetail; }
  const GBytes& Indent() const { return fIndent; }
  const GBytes& Prefix() const { return fPrefix; }
  bool LogLocation() const { return fLogLocation; }
  bool LogTime() const { return fLogTime; }

 private:
  GHashTable<GBytes, uint32_t> fChannels;
  uint8_t fLog = 0;
  uint8_t fLogAssert = 0;
  uint8_t fLogDetail = 0;
  uint8_t fAssertOnLog = 0;
  uint8_t fAssertOnAssert = 0;
  uint8_t fAssertOnDetail = 0;
  GBytes fIndent;
  GBytes fPrefix;
  uint8_t fLogLocation = 1;
  uint8_t fLogTime = 1;
};

// The process-wide settings: the setter deletes the installed object.
void SetDebugSettings(GDebugSettings* settings);
GDebugSettings* GetDebugSettings();
