/*
 * Keeps function tables as arrays of entries and uses the address of a table's first entry as its
 * HFT handle, so one map from handle to record covers the host's own tables and those of plug-in
 * servers. A lookup by name tries the host tables first, then a server's provider, and logs the
 * outcome. A server has to be registered before a table can be made for it, and destroying the
 * server drops its tables too. Entry changes are bounds-checked and either extend or discard a
 * per-selector chain of earlier entries.
 */
#include "platform/host/HostTableRegistry.h"

#include <algorithm>

#include "platform/host/HostExceptions.h"

HostTableRegistry::HostTableRegistry() = default;

HostTableRegistry::~HostTableRegistry() {
  // Servers whose plug-in is still loaded get their destroy procedure.
  for (auto& server : servers_)
    if (server->destroy) server->destroy(reinterpret_cast<HFTServer>(server.get()), server->clientData);
}

HFT HostTableRegistry::AddHostTable(const std::string& name, ASUns32 numEntries,
                                    ASVersion firstVersion, ASVersion lastVersion) {
  auto table = std::make_unique<Table>();
  table->name = name;
  table->entries.assign(numEntries, nullptr);
  table->firstVersion = firstVersion;
  table->lastVersion = lastVersion;
  table->servedVersion = lastVersion;
  // The handle is the vector's buffer, so `entries` must not be resized once it is handed out:
  // growth could move the buffer and leave the map key stale. Moving the unique_ptr into the map
  // leaves the buffer where it is.
  HFT hft = table->entries.data();
  records_.emplace(hft, std::move(table));
  hostTables_.push_back(hft);
  return hft;
}

HFT HostTableRegistry::HostTable(const std::string& name, ASVersion version) const {
  for (HFT hft : hostTables_) {
    const Table& t = *records_.at(hft);
    if (t.name == name && version >= t.firstVersion && version <= t.lastVersion) return hft;
  }
  return nullptr;
}

HFT HostTableRegistry::Lookup(const std::string& name, ASVersion version) {
  HFT found = HostTable(name, version);
  if (!found) {
    for (auto& server : servers_) {
      if (server->name != name || !server->provider) continue;
      found = server->provider(reinterpret_cast<HFTServer>(server.get()), version, server->clientData);
      // A provided table reports the version last asked for: served for version 2 and later for
      // version 5, it answers 5 from ServedVersion. Host tables keep their lastVersion.
      if (found && records_.count(found)) records_[found]->servedVersion = version;
      // The first server with this name and a provider settles the request, even when it answers
      // null; later servers of the same name are not asked.
      break;
    }
  }
  lookups_.push_back({name, version, found != nullptr});
  return found;
}

ASVersion HostTableRegistry::ServedVersion(HFT table) const {
  auto it = records_.find(table);
  return it == records_.end() ? kHFTVersionUnknown : it->second->servedVersion;
}

ASUns32 HostTableRegistry::EntryCount(HFT table) const {
  auto it = records_.find(table);
  return it == records_.end() ? 0 : static_cast<ASUns32>(it->second->entries.size());
}

const std::string* HostTableRegistry::NameOf(HFT table) const {
  auto it = records_.find(table);
  return it == records_.end() ? nullptr : &it->second->name;
}

HFTServer HostTableRegistry::NewServer(const std::string& name, HFTServerProvideHFTProc provider,
                                       HFTServerDestroyProc destroy, void* clientData,
                                       ASExtension owner) {
  servers_.push_back(std::make_unique<Server>(Server{name, provider, destroy, clientData, owner}));
  return reinterpret_cast<HFTServer>(servers_.back().get());
}

void HostTableRegistry::DestroyServer(HFTServer server) {
  auto it = std::find_if(servers_.begin(), servers_.end(),
                         [&](auto& s) { return reinterpret_cast<HFTServer>(s.get()) == server; });
  if (it == servers_.end()) return;
  // Taking ownership first keeps the Server alive after it leaves the list, so its destroy
  // procedure still gets a handle to a live object and its client data. By then neither the server
  // nor its tables can be found in the registry.
  std::unique_ptr<Server> gone = std::move(*it);
  servers_.erase(it);
  for (auto r = records_.begin(); r != records_.end();)
    r = r->second->server == server ? records_.erase(r) : std::next(r);
  if (gone->destroy) gone->destroy(server, gone->clientData);
}

const HostTableRegistry::Server* HostTableRegistry::FindServer(HFTServer server) const {
  for (auto& s : servers_)
    if (reinterpret_cast<HFTServer>(s.get()) == server) return s.get();
  return nullptr;
}

std::vector<HFTServer> HostTableRegistry::ServersOf(ASExtension owner) const {
  std::vector<HFTServer> out;
  for (auto& s : servers_)
    if (s->owner == owner) out.push_back(reinterpret_cast<HFTServer>(s.get()));
  return out;
}

HFT HostTableRegistry::NewTable(HFTServer server, ASUns32 numEntries) {
  const Server* s = FindServer(server);
  // Zero entries are refused because an empty vector has no first entry whose address could serve
  // as a distinct handle.
  if (!s || numEntries == 0) HostExceptions::Raise(kErrBadParameter);
  auto table = std::make_unique<Table>();
  table->name = s->name;
  table->entries.assign(numEntries, nullptr);
  table->server = server;
  HFT hft = table->entries.data();
  records_.emplace(hft, std::move(table));
  return hft;
}

void HostTableRegistry::DestroyTable(HFT table) {
  auto it = records_.find(table);
  // Host tables have no server and are left alone, which matters because HostTable resolves each
  // handle in `hostTables_` with at() and relies on its record being there.
  if (it != records_.end() && it->second->server) records_.erase(it);
}

HostTableRegistry::Table& HostTableRegistry::Record(HFT table) {
  auto it = records_.find(table);
  if (it == records_.end()) HostExceptions::Raise(kErrBadParameter);
  return *it->second;
}

void HostTableRegistry::ReplaceEntry(HFT table, ASUns32 selector, HFTEntry entry, ASUns32 flags) {
  Table& t = Record(table);
  if (selector >= t.entries.size()) HostExceptions::Raise(kErrBadParameter);
  if (flags & kHFTEntryReplaceable) {
    auto& chain = t.history[selector];
    // The first replaceable change seeds the chain with the entry it displaces. Starting from A,
    // placing B and then C gives A, B, C, so ReplacedEntry answers B for C and A for B.
    if (chain.empty()) chain.push_back(t.entries[selector]);
    chain.push_back(entry);
  } else {
    // A replacement without the flag cuts the chain, so entries placed earlier at this selector
    // can no longer be reached through ReplacedEntry.
    t.history.erase(selector);
  }
  t.entries[selector] = entry;
}

HFTEntry HostTableRegistry::ReplacedEntry(HFT table, ASUns32 selector, HFTEntry replacing) const {
  auto it = records_.find(table);
  if (it == records_.end()) return nullptr;
  auto chain = it->second->history.find(selector);
  if (chain == it->second->history.end()) return nullptr;
  const auto& entries = chain->second;
  // Runs from the newest entry down to index 1, since index 0 replaced nothing. If an entry occurs
  // twice, the latest placement counts: in A, B, A the answer for A is B.
  for (size_t i = entries.size(); i-- > 1;)
    if (entries[i] == replacing) return entries[i - 1];
  return nullptr;
}

void HostTableRegistry::SetEntry(HFT table, ASUns32 selector, HFTEntry entry) {
  Table& t = Record(table);
  if (selector >= t.entries.size()) HostExceptions::Raise(kErrBadParameter);
  t.entries[selector] = entry;
  t.history.erase(selector);
}
