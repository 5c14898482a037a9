#include "platform/host/HostContentWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <tuple>

#include "platform/host/Host.h"
#include "platform/host/HostContentLexer.h"
#include "platform/host/HostContentSpanUse.h"
#include "platform/host/HostContentText.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostElementGeometry.h"
#include "platform/host/HostExtGStateWrite.h"
#include "platform/host/HostInlineImage.h"

namespace {
// A font the writer cannot name: one an ExtGState set.
constexpr PDEId kUnknownFont = 0xFFFFFFFF;

std::string AtomText(ASAtom a) {
  const char* s = a == ASAtomNull ? nullptr : Host::Running()->Atoms().GetString(a);
  return s ? s : "";
}

// Whether a value holds an indirect object (which a content stream cannot).
bool HoldsIndirect(QPDFObjectHandle o) {
  if (o.isIndirect() || o.isStream()) return true;
  if (o.isArray())
    for (QPDFObjectHandle i : o.aitems())
      if (HoldsIndirect(i)) return true;
  if (o.isDictionary())
    for (auto& [k, v] : o.ditems())
      if (HoldsIndirect(v)) return true;
  return false;
}

// The leaves of a clip (its paths and texts, clips inside it opened) and
// whether any of them or the clip changed since it was read.
void ClipLeaves(PDEId clipId, std::vector<PDEId>& out, bool& edited, int depth = 0) {
  HostPDEObj* clip = HostElements::Of().Find(clipId);
  if (!clip || depth > 32) return;
  edited |= HostChangedSinceRead(*clip);
  for (PDEId e : clip->elems) {
    HostPDEObj* c = HostElements::Of().Find(e);
    if (!c) continue;
    if (c->type == kPDEClip) {
      ClipLeaves(e, out, edited, depth + 1);
    } else if (c->type == kPDEPath || c->type == kPDEText) {
      edited |= HostChangedSinceRead(*c);
      out.push_back(e);
    }
  }
}

// What is set apart from the state: its frame (ExtGState, clip, matrix), its
// colours and line parameters, its text parameters, and the leading.
enum : unsigned { kFrame = 1, kGraphics = 2, kText = 4, kLeading = 8 };

// Thrown when an element cannot be reached from what is in force (a clip at
// the outermost level that it does not have): the content is then written
// again with no element as read.
struct NeedFresh {};

class Writer {
 public:
  Writer(HostCosDoc& doc, QPDFObjectHandle start, const HostSource* home, bool fresh)
      : doc_(doc), target_(doc.Qpdf()), res_(start), home_(home), fresh_(fresh) {
    auto initial = std::make_shared<HostDrawState>();
    initial->intent = E_.DefaultGState().renderIntent;
    w_.current = initial;
  }
  ~Writer() {
    for (auto& [key, id] : written_)
      if (id) E_.Release(id);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Writes a content's elements and closes it: marked content with its EMC
  // once the states saved since its opening at `openDepth` are restored.
  // Marked content opened inside a text object (`inText`) holds only text
  // shown in it and closes in it. Marked content that replaces its glyphs'
  // text (`replacesText`) closes in the frame its last text is shown in
  // where the file closed it so.
  void Content(PDEId id, int closing, int openDepth = 0, bool inText = false, bool replacesText = false);
  QPDFObjectHandle Resources() { return res_; }
  // Operators written after bytes as read start on a line of their own.
  void Break() {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r' && out.back() != ' ') out += '\n';
  }
  std::string out;

  static constexpr int kTop = 0, kMarked = 1, kGroup = 2;

 private:
  QPDFObjectHandle Import(QPDFObjectHandle o);
  bool Same(QPDFObjectHandle have, QPDFObjectHandle obj);
  // The name of an object in a resource category, added when needed.
  std::string Name(const char* category, const char* prefix, QPDFObjectHandle obj, const std::string& wanted);
  std::string NameOf(const char* category, const char* prefix, QPDFObjectHandle obj, const std::string& wanted);
  // The category of the resources the content was read with (null when none).
  QPDFObjectHandle ReadCategory(const char* category);
  // Whether every resource name of a span names in the output what it named
  // where it was read (adding those that are missing).
  bool NamesResolve(const HostSpan& span);

  bool Unchanged(const HostPDEObj& e);
  // Whether every object a state names (spaces, patterns, ExtGState, font,
  // clip) still lives: the objects only the elements taken out since held
  // are gone, and a state naming them cannot be set again.
  bool Lives(const HostDrawState& s);
  bool Lives(const HostStreamState& s);
  bool Verbatim(const HostSpan& span);
  // Marked content's opening as read; one that holds nothing but its BDC or
  // BMC depends on no state and is written without setting one.
  bool Opening(const HostSpan& span);
  // Whether a content read as marked content closed its EMC in the frame
  // its last text was shown in; that frame as written now into `frame`.
  bool EndsInTextFrame(const HostPDEObj& content, HostMatrix* frame);
  // Whether a span holds nothing but operators that close what is open.
  bool OnlyCloses(const HostSpan& span);
  void Element(PDEId id);
  // Whether an element was read inside a text object (text after marked
  // content opened in it, or that marked content itself).
  static bool ReadInText(const HostPDEObj& e) { return e.span.source && e.span.before.inText; }
  // Whether marked content read inside a text object can be written in the
  // text object open now: it holds only text read there, in the frame in
  // force.
  bool ContinuesText(const HostPDEObj& container);
  // Whether the text at `at` of a content's elements and the one after it
  // are parts of one text object as read, written on in one (nextGoesOn_).
  bool GoesOn(size_t at, const std::vector<PDEId>& elems);
  void Generate(HostPDEObj& e);
  // The text as it is written: itself, or, for the new text of a line an
  // edit took out of a text object (placed on the page by its text
  // matrices alone, its runs read under a placement of their own), a view
  // of it in that placement, its runs that stand where they were read at
  // their matrices as read. The line so stays in the frame and text object
  // it was read in, at the file's numbers.
  const HostPDEObj& InReadFrame(const HostPDEObj& text);
  // Before a text read in a state of its own (a page's flip, the state
  // saved after it, an ExtGState set in that), the state its text object
  // was begun in, as the file set it, where its first run is shown in that
  // frame: the text and what was read after it then follow on as read.
  void BeginAsRead(const HostPDEObj& text, std::string& ops);
  void Text(const HostPDEObj& e);
  // The state an element (or a text element's run) needs.
  HostDrawState Needs(const HostPDEObj& e);
  HostDrawState Needs(const HostPDEObj& text, const HostTextRun& run);
  HostDrawState Needs(const PDEGraphicState* gs, const HostDrawState* read);
  // A soft mask set where the element was read moves as the element moved
  // since (from where it stood as read to where it stands now, both on the
  // page): it masks what it masked, wherever that now is. Each element
  // carries its own: one that stays keeps the mask where the file set it.
  void FollowMove(HostDrawState& s, const HostDrawState* read, const HostMatrix& wasPlaced, const HostMatrix& placed);
  // The ExtGState an element writes (HostWrittenExtGState): the one it was
  // read with when nothing in it changed, none when it sets nothing, else
  // one made for this write.
  PDEId WrittenExtGState(PDEId now, PDEId read);

  // The written state and the operators that change it.
  // The written state's current part, copied first while others share it.
  HostDrawState& Change(HostStreamState& w) {
    if (w.current.use_count() != 1) w.current = std::make_shared<HostDrawState>(*w.current);
    return const_cast<HostDrawState&>(*w.current);
  }
  void Push(HostStreamState& w, std::string& ops);
  void Pop(HostStreamState& w, std::string& ops);
  void EndTextObject(HostStreamState& w, std::string& ops);
  bool Reach(const HostStreamState& target, HostStreamState& w, std::string& ops);
  bool ClipReachable(PDEId from, PDEId to, std::vector<PDEId>* extras);
  // Whether the clip in force as written is the clip as it is now: none of
  // its parts changed since it was read, or this write set it.
  bool KnownClip(PDEId clip);
  bool ExtReachable(const HostDrawState& from, const HostDrawState& to);
  // Whether the ExtGState of `a` (the state in force) serves `b`.
  bool SameExtGState(const HostDrawState& a, const HostDrawState& b);
  // Whether an ExtGState sets only values a reader assumes without it.
  bool SetsNothing(PDEId extGState);
  // Whether two ExtGStates set the same values beyond what a reader
  // assumes without them (neither with a soft mask).
  bool SetsAlike(PDEId a, PDEId b);
  // Whether both ExtGStates carry a soft mask (not None).
  bool BothMasked(PDEId a, PDEId b);
  bool SameFrame(const HostDrawState& a, const HostDrawState& b);
  // Whether two fonts are one font of the output: the same handle, or two
  // handles over the same font dictionary (a content read anew, after an
  // Undo gave its objects back, holds handles of its own beside the ones
  // its undo records kept).
  bool SameFont(PDEId a, PDEId b) {
    if (a == b) return true;
    const HostPDEObj* fa = E_.Find(a);
    const HostPDEObj* fb = E_.Find(b);
    return fa && fb && fa->cos.isIndirect() && fa->cos.isSameObjectAs(fb->cos);
  }
  bool Compatible(const HostDrawState& from, const HostDrawState& to) {
    HostMatrix inverse;
    return ClipReachable(from.clip, to.clip, nullptr) && ExtReachable(from, to) && (from.ctm == to.ctm || from.ctm.Invert(&inverse));
  }
  // Sets the parts `what` of `target` in the written state; false when that
  // cannot be done without restoring a saved state.
  bool SetState(HostStreamState& w, const HostDrawState& target, unsigned what, std::string& ops);
  void SetMatrix(HostStreamState& w, const HostMatrix& m, std::string& ops);
  void SetPaint(HostStreamState& w, const HostPaint& p, bool fill, std::string& ops);
  void ClipElement(HostStreamState& w, const HostPDEObj& c, std::string& ops);
  void PathData(const HostPDEObj& path, std::string& ops);
  void Runs(HostStreamState& w, const HostPDEObj& text, bool asClip, std::string& ops);
  // Whether the clip `after` is the text's clip narrowed by the text's own
  // clipping runs (modes 4 to 6) alone: the clip the text sets as it shows.
  bool ClipOfText(const HostPDEObj& text, PDEId after);
  void Matrix(std::string& ops, const HostMatrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
      HostWriteReal(ops, v);
      ops += ' ';
    }
  }

