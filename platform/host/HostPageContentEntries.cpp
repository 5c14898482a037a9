// "PagePDEContent" entries: a page's content as editing-layer elements,
// acquired per (page, extension) and written back into the page.
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "platform/host/Host.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostContentWriter.h"
#include "platform/host/HostExtGStateWrite.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostEntryGuard.h"
#include "platform/hostapi/HostTables.h"
#include "platform/hostapi/PagePDEContent.h"

namespace {
// A page: its document and its object.
using PageKey = std::tuple<ASUns32, int, int>;
// The content handed out for one page and extension, with the number of acquires not yet released.
// A content of 0 means that nothing has been parsed.
struct Acquired {
  PDEId content = 0;
  int count = 0;
};
// The extension is part of the key, so two extensions that acquire the same page get separate
// contents and do not see each other's edits until these are written back. Flags are kept per page
// and shared by all extensions.
struct PageContentState {
  std::map<std::pair<PageKey, ASExtension>, Acquired> acquired;
  std::map<PageKey, ASUns32> flags;
  std::vector<std::pair<PDPageContentCallback, ASExtension>> changed, notCached;
};
PageContentState& State() {
  static PageContentState state;
  return state;
}
HostDocuments& Docs() { return Host::Running()->Documents(); }
// Built from the document's id and the page's object and generation numbers, so it does not depend
// on the value of the PDPage handle.
PageKey KeyOf(PDPage page) {
  QPDFObjGen og = Docs().PageDict(page).getObjGen();
  return {HostDocuments::IdOf(Docs().PageDoc(page)), og.getObj(), og.getGen()};
}
void Call(const std::vector<std::pair<PDPageContentCallback, ASExtension>>& list, PDPage page) {
  // Works on a copy because a callback may register or unregister callbacks, itself included,
  // which would invalidate an iteration over the list.
  auto copy = list;
  for (auto& [cb, ext] : copy) {
    try {
      cb(page, ext);
    } catch (const HostError&) {
      // A callback's failure does not undo the page's change.
    }
  }
}

PDEContent AcquirePDEContent(PDPage page, ASExtension ext) {
  PageKey key = KeyOf(page);
  // Creates the entry when there is none. If parsing then fails, the entry stays with count 0, and
  // ReleasePDEContent answers 0 for it.
  Acquired& a = State().acquired[{key, ext}];
  // A content that was released elsewhere is no longer found by its id; the page is then parsed
  // again and the count starts anew at 1.
  if (a.content && HostElements::Of().Find(a.content)) {
    ++a.count;
    return HostElements::Handle(a.content);
  }
  HostDocument& doc = Docs().Doc(Docs().PageDoc(page));
  QPDFObjectHandle dict = Docs().PageDict(page);
  // A page the file holds but that cannot be read has no content to give.
  if (!dict.isDictionary()) {
    HostNoteError(doc.path + ": page " + std::to_string(Docs().PageIndex(page) + 1) + " cannot be read");
    HostExceptions::Raise(kErrPDBadFile);
  }
  std::vector<std::string> warnings;
  std::string bytes = HostWholeContentBytes(dict.getKey("/Contents"), &warnings);
  QPDFObjectHandle res = Docs().Inherited(dict, "/Resources");
  PDEId content = HostParseContent(doc.cos->Id(), std::move(bytes), res, &warnings);
  for (const std::string& w : warnings) doc.warnings.push_back(w);
  QPDFObjectHandle box = Docs().Inherited(dict, "/MediaBox");
  HostPDEObj& c = HostElements::Of().Get(content);
  c.attrs.matrix = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  if (box.isArray() && box.getArrayNItems() == 4) {
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = box.getArrayItem(i).isNumber() ? box.getArrayItem(i).getNumericValue() : 0;
    c.attrs.bbox = ASFixedRect{HostFixed(std::min(v[0], v[2])), HostFixed(std::max(v[1], v[3])),
                               HostFixed(std::max(v[0], v[2])), HostFixed(std::min(v[1], v[3]))};
  }
  Acquired& again = State().acquired[{key, ext}];
  // Filled in only now, when parsing has succeeded, so a failure before this leaves no id and no
  // count behind.
  again.content = content;
  again.count = 1;
  return HostElements::Handle(content);
}

// Answers how many acquires are still open: after two acquires the first release gives 1 and the
// second 0. Edits that were not written with SetPDEContent are lost with the last one.
ASInt32 ReleasePDEContent(PDPage page, ASExtension ext) {
  auto& acquired = State().acquired;
  auto it = acquired.find({KeyOf(page), ext});
  if (it == acquired.end() || it->second.count <= 0) return 0;
  if (--it->second.count > 0) return it->second.count;
  PDEId content = it->second.content;
  // The entry goes before the content is released and the callbacks run, so a callback that
  // acquires the page gets a newly parsed content. The id was saved first because erasing
  // invalidates the iterator.
  acquired.erase(it);
  HostElements::Of().Release(content);
  Call(State().notCached, page);
  return 0;
}

ASBool SetPDEContent(PDPage page, ASExtension ext) {
  auto& acquired = State().acquired;
  auto it = acquired.find({KeyOf(page), ext});
  // Only a content this extension has acquired, and that still exists, can be written. The acquire
  // count does not change, so the content still has to be released afterwards.
  if (it == acquired.end() || !HostElements::Of().Find(it->second.content)) HostExceptions::Raise(kErrPDEBadObject);
  HostDocument& doc = Docs().Doc(Docs().PageDoc(page));
  QPDF& q = doc.cos->Qpdf();
  QPDFObjectHandle dict = Docs().PageDict(page);
  HostWrittenContent written = HostWriteContent(it->second.content, *doc.cos);
  QPDFObjectHandle flate = QPDFObjectHandle::newName("/FlateDecode");
  // The bytes are compressed here, and the stream is given the same filter name, so that its
  // dictionary describes the data it holds.
  std::string data = HostEncodeStreamData(written.bytes, flate, QPDFObjectHandle::newNull());
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&q);
  stream.replaceStreamData(data, flate, QPDFObjectHandle::newNull());
  // Resources that come out as they were stay the object they were; others
  // are a new object (the old one may be shared with other pages).
  QPDFObjectHandle old = dict.getKey("/Resources");
  QPDFObjectHandle res = written.resources;
  // The comparison is with the page's own /Resources. A page that inherits them has none of its
  // own and so gets a new object, which leaves its parent's resources alone.
  if (old.isDictionary() && HostSameCos(old, res)) res = old;
  else res = q.makeIndirectObject(res);
  // One new stream takes the place of the former /Contents, also where that was an array of
  // streams.
  dict.replaceKey("/Contents", stream);
  dict.replaceKey("/Resources", res);
  doc.cos->MarkChanged(stream.getObjGen());
  // Resources kept as a direct dictionary have no object number; the mark on the page below covers
  // them.
  if (res.isIndirect()) doc.cos->MarkChanged(res.getObjGen());
  doc.cos->MarkChanged(dict.getObjGen());
  // The content now names the new resources.
  HostElements::Of().Get(it->second.content).resources = res;
  if (Docs().Hooks().pageChanged) Docs().Hooks().pageChanged(page);
  Call(State().changed, page);
  return true;
}

