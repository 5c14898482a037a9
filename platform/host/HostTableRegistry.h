// The host function tables the host knows: its own tables, served at version
// ranges, and the tables that plug-ins serve through table servers.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hostapi/AcroSupport.h"

class HostTableRegistry {
 public:
  struct LookupRecord {
    std::string name;
    ASVersion version;
    bool granted;
  };
  struct Server {
    std::string name;
    HFTServerProvideHFTProc provider;
    HFTServerDestroyProc destroy;
    void* clientData;
    ASExtension owner;
  };

  HostTableRegistry();
  ~HostTableRegistry();

  // A table of the host, served for requests from firstVersion to lastVersion
  // and reported at lastVersion. Its entries start empty.
  HFT AddHostTable(const std::string& name, ASUns32 numEntries, ASVersion firstVersion,
                   ASVersion lastVersion);
  // The host's table of that name for a requested version, without logging.
  HFT HostTable(const std::string& name, ASVersion version) const;

  // The table of a name at a version: a host table whose range holds the
  // version, else the table a plug-in's server provides, else null.
  HFT Lookup(const std::string& name, ASVersion version);
  const std::vector<LookupRecord>& Lookups() const { return lookups_; }
  void ClearLookups() { lookups_.clear(); }

  bool IsValid(HFT table) const { return records_.count(table) != 0; }
  // The version a table is served at; kHFTVersionUnknown for a handle that is
  // not a table.
  ASVersion ServedVersion(HFT table) const;
  ASUns32 EntryCount(HFT table) const;
  const std::string* NameOf(HFT table) const;

  HFTServer NewServer(const std::string& name, HFTServerProvideHFTProc provider,
                      HFTServerDestroyProc destroy, void* clientData, ASExtension owner);
  void DestroyServer(HFTServer server);
  const Server* FindServer(HFTServer server) const;
  std::vector<HFTServer> ServersOf(ASExtension owner) const;

  HFT NewTable(HFTServer server, ASUns32 numEntries);
  void DestroyTable(HFT table);

  // Puts an entry at a selector. With kHFTEntryReplaceable the entry it
  // replaces stays reachable through ReplacedEntry. Raises kErrBadParameter
  // for a selector outside the table.
  void ReplaceEntry(HFT table, ASUns32 selector, HFTEntry entry, ASUns32 flags);
  // The entry that `replacing` replaced at the selector, or null.
  HFTEntry ReplacedEntry(HFT table, ASUns32 selector, HFTEntry replacing) const;
  // Sets an entry of a host table without keeping the previous one.
  void SetEntry(HFT table, ASUns32 selector, HFTEntry entry);

 private:
  struct Table {
    std::string name;
    std::vector<HFTEntry> entries;
    // Per selector, every entry ever placed there in order; the last one is
    // the current entry.
    std::unordered_map<ASUns32, std::vector<HFTEntry>> history;
    ASVersion firstVersion = 0;
    ASVersion lastVersion = 0;
    ASVersion servedVersion = 0;
    HFTServer server = nullptr;
  };
  Table& Record(HFT table);

  std::unordered_map<HFT, std::unique_ptr<Table>> records_;
  std::vector<HFT> hostTables_;
  std::vector<std::unique_ptr<Server>> servers_;
  std::vector<LookupRecord> lookups_;
};
