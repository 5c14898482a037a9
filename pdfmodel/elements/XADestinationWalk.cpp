/*
 * Finds references with an explicit stack instead of recursion. The Add calls put dictionaries on
 * it under a role, Run pops them one by one, and the walker for that role strikes destinations at
 * once and pushes whatever the dictionary leads to. Script text is only gathered on the way and is
 * searched after the stack is empty. Whatever cannot be read completely sets fKeepAll, which
 * empties both sets, because a name left in a set counts as unused. The free functions at the end
 * wrap one walker around a single starting object.
 */
#include "pdfmodel/elements/XADestinationWalk.h"

#include <cctype>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"
#include "foundation/base/UTF8Encoding.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XAEngine.h"

namespace {

struct WalkAtoms {
  ASAtom Dest, D, A, AA, Next, Kids, Fields, First, Parent, Annots, S, JS, JavaScript, URI;
  // The action keys of the old walk and the further trigger keys of
  // annotations, pages, fields and the document.
  ASAtom triggers[20];
};

// The global instance registers itself with the engine when it is constructed. Its atoms are
// looked up once per start, so the walkers compare keys as integers.
class DestinationWalkModule : public GModule {
 public:
  DestinationWalkModule() { RegisterEngineModule(this); }
  void Init() override {
    auto atom = [](const char* name) { return ASAtomFromString(name); };
    fAtoms.Dest = atom("Dest");
    fAtoms.D = atom("D");
    fAtoms.A = atom("A");
    fAtoms.AA = atom("AA");
    fAtoms.Next = atom("Next");
    fAtoms.Kids = atom("Kids");
    fAtoms.Fields = atom("Fields");
    fAtoms.First = atom("First");
    fAtoms.Parent = atom("Parent");
    fAtoms.Annots = atom("Annots");
    fAtoms.S = atom("S");
    fAtoms.JS = atom("JS");
    fAtoms.JavaScript = atom("JavaScript");
    fAtoms.URI = atom("URI");
    const char* triggers[20] = {"E",  "X",  "D", "U", "O", "Fo", "Bl", "C",  "PO", "PC",
                                "PV", "PI", "K", "F", "V", "WC", "WS", "DS", "WP", "DP"};
    for (int i = 0; i < 20; ++i) fAtoms.triggers[i] = atom(triggers[i]);
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
  // A walk may come before the engine has started the module, so the first request fills the atoms
  // itself.
  const WalkAtoms& Atoms() {
    if (!IsStarted()) Init();
    return fAtoms;
  }

 private:
  WalkAtoms fAtoms{};
} gDestinationWalkModule;

const WalkAtoms& Atoms() { return gDestinationWalkModule.Atoms(); }

bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

// Scripts beyond this size are not read: every name is kept instead.
constexpr size_t kMaxScriptBytes = 16u << 20;

// Names and scripts both pass through here, so that a plain byte search can find one in the other.
// Trailing zeros are cut because a name that kept one would not match inside a script.
std::string Utf8Of(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  const char* data = reinterpret_cast<const char*>(bytes.Data());
  std::string out = data != nullptr ? std::string(data, static_cast<size_t>(bytes.Length())) : std::string();
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

// True when a script asks for a named destination that it computes: the
// argument of a call to gotoNamedDest that is not a quoted literal.
bool NamesComputedDestination(const std::string& scripts) {
  // Blanks are allowed on both sides of the parenthesis: gotoNamedDest ("Ch1") lets the search go
  // on, while gotoNamedDest(target) returns true, as does a call cut off right after its
  // parenthesis.
  static const char kCall[] = "gotoNamedDest";
  for (size_t at = scripts.find(kCall); at != std::string::npos; at = scripts.find(kCall, at + 1)) {
    size_t i = at + sizeof kCall - 1;
    while (i < scripts.size() && std::isspace(static_cast<unsigned char>(scripts[i]))) ++i;
    if (i >= scripts.size() || scripts[i] != '(') continue;  // a mention, not a call
    ++i;
    while (i < scripts.size() && std::isspace(static_cast<unsigned char>(scripts[i]))) ++i;
    if (i >= scripts.size() || (scripts[i] != '"' && scripts[i] != '\'')) return true;
  }
  return false;
}

}  // namespace

XADestinationWalk::XADestinationWalk(XANameSet& names, XANameSet& strings) : fNames(names), fStrings(strings) {}

void XADestinationWalk::Strike(const GText& text) {
  // Viewers resolve a name against the name tree and a string against the
  // old dictionary too: a reference of either type keeps both entries.
  fNames.Remove(text);
  fStrings.Remove(text);
}

void XADestinationWalk::MarkDestination(CosObj dest) {
  const CosType type = CosObjGetType(dest);
  if (type != CosName && type != CosString) return;
  GText text;
  CosObjToText(dest, text);
  Strike(text);
}

// The role is part of the key because one dictionary can be both a widget annotation and a field,
// and each role reads different entries.
bool XADestinationWalk::FirstVisit(Role role, CosObj obj) {
  // Only indirect objects can close a cycle; a direct one is reached
  // through its one holder.
  if (!CosObjIsIndirect(obj)) return true;
  // Four roles numbered 0 to 3 fit the factor 4: object 12 gives 49 as a field and 51 as an
  // annotation. A fifth role would need a larger factor, or keys of neighbouring objects would
  // collide.
  const int64_t key = static_cast<int64_t>(CosObjGetID(obj)) * 4 + role;
  if (fVisited.Contains(key)) return false;
  fVisited.Set(key, 0);
  return true;
}

// Anything that is not a dictionary is dropped here, so callers may pass the result of a lookup
// unchecked and the walkers can rely on getting a dictionary. Duplicates may be queued; they are
// sorted out when popped.
void XADestinationWalk::Push(Role role, CosObj obj) {
  if (IsDict(obj)) fWork.push_back(Work{role, obj});
}

void XADestinationWalk::AddAction(CosObj action) { Push(kAction, action); }
void XADestinationWalk::AddField(CosObj field) { Push(kField, field); }
void XADestinationWalk::AddOutlineItem(CosObj item) { Push(kOutline, item); }
void XADestinationWalk::AddAnnotation(CosObj annot) { Push(kAnnotation, annot); }

void XADestinationWalk::AddFieldTree(CosObj holder) {
  if (!IsDict(holder)) return;
  CosObj fields = CosDictGet(holder, Atoms().Fields);
  if (CosObjGetType(fields) != CosArray) return;
  // Pushed from last to first, so that the first field is popped first.
  for (ASInt32 i = CosArrayLength(fields) - 1; i >= 0; --i) AddField(CosArrayGet(fields, i));
}

// Reads the page immediately and queues only what hangs on it, so the page need not stay acquired
// until Run.
void XADestinationWalk::AddPage(CosObj page) {
  if (!IsDict(page)) return;
  AddAction(CosDictGet(page, Atoms().AA));
  CosObj annots = CosDictGet(page, Atoms().Annots);
  if (CosObjGetType(annots) != CosArray) return;
  std::vector<CosObj> items;
  AppendCosArrayItems(annots, items);
  for (size_t i = items.size(); i-- > 0;) AddAnnotation(items[i]);
}

void XADestinationWalk::AddNameTreeActions(CosObj tree) {
  if (!IsDict(tree)) return;
  // The callback captures nothing, as a host procedure must, and gets the walker through the
  // client data. Returning true continues the enumeration.
  PDNameTreeEnum(
      PDNameTreeFromCosObj(tree),
      [](CosObj, CosObj value, void* walk) -> ASBool {
        return AtHost<ASBool>(true, [&]() -> ASBool {
          static_cast<XADestinationWalk*>(walk)->AddAction(value);
          return true;
        });
      },
      this);
}

void XADestinationWalk::Run() {
  const ASInt32 error = RunInHostFrame([&] {
    while (!fWork.empty()) {
      // Copied before the pop, because the walkers push onto the same vector and may move its
      // storage.
      const Work work = fWork.back();
      fWork.pop_back();
      if (!FirstVisit(work.role, work.obj)) continue;
      switch (work.role) {
        case kAction: WalkAction(work.obj); break;
        case kField: WalkField(work.obj); break;
        case kOutline: WalkOutlineItem(work.obj); break;
        case kAnnotation: WalkAnnotation(work.obj); break;
      }
    }
  });
  // A walk that the host broke off has not seen every reference.
  if (error != 0) fKeepAll = true;
  fWork.clear();
  ApplyScripts();
}

// Serves both real actions and additional-actions dictionaries. The key D occurs in both: in a
// go-to action it is a name or string, which MarkDestination strikes and AddAction ignores; under
// a trigger it is a dictionary, which is treated the other way round.
void XADestinationWalk::WalkAction(CosObj action) {
  const WalkAtoms& atoms = Atoms();
  // An action holds a few of the many keys looked at: its entries are read
  // in one call rather than each key asked.
  const std::vector<CosDictEntry> entries = CosDictEntriesOf(action);
  // A missing key yields a null object, which each use below ignores.
  const CosObj none = CosNewNull();
  const auto entry = [&](ASAtom key) {
    for (const CosDictEntry& e : entries)
      if (e.key == static_cast<int32_t>(key)) return e.value;
    return none;
  };
  MarkDestination(entry(atoms.D));
  CosObj kind = entry(atoms.S);
  if (CosObjGetType(kind) == CosName) {
    if (CosNameValue(kind) == atoms.JavaScript) CollectScript(entry(atoms.JS));
    if (CosNameValue(kind) == atoms.URI) StrikeUriFragment(entry(atoms.URI));
  }
  // Additional actions held under trigger keys.
  for (ASAtom key : atoms.triggers) AddAction(entry(key));
  // Next holds either one action or an array of them.
  CosObj next = entry(atoms.Next);
  if (CosObjGetType(next) == CosArray) {
    for (ASInt32 i = CosArrayLength(next) - 1; i >= 0; --i) AddAction(CosArrayGet(next, i));
  } else {
    AddAction(next);
  }
}

// Goes down through Kids, while WalkAnnotation goes up through Parent. FirstVisit keeps the two
// from circling. The A entry is read only when there is no Dest.
void XADestinationWalk::WalkField(CosObj field) {
  const WalkAtoms& atoms = Atoms();
  CosObj dest = CosDictGet(field, atoms.Dest);
  if (CosObjGetType(dest) != CosNull) {
    MarkDestination(dest);
  } else {
    AddAction(CosDictGet(field, atoms.A));
  }
  AddAction(CosDictGet(field, atoms.AA));
  CosObj kids = CosDictGet(field, atoms.Kids);
  if (CosObjGetType(kids) != CosArray) return;
  for (ASInt32 i = CosArrayLength(kids) - 1; i >= 0; --i) AddField(CosArrayGet(kids, i));
}

// Also takes the outline root, whose First entry leads to the top-level items.
void XADestinationWalk::WalkOutlineItem(CosObj item) {
  const WalkAtoms& atoms = Atoms();
  CosObj dest = CosDictGet(item, atoms.Dest);
  if (CosObjGetType(dest) != CosNull) {
    MarkDestination(dest);
  } else {
    AddAction(CosDictGet(item, atoms.A));
  }
  // Children are pushed first so that siblings come off the stack first.
  AddOutlineItem(CosDictGet(item, atoms.First));
  AddOutlineItem(CosDictGet(item, atoms.Next));
}

// Unlike fields and outline items, an annotation has A read even when Dest is present.
void XADestinationWalk::WalkAnnotation(CosObj annot) {
  const WalkAtoms& atoms = Atoms();
  MarkDestination(CosDictGet(annot, atoms.Dest));
  AddAction(CosDictGet(annot, atoms.A));
  AddAction(CosDictGet(annot, atoms.AA));
  // A widget's field may carry actions of its own.
  AddField(CosDictGet(annot, atoms.Parent));
}

// A script is a text string or a stream; other types add nothing.
void XADestinationWalk::CollectScript(CosObj script) {
  GText text;
  switch (CosObjGetType(script)) {
    case CosString: CosObjToText(script, text); break;
    case CosStream: {
      GBytes data;
      ASStm stm = nullptr;
      // A host error while opening or reading ends the frame with a nonzero code, and stm tells
      // whether there is something to close.
      const ASInt32 error = RunInHostFrame([&] {
        stm = CosStreamOpenStm(script, cosOpenFiltered);
        char buffer[4096];
        for (;;) {
          const ASInt32 n = ASStmRead(buffer, 1, sizeof buffer, stm);
          if (n <= 0 || static_cast<size_t>(data.Length()) > kMaxScriptBytes) break;
          data.AppendBytes(buffer, n);
        }
      });
      // A damaged stream is closed too.
      if (stm != nullptr) RunInHostFrame([&] { ASStmClose(stm); });
      // A script read only in part cannot prove that a name is unused, so all names are kept.
      if (error != 0 || static_cast<size_t>(data.Length()) > kMaxScriptBytes) {
        fKeepAll = true;
        return;
      }
      DecodePdfTextString(data.Data(), data.Length(), text);
      break;
    }
    default: return;
  }
  // The limit also applies to the collected text: once it is exceeded, the next script is refused
  // and every name kept.
  if (fScripts.size() > kMaxScriptBytes) {
    fKeepAll = true;
    return;
  }
  fScripts += Utf8Of(text);
  // The line break stops the end of one script and the start of the next from spelling a name
  // together.
  fScripts += '\n';
}

// From "a.pdf#page=2&nameddest=Intro&zoom=50" this strikes "Intro", and from "a.pdf#Intro" the
// whole fragment.
void XADestinationWalk::StrikeUriFragment(CosObj uri) {
  if (CosObjGetType(uri) != CosString) return;
  ASInt32 n = 0;
  const char* bytes = CosStringValue(uri, &n);
  if (bytes == nullptr || n <= 0) return;
  const std::string value(bytes, static_cast<size_t>(n));
  const size_t hash = value.find('#');
  if (hash == std::string::npos) return;
  std::string fragment = value.substr(hash + 1);
  const size_t named = fragment.find("nameddest=");
  if (named != std::string::npos) {
    // Skips the ten characters of "nameddest=". Without a following '&' the rest of the fragment
    // is the name.
    fragment = fragment.substr(named + 10);
    fragment = fragment.substr(0, fragment.find('&'));
  } else if (fragment.find('=') != std::string::npos) {
    return;  // open parameters such as page=3
  }
  if (!fragment.empty()) Strike(GText(fragment.c_str()));
}

// Must run after the walk, when all scripts are collected. A name counts as used wherever its text
// occurs in a script, even inside a longer word, which errs towards keeping it.
void XADestinationWalk::ApplyScripts() {
  if (fKeepAll || NamesComputedDestination(fScripts)) {
    fNames.Clear();
    fStrings.Clear();
    return;
  }
  if (fScripts.empty()) return;
  for (XANameSet* set : {&fNames, &fStrings}) {
    // Matches are gathered first, because Strike removes entries from the very set being iterated.
    GArray<GText> spelt;
    XANameSet::Iterator it(*set);
    while (it.Next()) {
      const std::string name = Utf8Of(it.Key());
      if (!name.empty() && fScripts.find(name) != std::string::npos) spelt.Append(it.Key());
    }
    for (int i = 0; i < spelt.Count(); ++i) Strike(spelt[i]);
  }
}

// Strikes directly; nothing is queued, so no Run is needed.
void MarkDestinationUsed(CosObj dest, XANameSet& names, XANameSet& strings) {
  XADestinationWalk(names, strings).MarkDestination(dest);
}

// Each of these calls has its own visited set and script text, so nothing carries over from one
// call to the next.
void WalkAction(CosObj action, XANameSet& names, XANameSet& strings) {
  XADestinationWalk walk(names, strings);
  walk.AddAction(action);
  walk.Run();
}

void WalkFieldTree(CosObj holder, XANameSet& names, XANameSet& strings) {
  XADestinationWalk walk(names, strings);
  walk.AddFieldTree(holder);
  walk.Run();
}

void WalkField(CosObj field, XANameSet& names, XANameSet& strings) {
  XADestinationWalk walk(names, strings);
  walk.AddField(field);
  walk.Run();
}

void WalkOutlines(CosObj root, XANameSet& names, XANameSet& strings) {
  XADestinationWalk walk(names, strings);
  walk.AddOutlineItem(root);
  walk.Run();
}

ASBool CollectDestNameProc(CosObj key, CosObj, void* set) {
  return AtHost<ASBool>(true, [&]() -> ASBool {
    GText text;
    CosObjToText(key, text);
    AddToNameSet(*static_cast<XANameSet*>(set), text);
    return true;
  });
}
