// What the host application reports of itself: its version, its language and
// which tables it serves at which versions. Tests and plughost configure it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/hostapi/HostTypes.h"

struct HostSettings {
  ASInt16 appMajor = 7;
  ASInt16 appMinor = 0;
  // False: AcroSupport's HFTGetVersion cannot tell a table's version.
  bool reportsTableVersions = true;
  // Tables whose version HFTGetVersion cannot tell even when it tells others'.
  std::set<std::string> unreportedTables;
  // Highest version a table is served at, by table name; 0 = not served.
  // Tables not named here are served up to the default of DefaultTableVersion.
  std::map<std::string, ASVersion> tableVersions;
  std::string language = "ENU";
  // The handshake version the host offers to PlugInMain.
  ASUns32 handshakeVersion = kHandshakeVersionV0200;

  // The application version as a table version, but never below 5.1: the
  // editing-layer tables of every host the plug-ins run on are at least 5.
  ASVersion DefaultTableVersion() const;
  ASVersion TableVersion(const std::string& name) const;

  // "7", "6.0", "4.05", "5.1": major and minor (the digits after the point
  // read as a number). False for anything else.
  static bool ParseAppVersion(const std::string& text, ASInt16* major, ASInt16* minor);
};