  HostCosDoc& doc_;
  QPDF& target_;
  QPDFObjectHandle res_;
  const HostSource* home_;
  bool fresh_;
  // The names already given, by category, source object and wanted name: a
  // content names the same few graphics states, colour spaces and fonts
  // over and over, and each lookup would otherwise copy the object and
  // compare it with every entry of its category. A name once given keeps
  // its object (entries are only ever added), and the handle kept here
  // keeps the source object alive for the write.
  struct NameKey {
    std::string category;
    const QPDFObject* source;
    std::string wanted;
    bool operator<(const NameKey& o) const {
      return std::tie(category, source, wanted) < std::tie(o.category, o.source, o.wanted);
    }
  };
  std::map<NameKey, std::pair<QPDFObjectHandle, std::string>> names_;
  HostElements& E_ = HostElements::Of();
  // The ExtGStates made for this write, by (now, read); released with it.
  std::map<std::pair<PDEId, PDEId>, PDEId> written_;
  int depth_ = 0;
  // The clips this write set from their parts as they are now, until bytes
  // as read set a state again.
  std::set<PDEId> freshClips_;
  // The element written next in the same content: whether there is one and
  // the clip it needs (0 for a container's or group's content, which is not
  // looked into).
  bool nextKnown_ = false;
  PDEId nextClip_ = 0;
  // Whether what is written next goes on in the text object open now: an
  // element read inside it (after marked content opened there, cairo's
  // ActualText spans), or the end of marked content opened in it. Readers
  // take a span's text for the glyphs shown inside it in its text object; a
  // text object closed around the span and opened again in a state of its
  // own moves or loses that text.
  bool nextInText_ = false;
  // Whether the text written next goes on in the text object the text
  // written now leaves open: both parts of one text object as read (an
  // edit that takes a line out of it puts the line's new text between its
  // parts), so that a reader adds up the file's line moves as before.
  bool nextGoesOn_ = false;
  bool goesOn_ = false;
  // The run whose place set the line start of the text object left open,
  // and that line start (bytes as read written since set another).
  const HostTextRun* lineRun_ = nullptr;
  std::map<PDEId, bool> setsNothing_;  // SetsNothing's answers, asked per run
  std::deque<HostPDEObj> framed_;  // the views InReadFrame made, which lineRun_ may point into
  HostMatrix lineRunAt_{std::nan(""), 0, 0, 0, 0, 0};
  HostStreamState w_;
  // Where the last element written as read ended, while nothing was
  // written after it.
  const HostSource* lastSource_ = nullptr;
  // The text state in force is not the one the last span left as read (it
  // kept what was in force before it): the bytes after it cannot follow on.
  bool textKept_ = false;
  uint32_t lastEnd_ = 0;
};

QPDFObjectHandle Writer::Import(QPDFObjectHandle o) {
  if (o.isIndirect()) {
    if (o.getOwningQPDF() == &target_) return o;
    return target_.copyForeignObject(o);
  }
  if (o.isArray()) {
    std::vector<QPDFObjectHandle> items;
    for (QPDFObjectHandle i : o.aitems()) items.push_back(Import(i));
    return QPDFObjectHandle::newArray(items);
  }
  if (o.isDictionary()) {
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    for (auto& [k, v] : o.ditems()) d.replaceKey(k, Import(v));
    return d;
  }
  return o;
}

bool Writer::Same(QPDFObjectHandle have, QPDFObjectHandle obj) {
  if (have.isIndirect() || obj.isIndirect()) return have.isIndirect() && obj.isIndirect() && have.getObjGen() == obj.getObjGen();
  return have.unparse() == obj.unparse();
}

std::string Writer::Name(const char* category, const char* prefix, QPDFObjectHandle obj, const std::string& wanted) {
  NameKey key{category, obj.getObjectPtr(), wanted};
  if (auto known = names_.find(key); known != names_.end()) return known->second.second;
  // A name from another document's resources (a sample or an object kept
  // in the clipboard document, whose names grow with every object it has
  // held) means nothing here: the object takes the name this content's
  // resources give it, or the first free one, whatever that document held.
  const bool foreign = obj.isIndirect() && obj.getOwningQPDF() != &target_;
  std::string name = NameOf(category, prefix, Import(obj), foreign ? std::string() : wanted);
  names_.emplace(std::move(key), std::make_pair(obj, name));
  return name;
}

QPDFObjectHandle Writer::ReadCategory(const char* category) {
  QPDFObjectHandle read = home_ ? home_->resources : QPDFObjectHandle::newNull();
  return read.isInitialized() && read.isDictionary() ? read.getKey(category) : QPDFObjectHandle::newNull();
}

std::string Writer::NameOf(const char* category, const char* prefix, QPDFObjectHandle obj, const std::string& wanted) {
  QPDFObjectHandle cat = res_.getKey(category);
  if (!cat.isDictionary()) {
    cat = QPDFObjectHandle::newDictionary();
    res_.replaceKey(category, cat);
  }
  if (!wanted.empty()) {
    QPDFObjectHandle have = cat.getKey("/" + wanted);
    QPDFObjectHandle readCat = ReadCategory(category);
    QPDFObjectHandle wasRead = readCat.isDictionary() ? readCat.getKey("/" + wanted) : QPDFObjectHandle::newNull();
    if (have.isNull() && (wasRead.isNull() || Same(wasRead, obj))) {
      cat.replaceKey("/" + wanted, obj);
      return wanted;
    }
    if (Same(have, obj)) return wanted;
  }
  for (auto& [k, v] : cat.ditems())
    if (Same(v, obj)) return k.substr(1);
  // A new name is none the content was read with: an element written as
  // read may still name it.
  QPDFObjectHandle readCat = ReadCategory(category);
  for (int i = 1;; ++i) {
    std::string n = prefix + std::to_string(i);
    if (!cat.hasKey("/" + n) && !(readCat.isDictionary() && readCat.hasKey("/" + n))) {
      cat.replaceKey("/" + n, obj);
      return n;
    }
  }
}

// The resource category whose name an operator takes as an operand, and how
// many operands back that name stands; null for an operator that names no
// resource. (Every operator of a content comes here: a switch, not a row of
// comparisons.)
const char* NamedCategory(const std::string& op, size_t& back) {
  back = 1;
  if (op.size() == 2) {
    const char a = op[0], b = op[1];
    switch (a) {
      case 'T': return b == 'f' ? (back = 2, "/Font") : nullptr;
      case 'g': return b == 's' ? "/ExtGState" : nullptr;
      case 'c': return b == 's' ? "/ColorSpace" : nullptr;
      case 'C': return b == 'S' ? "/ColorSpace" : nullptr;
      case 'D': return b == 'o' ? "/XObject" : b == 'P' ? "/Properties" : nullptr;
      case 's': return b == 'h' ? "/Shading" : nullptr;
      default: return nullptr;
    }
  }
  if (op.size() == 3) {
    if (op == "scn" || op == "SCN") return "/Pattern";
    if (op == "BDC") return "/Properties";
  }
  return nullptr;
}

// Calls `named` with each resource name the operators of some content bytes
// use (category and name), until it answers false; false then.
template <class Named>
bool ForEachResourceName(const std::string& bytes, Named named) {
  HostContentLexer lexer(bytes, nullptr);
  HostContentLexer::Token t;
  // The operands since the last operator; the slots are kept from one
  // operator to the next, so that their texts' room is reused.
  std::vector<HostContentLexer::Token> ops;
  size_t count = 0;
  for (lexer.Next(t); t.kind != HostContentLexer::kEnd; lexer.Next(t)) {
    if (t.kind != HostContentLexer::kKeyword) {
      if (count < ops.size()) ops[count] = t;
      else ops.push_back(t);
      ++count;
      continue;
    }
    const std::string& op = t.text;
    auto name = [&](size_t back) -> const std::string* {
      return count >= back && ops[count - back].kind == HostContentLexer::kName ? &ops[count - back].text : nullptr;
    };
    bool ok = true;
    size_t back = 1;
    if (const char* category = NamedCategory(op, back)) {
      if (const std::string* n = name(back)) ok = named(category, *n);
    } else if (op == "ID") {
      for (size_t i = 0; i + 1 < count; ++i)
        if (ops[i].kind == HostContentLexer::kName && HostInlineImageKey(ops[i].text) == "ColorSpace" &&
            ops[i + 1].kind == HostContentLexer::kName)
          ok = ok && named("/ColorSpace", ops[i + 1].text);
      std::string data;
      lexer.InlineImageData(std::string::npos, &data);
    }
    if (!ok) return false;
    count = 0;
  }
  return true;
}

bool Writer::NamesResolve(const HostSpan& span) {
  // Also the content's own bytes: an earlier write-back may have let go of
  // a name that only edited elements used, and an element brought back to
  // the state it was read in (a nudge and its way back) names it again.
  const HostSource& src = *span.source;
  QPDFObjectHandle from = src.resources;
  if (!from.isInitialized() || !from.isDictionary()) return true;
  auto check = [&](const char* category, const std::string& name) {
    QPDFObjectHandle cat = from.getKey(category);
    QPDFObjectHandle obj = cat.isDictionary() ? cat.getKey("/" + name) : QPDFObjectHandle::newNull();
    if (obj.isNull()) return true;  // not a resource (a device colour space), or missing where it was read
    QPDFObjectHandle mine = res_.getKey(category);
    if (!mine.isDictionary()) {
      mine = QPDFObjectHandle::newDictionary();
      res_.replaceKey(category, mine);
    }
    QPDFObjectHandle have = mine.getKey("/" + name);
    QPDFObjectHandle imported = Import(obj);
    if (have.isNull()) {
      mine.replaceKey("/" + name, imported);
      return true;
    }
    return Same(have, imported);
  };
  return ForEachResourceName(src.bytes.substr(span.begin, span.end - span.begin), check);
}

bool Writer::Unchanged(const HostPDEObj& e) {
  if (fresh_ || HostChangedSinceRead(e) || !e.span.source) return false;
  if (e.paint && e.paint->clip != e.clip) return false;
  std::vector<PDEId> leaves;
  bool edited = false;
  ClipLeaves(e.clip, leaves, edited);
  return !edited;
}

bool Writer::Lives(const HostDrawState& s) {
  for (PDEId id : {s.fill.space, s.fill.pattern, s.fill.colors, s.stroke.space, s.stroke.pattern, s.stroke.colors,
                   s.extGState, s.font, s.clip})
    if (id && id != kUnknownFont && !E_.Find(id)) return false;
  return true;
}

bool Writer::Lives(const HostStreamState& s) {
  if (s.current && !Lives(*s.current)) return false;
  for (const HostStateLevel* l = s.saved.get(); l; l = l->parent.get())
    if (l->state && !Lives(*l->state)) return false;
  return true;
}

void Writer::Push(HostStreamState& w, std::string& ops) {
  ops += "q\n";
  auto level = std::make_shared<HostStateLevel>();
  level->state = w.current;
  level->parent = w.saved;
  level->depth = w.Depth() + 1;
  w.saved = std::move(level);
}

void Writer::Pop(HostStreamState& w, std::string& ops) {
  ops += "Q\n";
  w.current = w.saved->state;
  w.saved = w.saved->parent;
}

void Writer::EndTextObject(HostStreamState& w, std::string& ops) {
  if (!w.inText) return;
  ops += "ET\n";
  w.inText = false;
}

bool Writer::KnownClip(PDEId clip) {
  if (!clip || freshClips_.count(clip)) return true;
  std::vector<PDEId> leaves;
  bool edited = false;
  ClipLeaves(clip, leaves, edited);
  return !edited;
}

bool Writer::ClipReachable(PDEId from, PDEId to, std::vector<PDEId>* extras) {
  if (!KnownClip(from)) return false;  // what was written is no longer known
  if (from == to) return true;
  std::vector<PDEId> have, want;
  bool edited = false;
  ClipLeaves(from, have, edited);
  ClipLeaves(to, want, edited);
  if (have.size() > want.size() || !std::equal(have.begin(), have.end(), want.begin())) return false;
  if (extras) extras->assign(want.begin() + static_cast<std::ptrdiff_t>(have.size()), want.end());
  return true;
}

bool Writer::ExtReachable(const HostDrawState& from, const HostDrawState& to) {
  if (from.extGState == to.extGState || !from.extGState) return true;
  if (!to.extGState) return SetsNothing(from.extGState);
  // What the ExtGState in force set is set again by the new one.
  HostPDEObj* a = E_.Find(from.extGState);
  HostPDEObj* b = E_.Find(to.extGState);
  if (!a || !b || !a->cos.isDictionary() || !b->cos.isDictionary()) return false;
  for (auto& [k, v] : a->cos.ditems())
    if (k != "/Type" && !b->cos.hasKey(k)) return false;
  return true;
}

bool Writer::SetsNothing(PDEId extGState) {
  auto known = setsNothing_.find(extGState);
  if (known != setsNothing_.end()) return known->second;
  HostPDEObj* x = E_.Find(extGState);
  bool nothing = false;
  if (x && x->cos.isDictionary()) {
    QPDFObjectHandle written = HostWrittenExtGState(x->cos, QPDFObjectHandle::newNull());
    written.removeKey("/Type");
    nothing = written.getKeys().empty();
  }
  return setsNothing_[extGState] = nothing;
}

bool Writer::SetsAlike(PDEId a, PDEId b) {
  HostPDEObj* x = E_.Find(a);
  HostPDEObj* y = E_.Find(b);
  if (!x || !y || !x->cos.isDictionary() || !y->cos.isDictionary()) return false;
  const QPDFObjectHandle none = QPDFObjectHandle::newNull();
  QPDFObjectHandle p = HostWrittenExtGState(x->cos, none), q = HostWrittenExtGState(y->cos, none);
  // Where a soft mask lies depends on the matrix it was set in.
  if (p.hasKey("/SMask") || q.hasKey("/SMask")) return false;
  p.removeKey("/Type");
  q.removeKey("/Type");
  return HostSameCos(p, q);
}

bool Writer::BothMasked(PDEId a, PDEId b) {
  auto masked = [&](PDEId id) {
    HostPDEObj* x = id ? E_.Find(id) : nullptr;
    return x && x->cos.isDictionary() && x->cos.getKey("/SMask").isDictionary();
  };
  return masked(a) && masked(b);
}

bool Writer::SameExtGState(const HostDrawState& a, const HostDrawState& b) {
  if (a.extGState == b.extGState) return !a.extGState || a.extMatrix == b.extMatrix;
  // One in force that sets only what a reader assumes (cairo's full
  // opacity) serves what needs none: text typed under it shows as it would
  // without it. (One needed is written, though it sets nothing.)
  if (!a.extGState || !b.extGState) return !b.extGState && SetsNothing(a.extGState);
  // Two elements given equal ExtGStates one by one share one written
  // state: each set again in a state of its own would set the clip again
  // inside it too. Where a soft mask lies depends on the matrix as well.
  HostPDEObj* x = E_.Find(a.extGState);
  HostPDEObj* y = E_.Find(b.extGState);
  return x && y && x->cos.isDictionary() && HostSameCos(x->cos, y->cos) &&
         (!x->cos.hasKey("/SMask") || a.extMatrix == b.extMatrix);
}

bool Writer::SameFrame(const HostDrawState& a, const HostDrawState& b) {
  return a.ctm == b.ctm && a.clip == b.clip && SameExtGState(a, b);
}

void Writer::SetMatrix(HostStreamState& w, const HostMatrix& m, std::string& ops) {
  const HostMatrix& cur = w.current->ctm;
  if (cur == m) return;
  HostMatrix inverse;
  cur.Invert(&inverse);
  HostMatrix step = m;
  if (!cur.IsIdentity()) {
    // Undoing a placement by its inverse leaves the last bits of the
    // division ("9.999999999999998" for a "0.1" scale): the step is written
    // as the decimals it stands for.
    step = m.Then(inverse);
    for (double* v : {&step.a, &step.b, &step.c, &step.d, &step.e, &step.f}) *v = HostFileDecimal(*v);
  }
  Matrix(ops, step);
  ops += "cm\n";
  Change(w).ctm = m;
}

void Writer::SetPaint(HostStreamState& w, const HostPaint& p, bool fill, std::string& ops) {
  const HostPaint& cur = fill ? w.current->fill : w.current->stroke;
  if (HostSamePaint(cur, p)) return;
  HostPDEObj* cs = E_.Find(p.space);
  HostPDEObj* pat = E_.Find(p.pattern);
  std::string family = cs ? AtomText(cs->family) : "DeviceGray";
  auto values = [&](int n) {
    for (int i = 0; i < n; ++i) {
      HostWriteReal(ops, p.values[i]);
      ops += ' ';
    }
  };
  bool device = (!cs || cs->cos.isName()) && !pat;
  if (device && family == "DeviceGray" && p.count == 1) {
    values(1);
    ops += fill ? "g\n" : "G\n";
  } else if (device && family == "DeviceRGB" && p.count == 3) {
    values(3);
    ops += fill ? "rg\n" : "RG\n";
  } else if (device && family == "DeviceCMYK" && p.count == 4) {
    values(4);
    ops += fill ? "k\n" : "K\n";
  } else {
    if (!cs || cs->cos.isName()) HostWriteName(ops, cs ? family : "DeviceGray");
    else HostWriteName(ops, Name("/ColorSpace", "CS", cs->cos, cs->resourceName));
    ops += fill ? " cs\n" : " CS\n";
    values(p.count);
    if (pat && !pat->cos.isNull()) {
      HostWriteName(ops, Name("/Pattern", "P", pat->cos, pat->resourceName));
      ops += ' ';
    }
    ops += fill ? "scn\n" : "SCN\n";
  }
  HostDrawState& s = Change(w);
  (fill ? s.fill : s.stroke) = p;
}

bool Writer::SetState(HostStreamState& w, const HostDrawState& t, unsigned what, std::string& ops) {
  if (what & kFrame) {
    std::vector<PDEId> extras;
    if (!ClipReachable(w.current->clip, t.clip, &extras) || !ExtReachable(*w.current, t)) return false;
    HostMatrix inverse;
    if (w.current->ctm != t.ctm && !w.current->ctm.Invert(&inverse)) return false;
    if (t.extGState && !SameExtGState(*w.current, t)) {
      // The ExtGState first, in the matrix it was set in: a soft mask lies
      // where that matrix puts it, not where the element's matrix would.
      HostPDEObj* x = E_.Find(t.extGState);
      if (x && x->cos.isDictionary()) {
        if (x->cos.hasKey("/SMask")) SetMatrix(w, t.extMatrix, ops);
        HostWriteName(ops, Name("/ExtGState", "GS", x->cos, x->resourceName));
        ops += " gs\n";
        HostDrawState& s = Change(w);
        HostApplyExtGState(s, x->cos, kUnknownFont);
      }
      HostDrawState& s = Change(w);
      s.extGState = t.extGState;
      s.extMatrix = t.extMatrix;
    }
    for (PDEId id : extras)
      if (HostPDEObj* c = E_.Find(id)) ClipElement(w, *c, ops);
    if (w.current->clip != t.clip) {
      Change(w).clip = t.clip;
      freshClips_.insert(t.clip);
    }
    SetMatrix(w, t.ctm, ops);
  }
  if (what & kGraphics) {
    // A member is written where it differs from the state in force, and
    // where the target states it while the stream written so far never set
    // it: a reader then finds it stated as well.
    const HostDrawState& c = *w.current;
    ASUns32 stated = 0;
    auto wants = [&](ASUns32 bit, bool differs) {
      bool write = differs || ((t.setFlags & bit) && !(c.setFlags & bit));
      if (write) stated |= bit & t.setFlags;
      return write;
    };
    if (wants(kPDELineWidthWasSet, c.lineWidth != t.lineWidth)) HostWriteReal(ops, t.lineWidth), ops += " w\n";
    if (wants(kPDELineCapWasSet, c.lineCap != t.lineCap)) ops += std::to_string(t.lineCap) + " J\n";
    if (wants(kPDELineJoinWasSet, c.lineJoin != t.lineJoin)) ops += std::to_string(t.lineJoin) + " j\n";
    if (wants(kPDEMiterLimitWasSet, c.miterLimit != t.miterLimit)) HostWriteReal(ops, t.miterLimit), ops += " M\n";
    if (wants(kPDEFlatnessWasSet, c.flatness != t.flatness)) HostWriteReal(ops, t.flatness), ops += " i\n";
    if (wants(kPDEDashWasSet, HostDashOf(c) != HostDashOf(t) || c.dashPhase != t.dashPhase)) {
      ops += '[';
      bool first = true;
      for (double v : HostDashOf(t)) {
        if (!first) ops += ' ';
        HostWriteReal(ops, v);
        first = false;
      }
      ops += "] ";
      HostWriteReal(ops, t.dashPhase);
      ops += " d\n";
    }
    if (t.intent != ASAtomNull && wants(kPDERenderIntentWasSet, c.intent != t.intent))
      HostWriteName(ops, AtomText(t.intent)), ops += " ri\n";
    HostDrawState changed = *w.current;
    changed.lineWidth = t.lineWidth;
    changed.lineCap = t.lineCap;
    changed.lineJoin = t.lineJoin;
    changed.miterLimit = t.miterLimit;
    changed.flatness = t.flatness;
    changed.dash = t.dash;
    changed.dashPhase = t.dashPhase;
    if (t.intent != ASAtomNull) changed.intent = t.intent;
    changed.setFlags |= stated;
    if (!HostSameDraw(changed, *w.current) || changed.setFlags != w.current->setFlags) Change(w) = changed;
    for (bool fill : {true, false}) {
      ASUns32 bits = fill ? 0x3 : 0xC;
      const HostPaint& p = fill ? t.fill : t.stroke;
      if ((t.setFlags & bits) && !(w.current->setFlags & bits)) {
        // Stated by the target, never set by the stream: written as well.
        HostDrawState& cur = Change(w);
        (fill ? cur.fill : cur.stroke).count = -1;
        cur.setFlags |= bits;
      }
      SetPaint(w, p, fill, ops);
    }
  }
  if (what & kText) {
    const HostDrawState& c = *w.current;
    HostDrawState changed = c;
    if (t.font && c.font != t.font && c.fontSize == t.fontSize && SameFont(c.font, t.font)) {
      changed.font = t.font;
    } else if (t.font && (c.font != t.font || c.fontSize != t.fontSize)) {
      HostPDEObj* f = E_.Find(t.font);
      if (f && !f->cos.isNull()) {
        HostWriteName(ops, Name("/Font", "F", f->cos, f->resourceName));
        ops += ' ';
        HostWriteReal(ops, t.fontSize);
        ops += " Tf\n";
        changed.font = t.font;
        changed.fontSize = t.fontSize;
      }
    }
    auto wants = [&](ASUns32 bit, bool differs) {
      bool write = differs || ((t.textSetFlags & bit) && !(c.textSetFlags & bit));
      if (write) changed.textSetFlags |= bit & t.textSetFlags;
      return write;
    };
    if (wants(kPDECharSpacingWasSet, c.charSpacing != t.charSpacing))
      HostWriteReal(ops, t.charSpacing), ops += " Tc\n", changed.charSpacing = t.charSpacing;
    if (wants(kPDEWordSpacingWasSet, c.wordSpacing != t.wordSpacing))
      HostWriteReal(ops, t.wordSpacing), ops += " Tw\n", changed.wordSpacing = t.wordSpacing;
    if (c.hScale != t.hScale) HostWriteReal(ops, t.hScale), ops += " Tz\n", changed.hScale = t.hScale;
    if (c.rise != t.rise) HostWriteReal(ops, t.rise), ops += " Ts\n", changed.rise = t.rise;
    if (wants(kPDERenderModeWasSet, c.renderMode != t.renderMode))
      ops += std::to_string(t.renderMode) + " Tr\n", changed.renderMode = t.renderMode;
    if ((what & kLeading) && c.leading != t.leading) HostWriteReal(ops, t.leading), ops += " TL\n", changed.leading = t.leading;
    if (!HostSameDraw(changed, c) || changed.textSetFlags != c.textSetFlags) Change(w) = changed;
  }
  return true;
}

bool Writer::Reach(const HostStreamState& target, HostStreamState& w, std::string& ops) {
  if (HostSameStream(w, target)) return true;
  if (w.inText) {
    // Only the text position differs: moved inside the text object, else
    // out of it (its frame cannot change inside it).
    HostStreamState moved = w;
    moved.tm = target.tm;
    moved.tlm = target.tlm;
    if (target.inText && target.tm == target.tlm && HostSameStream(moved, target)) {
      Matrix(ops, target.tm);
      ops += "Tm\n";
      w = moved;
      return true;
    }
    EndTextObject(w, ops);
  }
  // The saved states: the levels both share stay; the others are restored
  // and saved again, each reached from the one below.
  std::vector<const HostStateLevel*> have, want;
  for (const HostStateLevel* l = w.saved.get(); l; l = l->parent.get()) have.insert(have.begin(), l);
  for (const HostStateLevel* l = target.saved.get(); l; l = l->parent.get()) want.insert(want.begin(), l);
  size_t k = 0;
  while (k < have.size() && k < want.size() &&
         (have[k]->state == want[k]->state || HostSameDraw(*have[k]->state, *want[k]->state)))
    ++k;
  for (;;) {
    HostStreamState trial = w;
    std::string trialOps;
    bool ok = true;
    while (trial.Depth() > static_cast<int>(k)) Pop(trial, trialOps);
    for (size_t j = k; ok && j < want.size(); ++j) {
      ok = SetState(trial, *want[j]->state, kFrame | kGraphics | kText | kLeading, trialOps);
      if (ok) Push(trial, trialOps);
    }
    ok = ok && SetState(trial, *target.current, kFrame | kGraphics | kText | kLeading, trialOps);
    if (ok && target.inText) {
      // Into a text object at the target's position; text that goes on
      // where the text before it left off cannot be reached so.
      if (target.tm != target.tlm) return false;
      trialOps += "BT\n";
      trial.inText = true;
      trial.tm = trial.tlm = HostMatrix{};
      if (!target.tm.IsIdentity()) {
        Matrix(trialOps, target.tm);
        trialOps += "Tm\n";
        trial.tm = trial.tlm = target.tm;
      }
    }
    if (ok) {
      w = trial;
      ops += trialOps;
      return true;
    }
    if (k == 0) return false;
    --k;
  }
}

void KeepTextState(const HostDrawState& from, HostDrawState& to) {
  to.font = from.font;
  to.fontSize = from.fontSize;
  to.charSpacing = from.charSpacing;
  to.wordSpacing = from.wordSpacing;
  to.hScale = from.hScale;
  to.leading = from.leading;
  to.rise = from.rise;
  to.renderMode = from.renderMode;
  to.textSetFlags = from.textSetFlags;
}

bool SameTextState(const HostDrawState& a, const HostDrawState& b) {
  return a.font == b.font && a.fontSize == b.fontSize && a.charSpacing == b.charSpacing &&
         a.wordSpacing == b.wordSpacing && a.hScale == b.hScale && a.leading == b.leading && a.rise == b.rise &&
         a.renderMode == b.renderMode && a.textSetFlags == b.textSetFlags;
}

bool Writer::Verbatim(const HostSpan& span) {
  // The bytes as read go out only where the states before and after them
  // can be stated again.
  if (!span.source || !Lives(span.before) || !Lives(span.after) || !NamesResolve(span)) return false;
  const HostTextStateUse textUse = HostSpanTextStateUse(span);
  const bool textFree = textUse != HostTextStateUse::kNeeds;
  std::shared_ptr<const HostDrawState> inForce = w_.current;
  if (span.source.get() != lastSource_ || span.begin != lastEnd_ || (textKept_ && !textFree)) {
    HostStreamState w = w_;
    std::string ops;
    // What the bytes set before they paint need not be in force: what is in
    // force stays (a colour space an edit took out is not set again).
    HostStreamState target = span.before;
    const unsigned sets = HostSpanSetsFirst(span);
    // Nor need the font the bytes set before they show text: a font set
    // for them alone would show nothing (the font of a run taken out just
    // before them, say).
    const bool fontFirst = !textFree && HostSpanSetsFontFirst(span);
    if ((sets || textFree || fontFirst) && target.current && w.current) {
      auto own = std::make_shared<HostDrawState>(*target.current);
      // What is in force once the states saved deeper than the bytes' are
      // restored.
      const HostDrawState* restored = w.current.get();
      for (const HostStateLevel* l = w.saved.get(); l && l->depth > target.Depth(); l = l->parent.get())
        if (l->state) restored = l->state.get();
      const HostDrawState& now = *restored;
      if (textFree) KeepTextState(now, *own);
      if (fontFirst) own->font = now.font, own->fontSize = now.fontSize;
      auto take = [&](unsigned bit, ASUns32 flags, auto apply) {
        if (!(sets & bit)) return;
        apply(*own);
        own->setFlags = (own->setFlags & ~flags) | (now.setFlags & flags);
      };
      take(kSetsFill, 0x3u, [&](HostDrawState& d) { d.fill = now.fill; });
      take(kSetsStroke, 0xCu, [&](HostDrawState& d) { d.stroke = now.stroke; });
      take(kSetsWidth, kPDELineWidthWasSet, [&](HostDrawState& d) { d.lineWidth = now.lineWidth; });
      take(kSetsCap, kPDELineCapWasSet, [&](HostDrawState& d) { d.lineCap = now.lineCap; });
      take(kSetsJoin, kPDELineJoinWasSet, [&](HostDrawState& d) { d.lineJoin = now.lineJoin; });
      take(kSetsMiter, kPDEMiterLimitWasSet, [&](HostDrawState& d) { d.miterLimit = now.miterLimit; });
      take(kSetsDash, kPDEDashWasSet, [&](HostDrawState& d) { d.dash = now.dash, d.dashPhase = now.dashPhase; });
      take(kSetsFlatness, kPDEFlatnessWasSet, [&](HostDrawState& d) { d.flatness = now.flatness; });
      target.current = std::move(own);
    }
    // A state reached only on trial sets no clip.
    const std::set<PDEId> fresh = freshClips_;
    if (!Reach(target, w, ops)) {
      freshClips_ = fresh;
      return false;
    }
    inForce = w.current;
    Break();
    out += ops;
    if (span.begin < span.end && !std::isspace(static_cast<unsigned char>(span.source->bytes[span.begin]))) Break();
  }
  out.append(span.source->bytes, span.begin, span.end - span.begin);
  w_ = span.after;
  textKept_ = textUse == HostTextStateUse::kKeeps && inForce && w_.current && !SameTextState(*inForce, *w_.current);
  if (textKept_) {
    auto after = std::make_shared<HostDrawState>(*w_.current);
    KeepTextState(*inForce, *after);
    w_.current = std::move(after);
  }
  freshClips_.clear();
  lastSource_ = span.source.get();
  lastEnd_ = span.end;
  return true;
}

bool Writer::Opening(const HostSpan& span) {
  if (!span.source || w_.inText || (span.source.get() == lastSource_ && span.begin == lastEnd_)) return Verbatim(span);
  std::string bytes = span.source->bytes.substr(span.begin, span.end - span.begin);
  HostContentLexer lexer(bytes, nullptr);
  HostContentLexer::Token t;
  int keywords = 0;
  bool opens = false;
  for (lexer.Next(t); t.kind != HostContentLexer::kEnd; lexer.Next(t))
    if (t.kind == HostContentLexer::kKeyword) ++keywords, opens = t.text == "BDC" || t.text == "BMC";
  if (keywords != 1 || !opens || !NamesResolve(span)) return Verbatim(span);
  Break();
  out += bytes;
  lastSource_ = nullptr;
  return true;
}

// What a record leaves open keeps what is in force: an element without a
// graphics state, a colour without a space, a miter limit below 1.
HostDrawState Writer::Needs(const PDEGraphicState* gs, const HostDrawState* read) {
  const HostDrawState& now = *w_.current;
  if (!gs) {
    HostDrawState s = now;
    s.extGState = 0;
    return s;
  }
  HostDrawState s = HostDrawStateOf(*gs, read);
  if (!gs->fillColorSpec.space) s.fill = now.fill;
  if (!gs->strokeColorSpec.space) s.stroke = now.stroke;
  if (gs->miterLimit < fixedOne) s.miterLimit = now.miterLimit;
  if (gs->renderIntent == ASAtomNull) s.intent = now.intent;
  const PDEId named = s.extGState;
  s.extGState = WrittenExtGState(s.extGState, read ? read->extGState : 0);
  // A record that names the ExtGState in force (text typed beside text read
  // under it) shows under it, though it sets nothing of its own. So does a
  // record read without a state (a typed letter) whose ExtGState sets what
  // the one in force sets beyond a reader's defaults (Ghostscript's
  // transfer function and undercolour removal): a state written for the
  // letter alone would part it from the text object it was typed into.
  if (named && now.extGState && (!s.extGState || !read)) {
    HostPDEObj* mine = E_.Find(named);
    HostPDEObj* inForce = E_.Find(now.extGState);
    if (mine && inForce && mine->cos.isDictionary() && inForce->cos.isDictionary() &&
        (s.extGState ? SetsAlike(named, now.extGState) : HostSameCos(mine->cos, inForce->cos))) {
      s.extGState = now.extGState;
      s.extMatrix = now.extMatrix;
      return s;
    }
  }
  // An ExtGState the element was not read with goes in before its matrix;
  // the one it was read with (also where its record names another handle
  // of it) stands where it was set.
  // So does one an edit made from it that keeps a soft mask (an overprint
  // or intent changed beside the mask, on a copy of its objects): the mask
  // stays in the coordinate system the file set it in.
  if (read && s.extGState && (read->extGState == s.extGState || BothMasked(s.extGState, read->extGState)))
    s.extMatrix = read->extMatrix;
  else if (s.extGState) s.extMatrix = now.ctm;
  return s;
}

PDEId Writer::WrittenExtGState(PDEId now, PDEId read) {
  if (!now || now == read) return now;
  auto known = written_.find({now, read});
  if (known != written_.end()) return known->second;
  HostPDEObj* n = E_.Find(now);
  HostPDEObj* r = read ? E_.Find(read) : nullptr;
  if (!n || !n->cos.isDictionary()) return now;
  QPDFObjectHandle readDict = r ? r->cos : QPDFObjectHandle::newNull();
  QPDFObjectHandle dict = HostWrittenExtGState(n->cos, readDict);
  PDEId id = 0;
  if (r && readDict.isDictionary() && HostSameCos(dict, readDict)) {
    id = read;
    E_.Acquire(id);
  } else if (dict.getKeys().empty()) {
    id = 0;
  } else {
    id = E_.New(kPDEExtGState, n->cosDoc);
    E_.Get(id).cos = dict;
  }
  written_[{now, read}] = id;
  return id;
}

HostDrawState Writer::Needs(const HostPDEObj& e) {
  HostDrawState s = Needs(e.hasGState ? &e.gstate : nullptr, e.paint.get());
  s.ctm = HostElementMatrix(e);
  s.clip = e.clip;
  if (e.paint) FollowMove(s, e.paint.get(), e.paint->ctm, s.ctm);
  return s;
}

void Writer::FollowMove(HostDrawState& s, const HostDrawState* read, const HostMatrix& wasPlaced,
                        const HostMatrix& placed) {
  // (Within a 16.16 step both ways: a run kept in a frame of its own stands
  // where it was read up to that rounding.)
  if (!read || !s.extGState || s.extMatrix != read->extMatrix || HostFixedNear(placed.Fixed(), wasPlaced.Fixed(), 1))
    return;
  HostPDEObj* x = E_.Find(s.extGState);
  HostMatrix back;
  if (!x || !x->cos.isDictionary() || !x->cos.getKey("/SMask").isDictionary() || !wasPlaced.Invert(&back)) return;
  s.extMatrix = read->extMatrix.Then(back).Then(placed);
  for (double* v : {&s.extMatrix.a, &s.extMatrix.b, &s.extMatrix.c, &s.extMatrix.d, &s.extMatrix.e, &s.extMatrix.f})
    *v = HostFileDecimal(*v);
}

HostDrawState Writer::Needs(const HostPDEObj& text, const HostTextRun& run) {
  HostDrawState s = Needs(&run.gstate, run.paint.get());
  HostApplyTextRecord(run.tstate, run.paint.get(), &s);
  s.font = run.font;
  // (A run written under a placement of its own: the view InReadFrame
  // made holds its text matrix in that placement.)
  s.ctm = run.writtenFrame && !run.writtenFrame->IsIdentity() ? *run.writtenFrame : HostElementMatrix(text);
  s.clip = text.clip;
  // A run stands on the page by its text matrix in its frame: a move of the
  // text changes the frame, a move of the run alone its text matrix.
  if (run.paint) FollowMove(s, run.paint.get(), run.readMatrix.Then(run.paint->ctm), HostPlacedRunMatrix(run).Then(s.ctm));
  return s;
}

void Writer::PathData(const HostPDEObj& path, std::string& ops) {
  const std::vector<ASInt32>& d = path.path;
  auto pt = [&](size_t i) {
    HostWriteReal(ops, HostPathValue(path, i));
    ops += ' ';
    HostWriteReal(ops, HostPathValue(path, i + 1));
    ops += ' ';
  };
  for (size_t i = 0; i < d.size();) {
    ASInt32 op = d[i];
    size_t need = op == kPDEMoveTo || op == kPDELineTo ? 2 : op == kPDECurveTo ? 6
                : op == kPDECurveToV || op == kPDECurveToY || op == kPDERect ? 4 : 0;
    if (i + 1 + need > d.size()) break;
    switch (op) {
      case kPDEMoveTo: pt(i + 1); ops += "m\n"; break;
      case kPDELineTo: pt(i + 1); ops += "l\n"; break;
      case kPDECurveTo: pt(i + 1); pt(i + 3); pt(i + 5); ops += "c\n"; break;
      case kPDECurveToV: pt(i + 1); pt(i + 3); ops += "v\n"; break;
      case kPDECurveToY: pt(i + 1); pt(i + 3); ops += "y\n"; break;
      case kPDERect: pt(i + 1); pt(i + 3); ops += "re\n"; break;
      case kPDEClosePath: ops += "h\n"; break;
      default: need = 0; break;  // an unknown word is skipped alone
    }
    i += 1 + need;
  }
}

void Writer::ClipElement(HostStreamState& w, const HostPDEObj& c, std::string& ops) {
  // A clipping path or text in the matrix it was set in.
  SetMatrix(w, HostElementMatrix(c), ops);
  if (c.type == kPDEPath) {
    PathData(c, ops);
    ops += c.paintOp & kPDEEoFill ? "W* n\n" : "W n\n";
  } else {
    Runs(w, c, true, ops);
  }
}

bool Writer::ClipOfText(const HostPDEObj& text, PDEId after) {
  if (!after || after == text.clip) return false;
  // Its glyphs are compared, not whether anything was edited: the text
  // shows them as they are now.
  std::vector<PDEId> have, want;
  bool edited = false;
  ClipLeaves(text.clip, have, edited);
  ClipLeaves(after, want, edited);
  if (want.size() != have.size() + 1 || !std::equal(have.begin(), have.end(), want.begin())) return false;
  const HostPDEObj* leaf = E_.Find(want.back());
  if (!leaf || leaf->type != kPDEText || HostElementMatrix(*leaf) != HostElementMatrix(text)) return false;
  auto a = leaf->runs.begin();
  for (const HostTextRun& r : text.runs) {
    if (r.tstate.renderMode < 4) continue;
    if (r.tstate.renderMode > 6 || a == leaf->runs.end()) return false;
    const PDETextState &x = r.tstate, &y = a->tstate;
    if (a->codes != r.codes || a->kerns != r.kerns || !SameFont(a->font, r.font) || HostRunMatrix(*a) != HostRunMatrix(r) ||
        x.fontSize != y.fontSize || x.charSpacing != y.charSpacing || x.wordSpacing != y.wordSpacing ||
        x.hScale != y.hScale || x.textRise != y.textRise)
      return false;
    ++a;
  }
  return a == leaf->runs.end();
}

void Writer::Runs(HostStreamState& w, const HostPDEObj& text, bool asClip, std::string& ops) {
  // One text object while the runs' frames (matrix, clip, ExtGState) allow:
  // a run that needs another frame starts a text object of its own.
  // Text read inside a text object goes on in the one open, if any.
  bool open = !asClip && w.inText && (ReadInText(text) || goesOn_), wrapped = false, wrote = false;
  // A text that goes on in the text object of the one before moves from
  // line to line as the lines read there do: where its lines stand where
  // the old ones stood, a reader adds up the file's own moves.
  const bool movesOn = open && goesOn_;
  goesOn_ = false;
  HostMatrix line = open ? w.tlm : HostMatrix{};  // the line's start, as the last position written sets it
  // The run placed at the line's start in this text object, if any: runs
  // moved together with it keep the file's moves from it.
  const HostTextRun* lineRun = open && w.tlm == lineRunAt_ ? lineRun_ : nullptr;
  // A text that clips as it shows (modes 4 to 6) sets the clip the next
  // element needs when it is shown in one text object: that clip is then
  // in force and not set again. Elsewhere it shows without clipping, so
  // that nothing after it is clipped that was not, unless nothing follows
  // or a state of its own ends its clip.
  bool carries = false;
  if (!asClip && nextKnown_ && !text.runs.empty()) {
    const HostDrawState first = Needs(text, text.runs.front());
    carries = ClipOfText(text, nextClip_) &&
              std::all_of(text.runs.begin(), text.runs.end(), [&](const HostTextRun& r) { return SameFrame(first, Needs(text, r)); });
  }
  // Runs shown one right after the other in one state are one show: a line
  // split into characters for editing is written as the stretches it was
  // copied from, not as a show per glyph; so are runs an edit placed apart
  // on one baseline (GapOnBaseline).
  std::string codes;
  std::vector<std::pair<ASInt32, double>> kerns;
  auto flush = [&] {
    if (codes.empty() && kerns.empty()) return;
    HostWriteShow(ops, codes, kerns);
    codes.clear();
    kerns.clear();
  };
  // The span open around the runs shown now: readers take its text for
  // their glyphs, so it opens and closes inside the text object, around
  // those runs only.
  const HostRunMark* marked = nullptr;
  auto closeMark = [&] {
    if (!marked) return;
    ops += "EMC\n";
    marked = nullptr;
  };
  for (size_t at = 0; at < text.runs.size(); ++at) {
    const HostTextRun& r = text.runs[at];
    HostDrawState need = Needs(text, r);
    // A run shown right after the one before stays so while both are where
    // they were read, or it moved with that one: after one that moved alone
    // (a word moved out of a line), it keeps its own place.
    const bool keepPlace = wrote && r.follows &&
                           ((!text.runs[at - 1].moved &&
                             std::memcmp(&r.textMatrix, &r.parsedMatrix, sizeof r.textMatrix) == 0) ||
                            HostRunsMovedTogether(text.runs[at - 1], r));
    // A run placed anew on the baseline of the one before goes on in its
    // show after the adjustment that reaches its place.
    double gap = 0;
    const bool joins = !keepPlace && wrote && !asClip && HostGapOnBaseline(text, at - 1, r, &gap);
    if ((keepPlace || joins) && open && (asClip || r.mark.get() == marked)) {
      HostDrawState shown = need;
      if (asClip) shown.renderMode = 7;
      else if (shown.renderMode >= 4 && shown.renderMode <= 6 && nextKnown_ && !carries && !wrapped) shown.renderMode -= 4;
      HostStreamState trial = w;
      std::string trialOps;
      if ((asClip || SameFrame(*w.current, need)) &&
          SetState(trial, shown, asClip ? kText : kGraphics | kText, trialOps) && trialOps.empty()) {
        if (joins && gap != 0) kerns.emplace_back(static_cast<ASInt32>(codes.size()), gap);
        for (const auto& [offset, k] : r.kerns) kerns.emplace_back(offset + static_cast<ASInt32>(codes.size()), k);
        codes += r.codes;
        w = trial;
        continue;
      }
    }
    flush();
    if (!asClip && r.mark.get() != marked) closeMark();
    if (asClip) {
      need.renderMode = 7;
      if (!open) ops += "BT\n", w.inText = open = true, line = HostMatrix{};
      SetState(w, need, kText, ops);
    } else {
      if (!open || !SameFrame(*w.current, need)) {
        closeMark();
        EndTextObject(w, ops);
        if (wrapped) Pop(w, ops);
        while (!Compatible(*w.current, need)) {
          if (w.Depth() == 0) throw NeedFresh{};
          Pop(w, ops);
        }
        // A text that sets a clip sets it in a state of its own, which ends
        // the clip where an element needs it no more.
        wrapped = carries || !SameFrame(*w.current, need);
        if (wrapped) Push(w, ops);
        SetState(w, need, kFrame, ops);
        ops += "BT\n";
        w.inText = open = true;
        wrote = false;
        line = HostMatrix{};
        lineRun = nullptr;
      }
      if (r.mark && !marked) {
        HostWriteName(ops, r.mark->tag);
        ops += ' ' + HostObjectText(Import(r.mark->properties)) + " BDC\n";
        marked = r.mark.get();
      }
      if (need.renderMode >= 4 && need.renderMode <= 6 && nextKnown_ && !carries && !wrapped) need.renderMode -= 4;
      SetState(w, need, kGraphics | kText, ops);
    }
    // (A text object begun for this run places it anew.)
    if (!(keepPlace && wrote)) {
      const bool asRead =
          lineRun != nullptr && HostRunsMovedTogether(*lineRun, r) && HostWriteMoveAsRead(ops, *lineRun, r, &line);
      if (!asRead) {
        const HostMatrix to = HostPlacedRunMatrix(r);
        // (A run read keeps the way the file placed it: FOP sets every
        // line by a matrix.)
        HostWriteTextPosition(ops, line, to, r.placedByMove || (movesOn && !r.paint));
        line = to;
      }
      lineRun = &r;
    }
    codes = r.codes;
    kerns = r.kerns;
    wrote = true;
  }
  flush();
  closeMark();
  if (open && !asClip && !carries && nextInText_ && text.span.source && text.span.after.inText) {
    // The text object stays open for what was read in it next. Where the
    // last show left the pen is not followed here: what comes next places
    // itself, none takes the pen as this write left it.
    w.tlm = line;
    lineRun_ = lineRun;
    lineRunAt_ = line;
    w.tm = HostMatrix{std::nan(""), 0, 0, 0, 0, 0};
    return;
  }
  if (open && !asClip && !carries && !wrapped && nextGoesOn_) {
    w.tlm = line;
    lineRun_ = lineRun;
    lineRunAt_ = line;
    w.tm = HostMatrix{std::nan(""), 0, 0, 0, 0, 0};
    goesOn_ = true;
    return;
  }
  EndTextObject(w, ops);
  if (carries) {
    // The state saved around the text stays open while the clip holds.
    Change(w).clip = nextClip_;
    freshClips_.insert(nextClip_);
  } else if (wrapped) {
    Pop(w, ops);
  }
}

void Writer::BeginAsRead(const HostPDEObj& text, std::string& ops) {
  const HostStreamState& begun = text.textBegun.Get();
  if (w_.inText || fresh_ || !begun.current || !Lives(begun) || !SameFrame(*begun.current, Needs(text, text.runs.front())))
    return;
  // (Only its frame: its runs set the colours and text parameters they
  // show with, which may be others now than those read.)
  HostStreamState target = begun;
  auto current = std::make_shared<HostDrawState>(*w_.current);
  current->ctm = begun.current->ctm;
  current->clip = begun.current->clip;
  current->extGState = begun.current->extGState;
  current->extMatrix = begun.current->extMatrix;
  target.current = current;
  HostStreamState trial = w_;
  std::string trialOps;
  if (!Reach(target, trial, trialOps)) return;
  w_ = trial;
  ops += trialOps;
}

// A run's text matrix taken into the placement it is written under; a run
// whose place there is the one it was read with is written as read.
void PlaceRunInFrame(HostTextRun& r, const HostMatrix& frame, const HostMatrix& back) {
  bool asRead = false;
  r.textMatrix = HostRunMatrixInFrame(r, frame, back, &asRead).Fixed();
  if (!asRead) return;
  r.parsedMatrix = r.textMatrix;
  r.moved = false;
}

const HostPDEObj& Writer::InReadFrame(const HostPDEObj& text) {
  HostMatrix frame, back;
  if (HostHasRunFrames(text)) {
    // Each run in the placement it is written under; a run that needs
    // another than the one before starts a text object of its own there.
    // (A text under a matrix of its own writes its runs under that.)
    HostPDEObj& view = framed_.emplace_back(text);
    view.layout.reset();
    for (size_t i = 0; i < view.runs.size(); ++i) {
      HostTextRun& r = view.runs[i];
      if (!HostRunFrame(text, i, &frame, &back)) {
        r.writtenFrame.reset();
        continue;
      }
      r.writtenFrame = frame;
      PlaceRunInFrame(r, frame, back);
    }
    return view;
  }
  if (!HostReadFrame(text, &frame, &back)) return text;
  HostPDEObj& view = framed_.emplace_back(text);
  HostSetExactMatrix(view, frame);
  view.layout.reset();
  for (HostTextRun& r : view.runs) PlaceRunInFrame(r, frame, back);
  return view;
}

void Writer::Generate(HostPDEObj& e) {
  lastSource_ = nullptr;
  Break();
  std::string& ops = out;
  switch (e.type) {
    case kPDEPlace: {
      HostWriteName(ops, e.tag == ASAtomNull ? "Tag" : AtomText(e.tag));
      ops += ' ';
      if (e.cos.isDictionary() && e.inlineDict) ops += HostObjectText(Import(e.cos)) + " DP\n";
      else if (e.cos.isDictionary()) HostWriteName(ops, Name("/Properties", "MC", e.cos, e.resourceName)), ops += " DP\n";
      else ops += "MP\n";
      return;
    }
    case kPDEPS:
      // A PostScript XObject is drawn by its name, under its state, as any
      // other XObject; an inline PostScript operator is kept as read.
      if (e.cos.isStream()) break;
      ops += e.raw + "\n";
      return;
    case kPDEUnknown:
      // Kept as read: an operator the host does not interpret may depend on
      // its place (d0 and d1 come first in a glyph description).
      ops += e.raw + "\n";
      return;
    default:
      break;
  }
  if (!(e.type == kPDEText && w_.inText && (ReadInText(e) || goesOn_))) EndTextObject(w_, ops);
  if (e.type == kPDEText) {
    if (e.runs.empty()) return;
    const HostPDEObj& text = InReadFrame(e);
    BeginAsRead(text, ops);
    Runs(w_, text, false, ops);
    return;
  }
  HostDrawState need = Needs(e);
  while (!Compatible(*w_.current, need)) {
    if (w_.Depth() == 0) throw NeedFresh{};
    Pop(w_, ops);
  }
  bool wrapped = !SameFrame(*w_.current, need);
  if (wrapped) Push(w_, ops);
  SetState(w_, need, kFrame | kGraphics, ops);
  switch (e.type) {
    case kPDEPath: {
      PathData(e, ops);
      ASUns32 op = e.paintOp;
      ops += (op & kPDEStroke) ? ((op & kPDEEoFill) ? "B*\n" : (op & kPDEFill) ? "B\n" : "S\n")
                               : ((op & kPDEEoFill) ? "f*\n" : (op & kPDEFill) ? "f\n" : "n\n");
      break;
    }
    case kPDEImage: {
      HostPDEObj& img = e;
      if (img.hostMade && img.cos.isStream()) {
        // An image the host made: its stream moves from the host's own
        // document into the target, and is new there.
        if (img.cos.getOwningQPDF() != &target_ && Host::Running()->Documents().IsScratch(img.cosDoc)) {
          img.cos = Import(img.cos);
          img.cosDoc = doc_.Id();
        }
        if (img.cos.getOwningQPDF() == &target_) doc_.MarkChanged(img.cos.getObjGen());
      }
      if (img.image.flags & kPDEImageIsXObject || img.cos.isStream()) {
        HostWriteName(ops, Name("/XObject", "Im", img.cos, img.resourceName));
        ops += " Do\n";
        break;
      }
      ops += "BI\n";
      for (auto& [k, v] : img.cos.ditems()) {
        HostWriteName(ops, HostInlineImageShortKey(k.substr(1)));
        ops += ' ';
        HostPDEObj* cs = E_.Find(img.colorSpace);
        if (k == "/ColorSpace" && cs && (!img.resourceName.empty() || HoldsIndirect(cs->cos))) {
          // A space a content stream cannot hold goes to the resources.
          HostWriteName(ops, Name("/ColorSpace", "CS", cs->cos, img.resourceName));
        } else {
          HostWriteObjectText(ops, Import(v));
        }
        ops += '\n';
      }
      ops += "ID ";
      ops += img.inlineData;
      ops += "\nEI\n";
      break;
    }
    case kPDEForm:
      HostWriteName(ops, Name("/XObject", "Fm", e.cos, e.resourceName));
      ops += " Do\n";
      break;
    case kPDEXObject:
    case kPDEPS:
      HostWriteName(ops, Name("/XObject", "X", e.cos, e.resourceName));
      ops += " Do\n";
      break;
    case kPDEShading:
      if (!e.cos.isNull()) HostWriteName(ops, Name("/Shading", "Sh", e.cos, e.resourceName)), ops += " sh\n";
      break;
    default:
      break;
  }
  if (wrapped) Pop(w_, ops);
}

void Writer::Element(PDEId id) {
  const bool goesOn = goesOn_;
  goesOn_ = false;
  HostPDEObj* p = E_.Find(id);
  if (!p) return;
  HostPDEObj& e = *p;
  if (e.type == kPDEContainer) {
    const bool inText = w_.inText && ContinuesText(e);
    if (!(Unchanged(e) && Opening(e.span))) {
      lastSource_ = nullptr;
      Break();
      if (!inText) EndTextObject(w_, out);
      HostWriteName(out, e.tag == ASAtomNull ? "Tag" : AtomText(e.tag));
      out += ' ';
      if (e.cos.isDictionary() && e.inlineDict) out += HostObjectText(Import(e.cos)) + " BDC\n";
      else if (e.cos.isDictionary()) HostWriteName(out, Name("/Properties", "MC", e.cos, e.resourceName)), out += " BDC\n";
      else out += "BMC\n";
    }
    const bool replacesText = e.cos.isDictionary() && e.cos.hasKey("/ActualText");
    Content(e.content, kMarked, w_.Depth(), inText && w_.inText, replacesText);
    return;
  }
  if (e.type == kPDEGroup) {
    Content(e.content, kGroup);
    return;
  }
  if (Unchanged(e) && Verbatim(e.span)) return;
  goesOn_ = goesOn && e.type == kPDEText;
  Generate(e);
}

bool Writer::GoesOn(size_t at, const std::vector<PDEId>& elems) {
  // A text written from its state, with no run that clips.
  auto text = [&](size_t k) -> const HostPDEObj* {
    const HostPDEObj* e = k < elems.size() ? E_.Find(elems[k]) : nullptr;
    if (!e || e->type != kPDEText || e->runs.empty() || ReadInText(*e) || Unchanged(*e)) return nullptr;
    for (const HostTextRun& r : e->runs)
      if (r.tstate.renderMode >= 4) return nullptr;
    return e;
  };
  const HostPDEObj* now = text(at);
  const HostPDEObj* next = text(at + 1);
  if (!now || !next) return false;
  auto same = [](const HostSpan& a, const HostSpan& b) { return a.source == b.source && a.begin == b.begin; };
  if (now->span.source && next->span.source) return same(now->span, next->span);
  // Text made since (the new text of a line taken out) goes on in the text
  // object of the read text beside it, unless it lies between the parts
  // of two others.
  const HostPDEObj* read = now->span.source ? now : next->span.source ? next : nullptr;
  const HostPDEObj* far = nullptr;
  if (read == now) {
    for (size_t k = at + 1; !far && text(k); ++k)
      if (text(k)->span.source) far = text(k);
  } else {
    for (size_t k = at + 1; !far && k-- > 0 && text(k);)
      if (text(k)->span.source) far = text(k);
    if (!read) {
      for (size_t k = at + 1; !read && text(k); ++k)
        if (text(k)->span.source) read = text(k);
      if (!read || !far) return false;
    }
  }
  return !far || same(far->span, read->span);
}

bool Writer::OnlyCloses(const HostSpan& span) {
  std::string bytes = span.source->bytes.substr(span.begin, span.end - span.begin);
  HostContentLexer lexer(bytes, nullptr);
  HostContentLexer::Token t;
  for (lexer.Next(t); t.kind != HostContentLexer::kEnd; lexer.Next(t))
    if (t.kind != HostContentLexer::kKeyword || (t.text != "Q" && t.text != "EMC")) return false;
  return true;
}

bool Writer::ContinuesText(const HostPDEObj& container) {
  const HostPDEObj* inner = ReadInText(container) ? E_.Find(container.content) : nullptr;
  if (!inner || inner->elems.empty() || !w_.current) return false;
  for (PDEId id : inner->elems) {
    const HostPDEObj* e = E_.Find(id);
    if (!e || e->type != kPDEText || !ReadInText(*e) || e->runs.empty()) return false;
    for (const HostTextRun& r : e->runs)
      if (!SameFrame(*w_.current, Needs(*e, r))) return false;
  }
  return true;
}

bool Writer::EndsInTextFrame(const HostPDEObj& content, HostMatrix* frame) {
  const HostPDEObj* last = content.elems.empty() ? nullptr : E_.Find(content.elems.back());
  const HostDrawState* end = content.span.source ? content.span.after.current.get() : nullptr;
  if (!last || !end || last->type != kPDEText || last->runs.empty() || !last->runs.back().paint ||
      last->runs.back().paint->ctm != end->ctm)
    return false;
  *frame = Needs(*last, last->runs.back()).ctm;
  return true;
}

void Writer::Content(PDEId id, int closing, int openDepth, bool inText, bool replacesText) {
  HostPDEObj* c = E_.Find(id);
  if (!c || depth_ > 64) return;
  ++depth_;
  std::vector<PDEId> elems = c->elems;
  for (size_t i = 0; i < elems.size(); ++i) {
    const HostPDEObj* next = i + 1 < elems.size() ? E_.Find(elems[i + 1]) : nullptr;
    nextKnown_ = next || closing != kTop;
    nextClip_ = next && next->type != kPDEContainer && next->type != kPDEGroup ? next->clip : 0;
    nextInText_ = next ? ReadInText(*next) : closing == kMarked && inText;
    nextGoesOn_ = next && GoesOn(i, elems);
    Element(elems[i]);
  }
  if (closing != kGroup) {
    // What follows the last element, as read when it draws anything or
    // follows on directly from what was written as read.
    HostPDEObj* again = E_.Find(id);
    bool asRead = false;
    if (!fresh_ && again && again->span.source) {
      const HostSpan& t = again->span;
      // Bytes that only close what is open (Q, EMC) draw nothing either: an
      // emptied container is closed as it is, with no state of what it held
      // set inside it.
      bool blank = std::all_of(t.source->bytes.begin() + t.begin, t.source->bytes.begin() + t.end,
                               [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) || ch == 0; }) ||
                   OnlyCloses(t);
      bool follows = t.source.get() == lastSource_ && t.begin == lastEnd_;
      asRead = (follows || !blank) && Verbatim(t);
    }
    if (!asRead) {
      lastSource_ = nullptr;
      Break();
      // Marked content opened in a text object closes in it.
      if (!(closing == kMarked && inText && w_.inText && w_.Depth() == openDepth)) EndTextObject(w_, out);
      // What was saved inside is restored first, so that the container
      // and the saved states nest.
      while (w_.Depth() > openDepth) Pop(w_, out);
      // Readers place the replacement text of a span by the matrix in force
      // at its EMC: where the file closed the span in the frame of its last
      // text (pdfTeX's logos, a matrix set before the text and left after
      // it), restoring the state saved for that text would move the
      // replacement text elsewhere, or off the page.
      HostMatrix shownIn, inverse;
      if (closing == kMarked && replacesText && again && EndsInTextFrame(*again, &shownIn) &&
          w_.current->ctm != shownIn && w_.current->ctm.Invert(&inverse))
        SetMatrix(w_, shownIn, out);
      if (closing == kMarked) out += "EMC\n";
    }
  }
  --depth_;
}
// Whether written content is the content as read, but for the line breaks
// the writer puts between what it copies (a newline before whitespace of
// the bytes read, or at the end): such a break splits no token, so both use
// the same names.
bool WrittenAsRead(const std::string& written, const std::string& read) {
  size_t i = 0, j = 0;
  while (i < written.size()) {
    if (j < read.size() && written[i] == read[j]) {
      ++i, ++j;
    } else if (written[i] == '\n' && (j == read.size() || std::isspace(static_cast<unsigned char>(read[j])))) {
      ++i;
    } else {
      return false;
    }
  }
  return j == read.size();
}