ASUns32 GetPDEContentFlags(PDPage page) {
  auto it = State().flags.find(KeyOf(page));
  return it == State().flags.end() ? 0 : it->second;
}
// Kept in memory only and not written into the page. A page without flags reads as 0.
void SetPDEContentFlags(PDPage page, ASUns32 flags) { State().flags[KeyOf(page)] = flags; }

void Register(std::vector<std::pair<PDPageContentCallback, ASExtension>>& list, PDPageContentCallback cb, ASExtension ext) {
  if (!cb) HostExceptions::Raise(kErrBadParameter);
  // Duplicates are kept, so a callback registered twice is called twice, and Unregister takes out
  // one registration at a time.
  list.emplace_back(cb, ext);
}
void Unregister(std::vector<std::pair<PDPageContentCallback, ASExtension>>& list, PDPageContentCallback cb, ASExtension ext) {
  // Both the callback and the extension must match; a pair that was not registered is passed over
  // silently.
  auto it = std::find(list.begin(), list.end(), std::make_pair(cb, ext));
  if (it != list.end()) list.erase(it);
}
void RegisterChanged(PDPageContentCallback cb, ASExtension ext) { Register(State().changed, cb, ext); }
void UnregisterChanged(PDPageContentCallback cb, ASExtension ext) { Unregister(State().changed, cb, ext); }
void RegisterNotCached(PDPageContentCallback cb, ASExtension ext) { Register(State().notCached, cb, ext); }
void UnregisterNotCached(PDPageContentCallback cb, ASExtension ext) { Unregister(State().notCached, cb, ext); }
}  // namespace

void InstallPageContentEntries(Host& host) {
  // The reset also drops the page flags and the registered callbacks, so it has to come before
  // anything registers with the new host.
  State() = PageContentState();  // a new host has nothing acquired
  auto set = [&](ASUns32 sel, auto fn) { host.InstallEntry(kPagePDEContentHFTName, sel, reinterpret_cast<void*>(fn)); };
  set(kPagePDEContentSel_PDPageAcquirePDEContent, HostGuarded<&AcquirePDEContent>);
  set(kPagePDEContentSel_PDPageReleasePDEContent, HostGuarded<&ReleasePDEContent>);
  set(kPagePDEContentSel_PDPageSetPDEContent, HostGuarded<&SetPDEContent>);
  set(kPagePDEContentSel_PDPageGetPDEContentFlags, HostGuarded<&GetPDEContentFlags>);
  set(kPagePDEContentSel_PDPageSetPDEContentFlags, HostGuarded<&SetPDEContentFlags>);
  set(kPagePDEContentSel_PDPageRegisterForPDEContentChanged, HostGuarded<&RegisterChanged>);
  set(kPagePDEContentSel_PDPageUnRegisterForPDEContentChanged, HostGuarded<&UnregisterChanged>);
  set(kPagePDEContentSel_PDPageRegisterForPDEContentNotCached, HostGuarded<&RegisterNotCached>);
  set(kPagePDEContentSel_PDPageUnRegisterForPDEContentNotCached, HostGuarded<&UnregisterNotCached>);
}