// Names of the content's resources that its operators used where it was read
// and use no more (an image replaced by its tagged copy, a form written anew,
// a graphics state changed) leave with what used them, as do names an
// earlier write added that nothing uses now; names the content never used
// where it was read stay, and so do the default colour spaces, which device
// colours use without naming them.
void DropUnusedNames(QPDFObjectHandle res, const std::string& written, const HostSource* home) {
  using Used = std::set<std::pair<std::string, std::string>>;
  auto collect = [](const std::string& bytes, Used& into) {
    ForEachResourceName(bytes, [&](const char* category, const std::string& name) {
      into.emplace(category, name);
      return true;
    });
  };
  QPDFObjectHandle read = home ? home->resources : QPDFObjectHandle::newNull();
  const char* const categories[] = {"/ExtGState", "/ColorSpace", "/Pattern", "/Font", "/XObject", "/Shading", "/Properties"};
  const bool asRead = home && WrittenAsRead(written, home->bytes);
  if (asRead) {
    // Content written as it was read uses what it used: of the names it was
    // read with, none goes; only a name added since may.
    bool added = false;
    for (const char* category : categories) {
      QPDFObjectHandle cat = res.getKey(category);
      if (!cat.isDictionary()) continue;
      QPDFObjectHandle readCat = read.isDictionary() ? read.getKey(category) : QPDFObjectHandle::newNull();
      for (const std::string& key : cat.getKeys()) added = added || !readCat.isDictionary() || !readCat.hasKey(key);
    }
    if (!added) return;
  }
  Used now, then;
  collect(written, now);
  if (asRead) then = now;
  else if (home) collect(home->bytes, then);
  for (const char* category : categories) {
    QPDFObjectHandle cat = res.getKey(category);
    if (!cat.isDictionary()) continue;
    QPDFObjectHandle readCat = read.isDictionary() ? read.getKey(category) : QPDFObjectHandle::newNull();
    bool dropped = false;
    for (const std::string& key : cat.getKeys()) {
      const std::string name = key.substr(1);
      if (now.count({category, name})) continue;
      if (std::string(category) == "/ColorSpace" && name.rfind("Default", 0) == 0) continue;
      if (readCat.isDictionary() && readCat.hasKey(key) && !then.count({category, name})) continue;
      cat.removeKey(key);
      dropped = true;
    }
    if (dropped && cat.getKeys().empty()) res.removeKey(category);
  }
}
}  // namespace

HostWrittenContent HostWriteContent(PDEId content, HostCosDoc& target) {
  HostElements& E = HostElements::Of();
  HostPDEObj& c = E.Get(content);
  auto start = [&] {
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    if (c.cosDoc == target.Id() && c.resources.isDictionary()) {
      for (auto& [k, v] : c.resources.ditems()) d.replaceKey(k, v.isDictionary() && !v.isIndirect() ? v.shallowCopy() : v);
      // Categories held indirectly are copied so that new names do not change
      // other holders of the same dictionary.
      for (auto& [k, v] : d.ditems())
        if (v.isDictionary() && v.isIndirect()) d.replaceKey(k, v.shallowCopy());
    }
    return d;
  };
  // Names of the content's own source mean in the output what they meant
  // where they were read: its resources start the dictionary.
  const HostSource* home = c.cosDoc == target.Id() && c.span.source ? c.span.source.get() : nullptr;
  HostWrittenContent result;
  try {
    Writer w(target, start(), home, false);
    w.Content(content, Writer::kTop);
    result.bytes = std::move(w.out);
    result.resources = w.Resources();
  } catch (const NeedFresh&) {
    Writer w(target, start(), home, true);
    w.Content(content, Writer::kTop);
    result.bytes = std::move(w.out);
    result.resources = w.Resources();
  }
  DropUnusedNames(result.resources, result.bytes, home);
  return result;
}
