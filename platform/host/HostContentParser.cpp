#include "platform/host/HostContentParser.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

#include "platform/host/Host.h"
#include "platform/host/HostContentLexer.h"
#include "platform/host/HostContentText.h"
#include "platform/host/HostCosFilters.h"
#include "platform/host/HostDocuments.h"
#include "platform/host/HostErrorText.h"
#include "platform/host/HostFontEncodings.h"
#include "platform/host/HostInlineImage.h"
#include "platform/host/HostKeptParses.h"

namespace {
// Deeper nesting of arrays and dictionaries than this is damage.
constexpr size_t kMaxNesting = 256;
constexpr int kMaxStateDepth = 4096;
// The most of one content the host reads: its element tree grows with its
// operators, and a content built to exhaust the memory (a few megabytes of
// Flate data can hold tens of millions of operators) is not read at all.
constexpr unsigned long kMostOperators = 10'000'000;
constexpr size_t kMostObjects = 250'000;

// Contents the host found too large to read (by their streams, see
// HostContentBytes): the error and its note; and the last content whose
// bytes HostContentBytes gave, which the parser marks when it gives up.
struct TooLargeContents {
  std::map<std::string, std::pair<ASInt32, std::string>> codes;
  // Their streams, kept so that no other stream takes their addresses.
  std::vector<QPDFObjectHandle> kept;
  std::vector<QPDFObjectHandle> lastStreams;
  std::string lastKey;
  size_t lastSize = 0;
  static TooLargeContents& Of() {
    static TooLargeContents kept;
    return kept;
  }
};

// Whether the content holds more operators than the host reads, told by
// its tokens alone. Only a content of more than two bytes an operator can
// (an operator and the white space that parts it from the next): there the
// count costs a pass of the lexer, where reading gives up only after
// building the elements of the most operators it reads. Inline image data
// is no tokens: a content with an inline image is left to the reading.
bool HoldsTooManyOperators(const std::string& bytes) {
  if (bytes.size() <= 2 * kMostOperators) return false;
  HostContentLexer lexer(bytes, nullptr);
  HostContentLexer::Token t;
  unsigned long operators = 0;
  for (lexer.Next(t); t.kind != HostContentLexer::kEnd; lexer.Next(t)) {
    if (t.kind != HostContentLexer::kKeyword) continue;
    const std::string_view word = t.text;
    if (word == "true" || word == "false" || word == "null") continue;
    if (word == "ID") return false;
    if (++operators > kMostOperators) return true;
  }
  return false;
}

ASAtom Atom(const std::string& text) { return Host::Running()->Atoms().FromString(text.c_str()); }

double NumOf(QPDFObjectHandle o) {
  if (!o.isNumber()) return 0;
  double v = o.getNumericValue();
  return std::isfinite(v) ? v : 0;
}

// An operand as read: a number, name, string, array, dictionary or keyword.
struct Operand {
  HostContentLexer::Kind kind = HostContentLexer::kEnd;
  double number = 0;
  bool integer = false;
  bool hex = false;
  std::string text;
  std::vector<Operand> items;  // an array; a dictionary's keys and values in turn
  bool dict = false;
  bool IsNumber() const { return kind == HostContentLexer::kNumber; }
  bool IsName() const { return kind == HostContentLexer::kName; }
  bool IsString() const { return kind == HostContentLexer::kString; }
  bool IsArray() const { return kind == HostContentLexer::kArrayOpen && !dict; }
  bool IsDict() const { return kind == HostContentLexer::kArrayOpen && dict; }
};

QPDFObjectHandle Cos(const Operand& o) {
  switch (o.kind) {
    case HostContentLexer::kNumber:
      return o.integer ? QPDFObjectHandle::newInteger(static_cast<long long>(o.number)) : QPDFObjectHandle::newReal(o.number, 6, true);
    case HostContentLexer::kName: return QPDFObjectHandle::newName("/" + o.text);
    case HostContentLexer::kString: return QPDFObjectHandle::newString(o.text);
    case HostContentLexer::kKeyword:
      if (o.text == "true" || o.text == "false") return QPDFObjectHandle::newBool(o.text == "true");
      return QPDFObjectHandle::newNull();
    case HostContentLexer::kArrayOpen: {
      if (!o.dict) {
        std::vector<QPDFObjectHandle> items;
        for (const Operand& i : o.items) items.push_back(Cos(i));
        return QPDFObjectHandle::newArray(items);
      }
      QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
      for (size_t i = 0; i + 1 < o.items.size(); i += 2)
        if (o.items[i].IsName()) d.replaceKey("/" + o.items[i].text, Cos(o.items[i + 1]));
      return d;
    }
    default: return QPDFObjectHandle::newNull();
  }
}

// The sample attributes an image XObject and an inline image share.
void ReadImageSampleAttributes(QPDFObjectHandle dict, PDEImageAttrs& image) {
  const auto integer = [&](const char* key) {
    QPDFObjectHandle v = dict.getKey(key);
    return v.isInteger() ? v.getIntValueAsInt() : 0;
  };
  image.width = integer("/Width");
  image.height = integer("/Height");
  image.bitsPerComponent = integer("/BitsPerComponent");
  if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue()) {
    image.flags |= kPDEImageIsMask;
    image.bitsPerComponent = 1;
  }
  QPDFObjectHandle decode = dict.getKey("/Decode");
  if (decode.isArray()) {
    image.flags |= kPDEImageHaveDecode;
    for (int i = 0; i < decode.getArrayNItems() && i < 8; ++i) image.decode[i] = HostFixed(NumOf(decode.getArrayItem(i)));
  }
}

class Parser {
 public:
  Parser(ASUns32 doc, QPDFObjectHandle resources, std::vector<std::string>* warnings)
      : E_(HostElements::Of()), doc_(doc), res_(resources), warnings_(warnings) {}
  ~Parser() {
    ClearTextObject();
    for (PDEId id : pool_) E_.Release(id);
  }

  PDEId Run(std::string bytes);
  // Whether the objects read share nothing that a copy of them could not
  // make anew: no dictionary the parse made of its own (an inline image's,
  // inline properties, a merged ExtGState), which a copy would share.
  bool Copiable() const { return !madeCos_; }

 private:
  // Lets go of what was read of a content past the host's bound and raises:
  // a part of it would be written back as the whole.
  [[noreturn]] void GiveUp();
  void Warn(const std::string& what) {
    if (warnings_ && warnings_->size() < 100) warnings_->push_back("content offset " + std::to_string(opBegin_) + ": " + what);
  }
  PDEId Pool(PDEId id) {
    pool_.push_back(id);
    return id;
  }
  QPDFObjectHandle Resource(const char* category, const std::string& name) {
    if (!res_.isDictionary()) return QPDFObjectHandle::newNull();
    QPDFObjectHandle cat = res_.getKey(category);
    return cat.isDictionary() ? cat.getKey("/" + name) : QPDFObjectHandle::newNull();
  }

  // The state, copied before a change once it is shared. A state changed
  // back to the one shared last (MetaPost sets every path's colours, width
  // and dashes anew, mostly to what they were) is that one again: the
  // elements of a figure share their states instead of holding a copy each.
  std::shared_ptr<const HostDrawState> Snapshot() {
    if (!curShared_ && lastShared_ && HostSameDrawExactly(*cur_, *lastShared_))
      cur_ = std::const_pointer_cast<HostDrawState>(lastShared_);
    curShared_ = true;
    lastShared_ = cur_;
    return cur_;
  }
  HostDrawState& Change() {
    if (curShared_) {
      cur_ = std::make_shared<HostDrawState>(*cur_);
      curShared_ = false;
    }
    return *cur_;
  }
  HostStreamState Stream() { return HostStreamState{saved_, Snapshot(), inText_, tm_, tlm_}; }
  // The graphics state record of the current state, kept while it holds.
  const PDEGraphicState& Record();
  // Closes the span of an element (or content) at `end`.
  void CloseSpan(HostSpan& span, uint32_t end, const HostStreamState& after) {
    span.source = source_;
    span.begin = spanBegin_;
    span.end = end;
    span.before = spanBefore_;
    span.after = after;
    spanBegin_ = end;
    spanBefore_ = after;
  }

  void Operator(const std::string& op);
  void Emit(PDEId id, bool painted);
  void FlushText();
  void EndText();
  // Keeps the runs of a text whose render mode `keep` accepts.
  void KeepRuns(PDEId text, bool (*keep)(int mode));
  // Lets go of the text elements of the text object just read.
  void ClearTextObject();
  static bool ClipOnly(int mode) { return mode == 7; }
  void PaintPath(ASUns32 paint, bool close);
  void AddClip(PDEId elem);
  void SetColorSpace(bool fill, const std::string& name);
  void SetDeviceColor(bool fill, const char* family, size_t n);
  void SetColorValues(bool fill);
  PDEId Space(const std::string& key, QPDFObjectHandle cs);
  void ExtGState(const std::string& name);
  PDEId Font(const std::string& key, QPDFObjectHandle font);
  void ShowText(const Operand& operand);
  void XObject(const std::string& name);
  void InlineImage();
  void BeginMarked(bool withProps);
  // Whether the marked content whose opening was just read belongs to the
  // glyphs shown inside it, as a mark of their runs: an ActualText span
  // that the text object closes before its end, holding text operators
  // only, and that no structure refers to (no MCID).
  bool MarksRuns(bool withProps);
  // Ends the innermost marked content at the EMC just read, or (at the end
  // of the content) where the last element ended.
  void EndMarked(bool atEmc);
  // The span just ended, where it marks one run alone: its font's codes.
  void RememberSpannedCodes();
  void Place(bool withProps);
  void KeepUnknown(ASInt32 type, const std::string& raw);
  HostMatrix MatrixOperand(size_t at) const {
    return HostMatrix{N(at), N(at + 1), N(at + 2), N(at + 3), N(at + 4), N(at + 5)};
  }
  double N(size_t i) const { return i < ops_.size() && ops_[i].IsNumber() ? ops_[i].number : 0; }
  PDEId Content() const { return contents_.back(); }
  void Segment(ASInt32 op, size_t count) {
    path_.push_back(op);
    exact_.push_back(op);
    for (size_t i = count; i > 0; --i) {
      double v = N(ops_.size() - i);
      path_.push_back(HostFixed(v));
      exact_.push_back(v);
    }
  }

  HostElements& E_;
  ASUns32 doc_;
  QPDFObjectHandle res_;
  std::vector<std::string>* warnings_;
  std::shared_ptr<HostSource> source_;
  std::unique_ptr<HostContentLexer> lexer_;
  std::vector<PDEId> pool_;
  // The state: the current one (copied on write), those q saved, the text
  // object.
  std::shared_ptr<HostDrawState> cur_;
  bool curShared_ = false;
  std::shared_ptr<const HostDrawState> lastShared_;
  std::shared_ptr<const HostStateLevel> saved_;
  bool inText_ = false;
  HostMatrix tm_, tlm_;
  bool placedByTm_ = false;  // the text position as the file set it last: Tm, else a move
  std::shared_ptr<const HostDrawState> recordOf_;
  PDEGraphicState record_;
  // Where the next element's operators begin and the state there; where the
  // current operator's operands begin and where it ends.
  uint32_t spanBegin_ = 0;
  HostStreamState spanBefore_;
  uint32_t opBegin_ = 0, opEnd_ = 0;
  std::vector<PDEId> contents_;  // the content elements go to; containers push theirs
  std::vector<Operand> ops_;
  std::vector<ASInt32> path_;
  std::vector<double> exact_;  // the same data in doubles
  int pendingClip_ = 0;        // 1 W, 2 W*
  // The text element being read, where its last operator ends and the state
  // there; the text elements of the text object, whose clipping runs clip
  // after it (each held here, all runs as read).
  PDEId text_ = 0;
  uint32_t textEnd_ = 0;
  HostStreamState textAfter_;
  std::vector<PDEId> textObject_;
  bool lastShown_ = false;  // the last text operator showed text
  // The span the runs shown now belong to (MarksRuns).
  std::shared_ptr<const HostRunMark> mark_;
  HostStreamState textBegun_;  // the state at the BT of the text object read now
  std::map<std::string, PDEId> fonts_, spaces_, extGStates_, patterns_;
  bool stopped_ = false;  // what follows cannot be read
  bool madeCos_ = false;  // see Copiable
  // The element whose span the Q operators right after it join while they
  // restore states saved within it, and the depth its span started at.
  PDEId extend_ = 0;
  int extendDepth_ = 0;
};

const PDEGraphicState& Parser::Record() {
  if (recordOf_ != cur_) {
    HostRecordOf(*cur_, &record_);
    recordOf_ = Snapshot();
  }
  return record_;
}

PDEId Parser::Run(std::string bytes) {
  source_ = std::make_shared<HostSource>();
  source_->bytes = std::move(bytes);
  source_->resources = res_;
  source_->cosDoc = doc_;
  lexer_ = std::make_unique<HostContentLexer>(source_->bytes, warnings_);
  PDEId content = E_.New(kPDEContent, doc_);
  E_.Get(content).resources = res_;
  contents_.push_back(content);
  if (HoldsTooManyOperators(source_->bytes)) GiveUp();
  cur_ = std::make_shared<HostDrawState>();
  PDEGraphicState def = E_.DefaultGState();
  cur_->intent = def.renderIntent;
  spanBefore_ = Stream();

  // Operands gather in ops_; arrays and dictionaries nest on `open`.
  std::vector<Operand> open;
  HostContentLexer::Token t;
  bool haveBegin = false;
  const size_t liveAtStart = E_.LiveCount();
  unsigned long operators = 0;
  auto push = [&](Operand&& o) {
    if (open.empty()) ops_.push_back(std::move(o));
    else open.back().items.push_back(std::move(o));
  };
  while (!stopped_) {
    lexer_->Next(t);
    if (t.kind == HostContentLexer::kEnd) break;
    if (!haveBegin) {
      opBegin_ = static_cast<uint32_t>(t.begin);
      haveBegin = true;
    }
    switch (t.kind) {
      case HostContentLexer::kArrayOpen:
      case HostContentLexer::kDictOpen:
        if (open.size() >= kMaxNesting) {
          Warn("content nested too deeply");
          open.clear();
          ops_.clear();
          break;
        }
        open.emplace_back();
        open.back().kind = HostContentLexer::kArrayOpen;
        open.back().dict = t.kind == HostContentLexer::kDictOpen;
        break;
      case HostContentLexer::kArrayClose:
      case HostContentLexer::kDictClose: {
        bool dict = t.kind == HostContentLexer::kDictClose;
        if (open.empty() || open.back().dict != dict) {
          Warn(std::string("unbalanced ") + (dict ? "dictionary" : "array") + " in content");
          // A close with nothing open (the end of a dictionary whose
          // inside was taken for an operator) is kept where it stands:
          // without it, what a reader reads after it would go into the
          // dictionary still open in the bytes kept before it.
          if (open.empty() && ops_.empty()) {
            opEnd_ = static_cast<uint32_t>(t.end);
            KeepUnknown(kPDEUnknown, source_->bytes.substr(t.begin, t.end - t.begin));
            haveBegin = false;
          }
          break;
        }
        Operand o = std::move(open.back());
        open.pop_back();
        push(std::move(o));
        break;
      }
      case HostContentLexer::kNumber: {
        Operand o;
        o.kind = t.kind;
        o.number = t.number;
        o.integer = t.integer;
        push(std::move(o));
        break;
      }
      case HostContentLexer::kName:
      case HostContentLexer::kString: {
        Operand o;
        o.kind = t.kind;
        o.hex = t.hex;
        o.text = std::move(t.text);
        push(std::move(o));
        break;
      }
      case HostContentLexer::kKeyword: {
        if (t.text == "true" || t.text == "false" || t.text == "null") {
          Operand o;
          o.kind = t.kind;
          o.text = std::move(t.text);
          push(std::move(o));
          break;
        }
        if (!open.empty()) {
          // An unclosed array or dictionary: its items count as operands.
          Warn("operator inside an array or dictionary: " + t.text);
          for (Operand& l : open)
            for (Operand& i : l.items) ops_.push_back(std::move(i));
          open.clear();
        }
        opEnd_ = static_cast<uint32_t>(t.end);
        if (++operators > kMostOperators || E_.LiveCount() > liveAtStart + kMostObjects) GiveUp();
        try {
          Operator(t.text);
        } catch (const HostError&) {
          throw;
        } catch (const std::exception& e) {
          Warn(t.text + ": " + e.what());
        }
        ops_.clear();
        haveBegin = false;
        break;
      }
      case HostContentLexer::kBad:
        Warn("a byte that starts no token: " + source_->bytes.substr(t.begin, t.end - t.begin));
        break;
      default:
        break;
    }
  }
  opBegin_ = static_cast<uint32_t>(source_->bytes.size());
  if (!path_.empty() && !pendingClip_) Warn("path without painting operator at the end of content");
  FlushText();
  while (contents_.size() > 1) EndMarked(false);
  HostPDEObj& c = E_.Get(content);
  CloseSpan(c.span, static_cast<uint32_t>(source_->bytes.size()), Stream());
  c.keeps.swap(pool_);
  return content;
}

void Parser::GiveUp() {
  if (text_) E_.Release(text_);
  text_ = 0;
  ClearTextObject();
  E_.Release(contents_.front());
  contents_.clear();
  HostCosDoc* cos = Host::Running()->Documents().FindCos(doc_);
  const std::string what = (cos ? cos->Qpdf().getFilename() + ": " : std::string()) + "a content holds more than " +
                           std::to_string(kMostOperators) + " operators or " + std::to_string(kMostObjects) +
                           " elements, the most the host reads of one content";
  HostNoteError(what);
  // The content these bytes came from is refused at once from now on.
  TooLargeContents& tooLargeContents = TooLargeContents::Of();
  if (!tooLargeContents.lastKey.empty() && tooLargeContents.lastSize == source_->bytes.size()) {
    tooLargeContents.codes[tooLargeContents.lastKey] = {kErrPDContentTooLarge, what};
    tooLargeContents.kept.insert(tooLargeContents.kept.end(), tooLargeContents.lastStreams.begin(),
                                 tooLargeContents.lastStreams.end());
  }
  // The user learns it once per file, however often the content is asked for.
  static std::set<std::string> told;
  if (told.insert(what).second) std::fprintf(stderr, "host: %s; it is not read\n", what.c_str());
  HostExceptions::Raise(kErrPDContentTooLarge);
}

void Parser::Emit(PDEId id, bool painted) {
  HostPDEObj& elem = E_.Get(id);
  std::shared_ptr<const HostDrawState> state = Snapshot();
  HostSetExactMatrix(elem, state->ctm);
  if (painted) {
    E_.SetGState(elem, Record());
    elem.paint = state;
  }
  elem.clip = state->clip;
  E_.Acquire(elem.clip);
  CloseSpan(elem.span, opEnd_, Stream());
  E_.Get(Content()).elems.push_back(id);
  extend_ = id;
  extendDepth_ = elem.span.before.Depth();
}

void Parser::KeepRuns(PDEId text, bool (*keep)(int mode)) {
  HostPDEObj& t = E_.Get(text);
  bool dropped = false;
  for (size_t r = 0; r < t.runs.size();) {
    HostTextRun& run = t.runs[r];
    if (keep(run.tstate.renderMode)) {
      // A run shown right after one that left is placed by its own matrix.
      if (dropped) run.follows = false;
      dropped = false;
      ++r;
      continue;
    }
    E_.Release(run.font);
    E_.ReleaseGState(run.gstate);
    t.runs.erase(t.runs.begin() + static_cast<std::ptrdiff_t>(r));
    dropped = true;
  }
}

void Parser::ClearTextObject() {
  for (PDEId id : textObject_) E_.Release(id);
  textObject_.clear();
}

void Parser::FlushText() {
  if (!text_) return;
  PDEId t = text_;
  text_ = 0;
  if (E_.Get(t).runs.empty()) {
    E_.Release(t);
    return;
  }
  // The text as shown sets the clip at the end of its text object. Runs
  // that only clip (mode 7) paint nothing and cannot be seen: they are that
  // clip and no element of the content.
  textObject_.push_back(t);
  const std::vector<HostTextRun>& all = E_.Get(t).runs;
  const bool clipOnly = std::any_of(all.begin(), all.end(), [](const HostTextRun& r) { return ClipOnly(r.tstate.renderMode); });
  PDEId shown = t;
  if (!clipOnly) {
    E_.Acquire(t);
  } else if (std::all_of(all.begin(), all.end(), [](const HostTextRun& r) { return ClipOnly(r.tstate.renderMode); })) {
    return;  // its operators go with the next element's, as state it sets
  } else {
    shown = E_.Copy(t, true);
    KeepRuns(shown, [](int mode) { return !ClipOnly(mode); });
  }
  HostPDEObj& obj = E_.Get(shown);
  // The text paints with its runs' states; its own is the first run's.
  const HostTextRun& first = obj.runs.front();
  HostSetExactMatrix(obj, first.paint->ctm);
  E_.SetGState(obj, first.gstate);
  obj.paint = first.paint;
  obj.clip = first.paint->clip;
  E_.Acquire(obj.clip);
  CloseSpan(obj.span, textEnd_, textAfter_);
  E_.Get(Content()).elems.push_back(shown);
  extend_ = textEnd_ == opEnd_ ? shown : 0;
  extendDepth_ = obj.span.before.Depth();
}

void Parser::EndText() {
  inText_ = false;
  mark_.reset();
  // The text object's clipping runs (modes 4 to 7) clip what follows from
  // its end on, each text element's with its own matrix.
  std::vector<PDEId> all = textObject_;
  if (text_ && !E_.Get(text_).runs.empty()) all.push_back(text_);
  for (PDEId id : all) {
    const HostPDEObj& t = E_.Get(id);
    if (std::none_of(t.runs.begin(), t.runs.end(), [](const HostTextRun& r) { return r.tstate.renderMode >= 4; }))
      continue;
    PDEId copy = E_.Copy(id, false);
    KeepRuns(copy, [](int mode) { return mode >= 4; });
    HostPDEObj& c = E_.Get(copy);
    HostSetExactMatrix(c, c.runs.front().paint->ctm);
    c.span = HostSpan{};
    c.layout.reset();
    AddClip(copy);
  }
  // A text element ends with ET, the state after it in force.
  if (text_) {
    textEnd_ = opEnd_;
    textAfter_ = Stream();
  }
  FlushText();
  ClearTextObject();
}

void Parser::AddClip(PDEId elem) {
  // A new clip: the elements of the one in force, then this one.
  PDEId clip = Pool(E_.New(kPDEClip, doc_));
  if (HostPDEObj* old = E_.Find(cur_->clip)) {
    for (PDEId e : old->elems) {
      E_.Acquire(e);
      E_.Get(clip).elems.push_back(e);
    }
  }
  E_.Get(clip).elems.push_back(elem);
  Change().clip = clip;
}

void Parser::PaintPath(ASUns32 paint, bool close) {
  if (close) {
    path_.push_back(kPDEClosePath);
    exact_.push_back(kPDEClosePath);
  }
  if (paint && !path_.empty()) {
    FlushText();
    PDEId p = E_.New(kPDEPath, doc_);
    E_.Get(p).path = path_;
    E_.Get(p).exactPath = exact_;
    E_.Get(p).paintOp = paint;
    Emit(p, true);
  }
  if (pendingClip_ && !path_.empty()) {
    PDEId p = E_.New(kPDEPath, doc_);
    HostPDEObj& cp = E_.Get(p);
    cp.path = path_;
    cp.exactPath = exact_;
    cp.paintOp = pendingClip_ == 2 ? kPDEEoFill : kPDEFill;
    HostSetExactMatrix(cp, cur_->ctm);
    AddClip(p);
  }
  pendingClip_ = 0;
  path_.clear();
  exact_.clear();
}

PDEId Parser::Space(const std::string& key, QPDFObjectHandle cs) {
  auto it = spaces_.find(key);
  if (it != spaces_.end()) return it->second;
  PDEId id = 0;
  try {
    id = Pool(E_.ColorSpaceFromCos(doc_, cs));
  } catch (const HostError&) {
    Warn("unknown colour space " + key);
    return 0;
  }
  spaces_[key] = id;
  return id;
}

void Parser::SetColorSpace(bool fill, const std::string& name) {
  QPDFObjectHandle named = Resource("/ColorSpace", name);
  PDEId id = Space(name, named.isNull() ? QPDFObjectHandle::newName("/" + name) : named);
  if (!id) return;
  if (!named.isNull()) E_.Get(id).resourceName = name;
  HostPDEObj& cs = E_.Get(id);
  HostDrawState& s = Change();
  HostPaint& p = fill ? s.fill : s.stroke;
  p = HostPaint{};
  p.space = id;
  std::string family = Host::Running()->Atoms().GetString(cs.family);
  HostInitialColor(cs.cos, family, cs.comps, &p);
  if (family == "DeviceN") {
    PDEId dn = Pool(E_.New(kPDEDeviceNColors, doc_));
    for (int i = 0; i < p.count; ++i) E_.Get(dn).values.push_back(HostFixed(p.values[i]));
    p.colors = dn;
  }
  s.setFlags |= fill ? 0x3 : 0xC;
}

void Parser::SetDeviceColor(bool fill, const char* family, size_t n) {
  PDEId id = Space(family, QPDFObjectHandle::newName(std::string("/") + family));
  if (!id) return;
  HostDrawState& s = Change();
  HostPaint& p = fill ? s.fill : s.stroke;
  p = HostPaint{};
  p.space = id;
  p.count = static_cast<int>(n);
  for (size_t i = 0; i < n; ++i) p.values[i] = N(ops_.size() - n + i);
  s.setFlags |= fill ? 0x3 : 0xC;
}

void Parser::SetColorValues(bool fill) {
  HostDrawState& s = Change();
  HostPaint& p = fill ? s.fill : s.stroke;
  size_t n = ops_.size();
  p.pattern = 0;
  if (n && ops_.back().IsName()) {
    const std::string& name = ops_.back().text;
    auto it = patterns_.find(name);
    if (it != patterns_.end()) {
      p.pattern = it->second;
    } else {
      PDEId id = Pool(E_.New(kPDEPattern, doc_));
      E_.Get(id).cos = Resource("/Pattern", name);
      E_.Get(id).resourceName = name;
      p.pattern = patterns_[name] = id;
    }
    --n;
  }
  p.count = static_cast<int>(std::min<size_t>(n, HostPaint::kMaxComponents));
  for (int i = 0; i < p.count; ++i) p.values[i] = N(static_cast<size_t>(i));
  p.colors = 0;
  if (HostPDEObj* cs = E_.Find(p.space); cs && cs->family == Atom("DeviceN") && p.count > 0) {
    PDEId dn = Pool(E_.New(kPDEDeviceNColors, doc_));
    for (int i = 0; i < p.count; ++i) E_.Get(dn).values.push_back(HostFixed(p.values[i]));
    p.colors = dn;
  }
  s.setFlags |= fill ? 0x3 : 0xC;
}

PDEId Parser::Font(const std::string& key, QPDFObjectHandle f) {
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  PDEId id = Pool(E_.FontFromCos(doc_, f));
  // Glyph procedures name the font's resources, else the content's.
  QPDFObjectHandle own = f.isDictionary() ? f.getKey("/Resources") : QPDFObjectHandle();
  E_.Get(id).resources = own.isDictionary() ? own : res_;
  fonts_[key] = id;
  return id;
}

void Parser::ExtGState(const std::string& name) {
  PDEId id;
  auto it = extGStates_.find(name);
  if (it != extGStates_.end()) {
    id = it->second;
  } else {
    id = Pool(E_.New(kPDEExtGState, doc_));
    E_.Get(id).cos = Resource("/ExtGState", name);
    E_.Get(id).resourceName = name;
    extGStates_[name] = id;
  }
  QPDFObjectHandle dict = E_.Get(id).cos;
  HostDrawState& s = Change();
  // A soft mask lies in the coordinate system in force where it was set: an
  // ExtGState set later in another one without a mask of its own keeps it
  // there.
  bool keepsMask = false;
  if (HostPDEObj* before = E_.Find(s.extGState); before && before->id != id && before->cos.isDictionary() &&
      dict.isDictionary()) {
    keepsMask = before->cos.hasKey("/SMask") && !dict.hasKey("/SMask");
    // One ExtGState per record: a second one in the same state merges into
    // the first, so what either set still holds when written back.
    QPDFObjectHandle merged = QPDFObjectHandle::newDictionary();
    madeCos_ = true;
    for (auto& [k, v] : before->cos.ditems()) merged.replaceKey(k, v);
    for (auto& [k, v] : dict.ditems()) merged.replaceKey(k, v);
    id = Pool(E_.New(kPDEExtGState, doc_));
    E_.Get(id).cos = merged;
  }
  s.extGState = id;
  if (!keepsMask) s.extMatrix = s.ctm;
  s.setFlags |= kPDEExtGStateWasSet;
  // The parameters it sets are the state's from now on; a font it names is
  // the text's font.
  PDEId font = 0;
  QPDFObjectHandle f = dict.isDictionary() ? dict.getKey("/Font") : QPDFObjectHandle();
  if (f.isArray() && f.getArrayNItems() == 2 && f.getArrayItem(0).isDictionary())
    font = Font("\x01gs:" + name, f.getArrayItem(0));
  HostApplyExtGState(s, dict, font);
}

void Parser::ShowText(const Operand& operand) {
  if (!inText_) Warn("text shown outside a text object");
  std::shared_ptr<const HostDrawState> state = Snapshot();
  // A run under another matrix or clip than the text's starts a text
  // element of its own, so that each run keeps its own.
  if (text_) {
    const HostPDEObj& t = E_.Get(text_);
    if (!t.runs.empty() && (t.runs.front().paint->ctm != state->ctm || t.runs.front().paint->clip != state->clip))
      FlushText();
  }
  if (!text_) {
    text_ = E_.New(kPDEText, doc_);
    E_.Get(text_).textBegun.Set() = textBegun_;
  }
  HostTextRun run;
  run.font = state->font;
  E_.Acquire(run.font);
  run.gstate = Record();
  E_.AcquireGState(run.gstate);
  HostTextRecordOf(*state, &run.tstate);
  run.paint = state;
  run.readMatrix = tm_;
  run.placedByMove = !placedByTm_;
  run.textMatrix = tm_.Fixed();
  run.parsedMatrix = run.textMatrix;
  run.strokeMatrix = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  run.follows = lastShown_;
  run.mark = mark_;
  double advance = 0;  // text space, before horizontal scaling
  HostPDEObj* font = E_.Find(state->font);
  const HostFontMetrics* m = font && font->metrics ? font->metrics.get() : nullptr;
  const bool vertical = m && m->vertical;  // the pen moves down by w1y
  auto add = [&](const std::string& s) {
    size_t at = run.codes.size();
    run.codes += s;
    for (size_t i = at; i < run.codes.size();) {
      size_t len = m ? m->CharLength(run.codes, i) : 1;
      double w0 = !m ? 0 : vertical ? m->VerticalAt(run.codes, i).w1y * m->scale : m->Displacement(run.codes, i);
      advance += w0 * state->fontSize + state->charSpacing;
      if (len == 1 && run.codes[i] == ' ') advance += state->wordSpacing;
      i += len;
    }
  };
  if (operand.IsString()) {
    add(operand.text);
  } else if (operand.IsArray()) {
    for (const Operand& item : operand.items) {
      if (item.IsString()) {
        add(item.text);
      } else if (item.IsNumber()) {
        run.kerns.emplace_back(static_cast<ASInt32>(run.codes.size()), item.number);
        advance -= item.number / 1000.0 * state->fontSize;
      }
    }
  } else {
    E_.Release(run.font);
    E_.ReleaseGState(run.gstate);
    return;
  }
  tm_ = (vertical ? HostMatrix{1, 0, 0, 1, 0, advance} : HostMatrix{1, 0, 0, 1, advance * state->hScale / 100.0, 0}).Then(tm_);
  E_.Get(text_).runs.push_back(std::move(run));
  lastShown_ = true;
  textEnd_ = opEnd_;
  textAfter_ = Stream();
}

void Parser::KeepUnknown(ASInt32 type, const std::string& raw) {
  FlushText();
  PDEId id = E_.New(type, doc_);
  E_.Get(id).raw = raw;
  Emit(id, false);
}

void Parser::XObject(const std::string& name) {
  QPDFObjectHandle x = Resource("/XObject", name);
  if (!x.isStream()) {
    Warn("no XObject /" + name);
    // Kept, so that the name is not lost from the content.
    KeepUnknown(kPDEUnknown, source_->bytes.substr(opBegin_, opEnd_ - opBegin_));
    return;
  }
  FlushText();
  QPDFObjectHandle dict = x.getDict();
  std::string subtype = dict.getKey("/Subtype").isName() ? dict.getKey("/Subtype").getName() : "";
  ASInt32 type = subtype == "/Image" ? kPDEImage : subtype == "/Form" ? kPDEForm : subtype == "/PS" ? kPDEPS : kPDEXObject;
  PDEId id = E_.New(type, doc_);
  HostPDEObj& obj = E_.Get(id);
  obj.cos = x;
  obj.resourceName = name;
  if (type == kPDEImage) {
    obj.image.flags = kPDEImageIsXObject;
    ReadImageSampleAttributes(dict, obj.image);
    if (dict.getKey("/Intent").isName()) obj.image.intent = Atom(dict.getKey("/Intent").getName().substr(1));
    QPDFObjectHandle cs = dict.getKey("/ColorSpace");
    if (!cs.isNull()) {
      try {
        obj.colorSpace = E_.ColorSpaceFromCos(doc_, cs);
        if (E_.Get(obj.colorSpace).family == Atom("Indexed")) E_.Get(id).image.flags |= kPDEImageIsIndexed;
      } catch (const HostError&) {
        Warn("image with an unknown colour space");
      }
    }
  } else if (type == kPDEForm) {
    obj.resources = dict.getKey("/Resources").isDictionary() ? dict.getKey("/Resources") : res_;
  }
  Emit(id, true);
}

void Parser::InlineImage() {
  // The dictionary, keys and filter and colour space names spelled out.
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  madeCos_ = true;
  for (size_t i = 0; i + 1 < ops_.size(); i += 2) {
    if (!ops_[i].IsName()) continue;
    std::string key = HostInlineImageKey(ops_[i].text);
    dict.replaceKey("/" + key, HostInlineImageFullValue(key, Cos(ops_[i + 1])));
  }
  PDEImageAttrs attrs;
  ReadImageSampleAttributes(dict, attrs);
  QPDFObjectHandle cs = dict.getKey("/ColorSpace");
  std::string resourceName;
  if (cs.isName()) {
    QPDFObjectHandle named = Resource("/ColorSpace", cs.getName().substr(1));
    if (!named.isNull()) {
      resourceName = cs.getName().substr(1);
      cs = named;
    }
  }
  PDEId space = 0;
  if (!cs.isNull()) {
    try {
      space = E_.ColorSpaceFromCos(doc_, cs);
    } catch (const HostError&) {
      Warn("inline image with an unknown colour space");
    }
  }
  // Its data: as long as /L says, or as its samples when they are not
  // filtered, else up to "EI".
  size_t length = std::string::npos;
  QPDFObjectHandle l = dict.getKey("/Length");
  if (l.isInteger() && l.getIntValue() >= 0) {
    length = static_cast<size_t>(l.getIntValue());
  } else if (dict.getKey("/Filter").isNull() && attrs.width > 0 && attrs.height > 0) {
    int comps = (attrs.flags & kPDEImageIsMask) ? 1 : space ? std::max(1, E_.Get(space).comps) : 0;
    if (space && E_.Get(space).family == Atom("Indexed")) comps = 1;
    if (comps) {
      long long row = (static_cast<long long>(attrs.width) * comps * std::max(attrs.bitsPerComponent, 1) + 7) / 8;
      length = static_cast<size_t>(row * attrs.height);
    }
  }
  std::string data;
  if (!lexer_->InlineImageData(length, &data)) {
    Warn("inline image without end: the rest of the content is not read");
    E_.Release(space);
    stopped_ = true;
    return;
  }
  opEnd_ = static_cast<uint32_t>(lexer_->Position());
  FlushText();
  PDEId id = E_.New(kPDEImage, doc_);
  HostPDEObj& obj = E_.Get(id);
  obj.cos = dict;
  obj.inlineData = std::move(data);
  obj.image = attrs;
  obj.resourceName = resourceName;
  obj.colorSpace = space;
  if (space && E_.Get(space).family == Atom("Indexed")) obj.image.flags |= kPDEImageIsIndexed;
  Emit(id, true);
}

bool Parser::MarksRuns(bool withProps) {
  if (mark_ || !withProps || ops_.size() < 2 || !ops_[0].IsName() || ops_[0].text != "Span" || !ops_[1].IsDict())
    return false;
  QPDFObjectHandle props = Cos(ops_[1]);
  if (!props.isDictionary() || !props.hasKey("/ActualText") || props.hasKey("/MCID")) return false;
  // Its end comes before the text object's, with nothing but text shown
  // and stated in between. Opened before the text object (pdfTeX's logos
  // after a mirrored one), it holds a placement and that text object's
  // opening first, and ends inside it.
  bool inText = inText_;
  HostContentLexer ahead(source_->bytes, nullptr);
  ahead.Seek(opEnd_);
  HostContentLexer::Token t;
  for (int tokens = 0; tokens < 10000; ++tokens) {
    ahead.Next(t);
    if (t.kind == HostContentLexer::kEnd) return false;
    if (t.kind != HostContentLexer::kKeyword) continue;
    if (!inText) {
      if (t.text == "BT") inText = true;
      else if (t.text != "cm") return false;
      continue;
    }
    if (t.text == "EMC") {
      madeCos_ = true;
      mark_ = std::make_shared<const HostRunMark>(HostRunMark{"Span", props});
      return true;
    }
    if (t.text == "BT" || t.text == "ET" || t.text == "BDC" || t.text == "BMC" || t.text == "BI" || t.text == "MP" ||
        t.text == "DP" || t.text == "q" || t.text == "Q" || t.text == "Do" || t.text == "sh")
      return false;
  }
  return false;
}

void Parser::BeginMarked(bool withProps) {
  if (MarksRuns(withProps)) return;
  FlushText();
  if (ops_.empty() || !ops_[0].IsName()) Warn("marked content without tag");
  PDEId c = E_.New(kPDEContainer, doc_);
  HostPDEObj& obj = E_.Get(c);
  obj.tag = ops_.empty() || !ops_[0].IsName() ? ASAtomNull : Atom(ops_[0].text);
  if (withProps && ops_.size() > 1) {
    if (ops_[1].IsName()) {
      obj.resourceName = ops_[1].text;
      obj.cos = Resource("/Properties", ops_[1].text);
    } else {
      obj.cos = Cos(ops_[1]);
      obj.inlineDict = true;
      madeCos_ = true;
    }
  }
  PDEId inner = E_.New(kPDEContent, doc_);
  E_.Get(inner).resources = res_;
  E_.Get(c).content = inner;
  HostSetExactMatrix(E_.Get(c), cur_->ctm);
  CloseSpan(E_.Get(c).span, opEnd_, Stream());
  E_.Get(Content()).elems.push_back(c);
  contents_.push_back(inner);
}

bool SameSpannedRuns(const HostSpannedRuns& a, const HostSpannedRuns& b) {
  QPDFObjectHandle was = a.mark->properties, now = b.mark->properties;
  if (a.runs.size() != b.runs.size() || was.unparse() != now.unparse()) return false;
  for (size_t k = 0; k < a.runs.size(); ++k)
    if (a.runs[k].font != b.runs[k].font || a.runs[k].codes != b.runs[k].codes ||
        !HostFixedNear(a.runs[k].textMatrix, b.runs[k].textMatrix, 0))
      return false;
  return true;
}

void Parser::RememberSpannedCodes() {
  if (!text_) return;
  const HostTextRun* only = nullptr;
  auto spanned = std::make_shared<HostSpannedRuns>();
  spanned->mark = mark_;
  for (const HostTextRun& r : E_.Get(text_).runs)
    if (r.mark == mark_) spanned->runs.push_back({r.font, r.codes, r.textMatrix});
  if (spanned->runs.size() > 1) {
    HostPDEObj* font = E_.Find(spanned->runs.back().font);
    if (!font) return;
    // Once for a page read again in a long session.
    const auto range = font->spannedRuns.equal_range(spanned->runs.back().codes);
    for (auto it = range.first; it != range.second; ++it)
      if (SameSpannedRuns(*it->second, *spanned)) return;
    font->spannedRuns.emplace(spanned->runs.back().codes, std::move(spanned));
    return;
  }
  for (const HostTextRun& r : E_.Get(text_).runs)
    if (r.mark == mark_) only = &r;
  if (!only || only->codes.empty()) return;
  HostPDEObj* font = E_.Find(only->font);
  if (!font) return;
  auto [at, added] = font->spannedCodes.emplace(only->codes, mark_);
  if (!added && at->second) {
    QPDFObjectHandle was = at->second->properties, now = mark_->properties;
    if (was.unparse() != now.unparse()) at->second.reset();
  }
}

void Parser::EndMarked(bool atEmc) {
  if (atEmc && mark_) {
    RememberSpannedCodes();
    mark_.reset();
    return;
  }
  if (contents_.size() <= 1) {
    Warn("EMC without marked content");
    return;
  }
  FlushText();
  CloseSpan(E_.Get(Content()).span, atEmc ? opEnd_ : spanBegin_, atEmc ? Stream() : spanBefore_);
  contents_.pop_back();
}

void Parser::Place(bool withProps) {
  FlushText();
  PDEId p = E_.New(kPDEPlace, doc_);
  HostPDEObj& obj = E_.Get(p);
  obj.tag = !ops_.empty() && ops_[0].IsName() ? Atom(ops_[0].text) : ASAtomNull;
  if (withProps && ops_.size() > 1) {
    if (ops_[1].IsName()) {
      obj.resourceName = ops_[1].text;
      obj.cos = Resource("/Properties", ops_[1].text);
    } else {
      obj.cos = Cos(ops_[1]);
      obj.inlineDict = true;
      madeCos_ = true;
    }
  }
  Emit(p, false);
}

// An operator's name (at most three characters) as one number to switch on.
constexpr uint32_t Op(std::string_view name) {
  uint32_t key = 0;
  for (char c : name) key = key << 8 | static_cast<unsigned char>(c);
  return name.size() <= 3 ? key : 0xFFFFFFFF;
}

void Parser::Operator(const std::string& op) {
  const size_t n = ops_.size();
  auto need = [&](size_t k) {
    if (n >= k) return true;
    Warn("too few operands for " + op);
    return false;
  };
  auto num = [&](size_t i) { return N(n - i); };
  const uint32_t key = Op(op);
  switch (key) {
    case Op("Tj"): case Op("TJ"): case Op("Tc"): case Op("Tw"): case Op("Tz"): case Op("TL"): case Op("Tf"):
    case Op("Tr"): case Op("Ts"):
    // Colours and line parameters move no pen either (pdfTeX sets the
    // colour again between the parts of a heading).
    case Op("g"): case Op("G"): case Op("rg"): case Op("RG"): case Op("k"): case Op("K"): case Op("cs"):
    case Op("CS"): case Op("sc"): case Op("SC"): case Op("scn"): case Op("SCN"): case Op("w"): case Op("J"):
    case Op("j"): case Op("M"): case Op("d"): case Op("ri"): case Op("i"):
      break;  // text shown after these follows the text before
    // Nor does the span around a ligature, in the runs it marks.
    case Op("BDC"): case Op("EMC"):
      if (inText_ && (mark_ || key == Op("BDC"))) break;
      lastShown_ = false;
      break;
    default:
      lastShown_ = false;
  }
  if (key != Op("Q")) extend_ = 0;
  switch (key) {
    case Op("q"): {
      if (saved_ && saved_->depth >= kMaxStateDepth) {
        Warn("graphics states nested too deeply");
        return;
      }
      auto level = std::make_shared<HostStateLevel>();
      level->state = Snapshot();
      level->parent = saved_;
      level->depth = saved_ ? saved_->depth + 1 : 1;
      saved_ = std::move(level);
      return;
    }
    case Op("Q"):
      if (!saved_) {
        Warn("Q without q");
        return;
      }
      cur_ = std::const_pointer_cast<HostDrawState>(saved_->state);
      curShared_ = true;
      saved_ = saved_->parent;
      if (extend_ && Stream().Depth() >= extendDepth_ && !text_) {
        // It restores a state saved within the element just read: part of
        // that element, which so ends as it began.
        HostSpan& span = E_.Get(extend_).span;
        span.end = opEnd_;
        span.after = Stream();
        spanBegin_ = opEnd_;
        spanBefore_ = span.after;
      } else {
        extend_ = 0;
      }
      return;
    case Op("w"): if (need(1)) { Change().lineWidth = num(1); cur_->setFlags |= kPDELineWidthWasSet; } return;
    case Op("J"): if (need(1)) { Change().lineCap = static_cast<int>(num(1)); cur_->setFlags |= kPDELineCapWasSet; } return;
    case Op("j"): if (need(1)) { Change().lineJoin = static_cast<int>(num(1)); cur_->setFlags |= kPDELineJoinWasSet; } return;
    case Op("M"): if (need(1)) { Change().miterLimit = num(1); cur_->setFlags |= kPDEMiterLimitWasSet; } return;
    case Op("i"): if (need(1)) { Change().flatness = num(1); cur_->setFlags |= kPDEFlatnessWasSet; } return;
    case Op("d"):
      if (need(2) && ops_[n - 2].IsArray()) {
        std::vector<double> lengths;
        for (const Operand& o : ops_[n - 2].items) lengths.push_back(o.IsNumber() ? o.number : 0);
        HostDrawState& s = Change();
        s.dash = lengths.empty() ? nullptr : std::make_shared<const std::vector<double>>(std::move(lengths));
        s.dashPhase = num(1);
        s.setFlags |= kPDEDashWasSet;
      }
      return;
    case Op("ri"):
      if (need(1) && ops_[n - 1].IsName()) {
        HostDrawState& s = Change();
        s.intent = Atom(ops_[n - 1].text);
        s.setFlags |= kPDERenderIntentWasSet;
      }
      return;
    case Op("gs"): if (need(1) && ops_[n - 1].IsName()) ExtGState(ops_[n - 1].text); return;
    case Op("cm"): if (need(6)) Change().ctm = MatrixOperand(n - 6).Then(cur_->ctm); return;
    // Paths.
    case Op("m"): if (need(2)) Segment(kPDEMoveTo, 2); return;
    case Op("l"): if (need(2)) Segment(kPDELineTo, 2); return;
    case Op("c"): if (need(6)) Segment(kPDECurveTo, 6); return;
    case Op("v"): if (need(4)) Segment(kPDECurveToV, 4); return;
    case Op("y"): if (need(4)) Segment(kPDECurveToY, 4); return;
    case Op("re"): if (need(4)) Segment(kPDERect, 4); return;
    case Op("h"): path_.push_back(kPDEClosePath); exact_.push_back(kPDEClosePath); return;
    case Op("S"): PaintPath(kPDEStroke, false); return;
    case Op("s"): PaintPath(kPDEStroke, true); return;
    case Op("f"): case Op("F"): PaintPath(kPDEFill, false); return;
    case Op("f*"): PaintPath(kPDEEoFill, false); return;
    case Op("B"): PaintPath(kPDEFill | kPDEStroke, false); return;
    case Op("B*"): PaintPath(kPDEEoFill | kPDEStroke, false); return;
    case Op("b"): PaintPath(kPDEFill | kPDEStroke, true); return;
    case Op("b*"): PaintPath(kPDEEoFill | kPDEStroke, true); return;
    case Op("n"): PaintPath(0, false); return;
    case Op("W"): pendingClip_ = 1; return;
    case Op("W*"): pendingClip_ = 2; return;
    // Colours.
    case Op("g"): if (need(1)) SetDeviceColor(true, "DeviceGray", 1); return;
    case Op("G"): if (need(1)) SetDeviceColor(false, "DeviceGray", 1); return;
    case Op("rg"): if (need(3)) SetDeviceColor(true, "DeviceRGB", 3); return;
    case Op("RG"): if (need(3)) SetDeviceColor(false, "DeviceRGB", 3); return;
    case Op("k"): if (need(4)) SetDeviceColor(true, "DeviceCMYK", 4); return;
    case Op("K"): if (need(4)) SetDeviceColor(false, "DeviceCMYK", 4); return;
    case Op("cs"): if (need(1) && ops_[n - 1].IsName()) SetColorSpace(true, ops_[n - 1].text); return;
    case Op("CS"): if (need(1) && ops_[n - 1].IsName()) SetColorSpace(false, ops_[n - 1].text); return;
    case Op("sc"): case Op("scn"): SetColorValues(true); return;
    case Op("SC"): case Op("SCN"): SetColorValues(false); return;
    // Text.
    case Op("BT"):
      if (inText_) Warn("BT inside a text object");
      FlushText();
      ClearTextObject();
      textBegun_ = Stream();
      inText_ = true;
      placedByTm_ = false;
      tm_ = tlm_ = HostMatrix{};
      return;
    case Op("ET"):
      if (!inText_) Warn("ET without BT");
      EndText();
      return;
    case Op("Tc"): if (need(1)) { Change().charSpacing = num(1); cur_->textSetFlags |= kPDECharSpacingWasSet; } return;
    case Op("Tw"): if (need(1)) { Change().wordSpacing = num(1); cur_->textSetFlags |= kPDEWordSpacingWasSet; } return;
    case Op("Tz"): if (need(1)) Change().hScale = num(1); return;
    case Op("TL"): if (need(1)) Change().leading = num(1); return;
    case Op("Ts"): if (need(1)) Change().rise = num(1); return;
    case Op("Tr"): if (need(1)) { Change().renderMode = static_cast<int>(num(1)); cur_->textSetFlags |= kPDERenderModeWasSet; } return;
    case Op("Tf"): {
      if (!need(2) || !ops_[n - 2].IsName()) return;
      const std::string& key = ops_[n - 2].text;
      QPDFObjectHandle f = Resource("/Font", key);
      if (f.isNull() && !fonts_.count(key)) Warn("no font /" + key);
      PDEId id = Font(key, f);
      if (E_.Get(id).resourceName.empty()) E_.Get(id).resourceName = key;
      HostDrawState& s = Change();
      s.font = id;
      s.fontSize = num(1);
      return;
    }
    case Op("Td"): case Op("TD"):
      if (!need(2)) return;
      if (key == Op("TD")) Change().leading = -num(1);
      tlm_ = HostMatrix{1, 0, 0, 1, num(2), num(1)}.Then(tlm_);
      tm_ = tlm_;
      placedByTm_ = false;
      return;
    case Op("Tm"):
      if (need(6)) tm_ = tlm_ = MatrixOperand(n - 6), placedByTm_ = true;
      return;
    case Op("T*"):
      tlm_ = HostMatrix{1, 0, 0, 1, 0, -cur_->leading}.Then(tlm_);
      tm_ = tlm_;
      placedByTm_ = false;
      return;
    case Op("Tj"): case Op("TJ"): if (need(1)) ShowText(ops_[n - 1]); return;
    case Op("'"):
      tlm_ = HostMatrix{1, 0, 0, 1, 0, -cur_->leading}.Then(tlm_);
      tm_ = tlm_;
      placedByTm_ = false;
      if (need(1)) ShowText(ops_[n - 1]);
      return;
    case Op("\""): {
      if (!need(3)) return;
      HostDrawState& s = Change();
      s.wordSpacing = num(3);
      s.charSpacing = num(2);
      s.textSetFlags |= kPDECharSpacingWasSet | kPDEWordSpacingWasSet;
      tlm_ = HostMatrix{1, 0, 0, 1, 0, -s.leading}.Then(tlm_);
      tm_ = tlm_;
      placedByTm_ = false;
      ShowText(ops_[n - 1]);
      return;
    }
    // XObjects, images, shadings.
    case Op("Do"): if (need(1) && ops_[n - 1].IsName()) XObject(ops_[n - 1].text); return;
    case Op("BI"): ops_.clear(); return;  // the dictionary's keys and values follow up to "ID"
    case Op("ID"): InlineImage(); return;
    case Op("EI"): Warn("EI without inline image"); return;
    case Op("sh"): {
      if (!need(1) || !ops_[n - 1].IsName()) return;
      FlushText();
      PDEId id = E_.New(kPDEShading, doc_);
      E_.Get(id).cos = Resource("/Shading", ops_[n - 1].text);
      E_.Get(id).resourceName = ops_[n - 1].text;
      Emit(id, true);
      return;
    }
    // Marked content.
    case Op("BMC"): BeginMarked(false); return;
    case Op("BDC"): BeginMarked(true); return;
    case Op("EMC"): EndMarked(true); return;
    case Op("MP"): Place(false); return;
    case Op("DP"): Place(true); return;
    case Op("BX"): case Op("EX"): return;  // compatibility sections: what is inside is read like the rest
    case Op("PS"): KeepUnknown(kPDEPS, source_->bytes.substr(opBegin_, opEnd_ - opBegin_)); return;
    case Op("d0"): case Op("d1"): {
      // A glyph procedure's width and box: kept with its content as well.
      PDEContentAttrs& a = E_.Get(contents_.front()).attrs;
      a.cacheDevice = key == Op("d1");
      for (size_t i = 0; i < 6; ++i) a.cacheDevParams[i] = i < n ? HostFixed(N(i)) : 0;
      KeepUnknown(kPDEUnknown, source_->bytes.substr(opBegin_, opEnd_ - opBegin_));
      return;
    }
    default:
      Warn("unknown operator " + op);
      KeepUnknown(kPDEUnknown, source_->bytes.substr(opBegin_, opEnd_ - opBegin_));
      return;
  }
}
}  // namespace

namespace {
std::string ContentBytes(QPDFObjectHandle contents, std::vector<std::string>* warnings, bool whole) {
  std::vector<QPDFObjectHandle> streams;
  if (contents.isStream()) streams.push_back(contents);
  else if (contents.isArray())
    for (QPDFObjectHandle s : contents.aitems())
      if (s.isStream()) streams.push_back(s);
  // A content the host found too large to read is refused at once when it
  // is asked for again (a preflight asks for each page's content once per
  // check), before its data is decoded: its streams as they stand, by
  // their objects and lengths, name it.
  std::string key;
  for (QPDFObjectHandle& s : streams)
    key += std::to_string(reinterpret_cast<uintptr_t>(s.getObjectPtr())) + ":" + s.getObjGen().unparse(' ') + ":" +
           s.getDict().getKey("/Length").unparse() + ";";
  TooLargeContents& tooLargeContents = TooLargeContents::Of();
  // (One that cannot be decoded whole is drawn as far as it goes.)
  if (auto known = tooLargeContents.codes.find(key);
      known != tooLargeContents.codes.end() && (whole || known->second.first != kErrCosFilter)) {
    HostNoteError(known->second.second);
    HostExceptions::Raise(known->second.first);
  }
  std::string all;
  for (QPDFObjectHandle& s : streams) {
    std::string bytes;
    bool tooLarge = false, filtered = false;
    const bool ok = HostPipeStreamBounded(s, qpdf_dl_all, &bytes, &tooLarge, &filtered);
    // Content beyond the host's limit is not read at all, rather than taking
    // the memory of the process.
    if (tooLarge || all.size() + bytes.size() > kHostStreamLimit) {
      if (!tooLarge) HostNoteError("the page's content streams decode to more than the host reads of one stream");
      tooLargeContents.codes[key] = {kErrCosTooLarge, HostLastErrorText()};
      tooLargeContents.kept.insert(tooLargeContents.kept.end(), streams.begin(), streams.end());
      HostExceptions::Raise(kErrCosTooLarge);
    }
    // Elements made of part of a content would, written back, put that
    // part in the place of what other readers show of the whole: a content
    // that cannot be decoded whole (damaged data, a filter or predictor
    // that cannot be applied) is not made into elements.
    if (whole && (!ok || !filtered)) {
      const std::string why = HostLastErrorText();
      HostNoteError("content stream " + s.getObjGen().unparse(' ') + " cannot be decoded whole" +
                    (!filtered ? std::string(" (a filter the host cannot apply)")
                     : why.empty() ? std::string() : " (" + why + ")"));
      tooLargeContents.codes[key] = {kErrCosFilter, HostLastErrorText()};
      tooLargeContents.kept.insert(tooLargeContents.kept.end(), streams.begin(), streams.end());
      HostExceptions::Raise(kErrCosFilter);
    }
    if (!ok && warnings) warnings->push_back("content stream decoded in part");
    if (all.empty()) {
      all = std::move(bytes);
      continue;
    }
    all += '\n';
    all += bytes;
  }
  tooLargeContents.lastKey = key;
  tooLargeContents.lastSize = all.size();
  tooLargeContents.lastStreams = std::move(streams);
  return all;
}
}  // namespace

std::string HostContentBytes(QPDFObjectHandle contents, std::vector<std::string>* warnings) {
  return ContentBytes(contents, warnings, false);
}

std::string HostWholeContentBytes(QPDFObjectHandle contents, std::vector<std::string>* warnings) {
  return ContentBytes(contents, warnings, true);
}

PDEId HostParseContent(ASUns32 cosDoc, std::string bytes, QPDFObjectHandle resources,
                       std::vector<std::string>* warnings, bool* copiable) {
  Parser parser(cosDoc, resources, warnings);
  PDEId content = parser.Run(std::move(bytes));
  if (copiable) *copiable = parser.Copiable();
  return content;
}

PDEId HostType3GlyphContent(PDEId fontId, unsigned code) {
  HostElements& E = HostElements::Of();
  HostPDEObj* font = E.Find(fontId);
  if (!font || !font->metrics || !font->metrics->type3 || !font->cos.isDictionary() || code > 255) return 0;
  auto it = font->glyphs.find(code);
  if (it != font->glyphs.end()) return it->second.content;
  font->glyphs[code];  // a procedure that shows its own glyph finds none while it is read
  std::string name = HostDifferenceNames(font->cos.getKey("/Encoding"))[code];
  QPDFObjectHandle procs = font->cos.getKey("/CharProcs");
  QPDFObjectHandle proc = procs.isDictionary() && !name.empty() ? procs.getKey("/" + name) : QPDFObjectHandle();
  if (!proc.isStream()) return 0;
  std::vector<std::string> warnings;
  PDEId content = HostParseContent(font->cosDoc, HostContentBytes(proc, &warnings), font->resources, &warnings);
  if (HostPDEObj* still = E.Find(fontId)) {
    still->glyphs[code].content = content;
  } else {
    E.Release(content);
    content = 0;
  }
  return content;
}

HostFormGeometry HostFormGeometryOf(QPDFObjectHandle form) {
  HostFormGeometry g;
  QPDFObjectHandle dict = form.isStream() ? form.getDict() : form.isDictionary() ? form : QPDFObjectHandle::newDictionary();
  QPDFObjectHandle bbox = dict.getKey("/BBox");
  if (bbox.isArray() && bbox.getArrayNItems() == 4) {
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = NumOf(bbox.getArrayItem(i));
    g.hasBox = true;
    g.box[0] = std::min(v[0], v[2]);
    g.box[1] = std::min(v[1], v[3]);
    g.box[2] = std::max(v[0], v[2]);
    g.box[3] = std::max(v[1], v[3]);
  }
  QPDFObjectHandle m = dict.getKey("/Matrix");
  if (m.isArray() && m.getArrayNItems() == 6)
    g.matrix = HostMatrix{NumOf(m.getArrayItem(0)), NumOf(m.getArrayItem(1)), NumOf(m.getArrayItem(2)),
                          NumOf(m.getArrayItem(3)), NumOf(m.getArrayItem(4)), NumOf(m.getArrayItem(5))};
  return g;
}

PDEId HostFormContent(HostPDEObj& form) {
  if (form.content) return form.content;
  PDEId formId = form.id;
  // Each use of a form is an element of its own with a content of its own:
  // a form drawn again is made from the parse kept of it.
  HostKeptParses& kept = HostKeptParses::Of();
  PDEId content = kept.Made(form);
  if (!content) {
    std::vector<std::string> warnings;
    // The registry's own default space is made before, so that it is no
    // object of the parse.
    HostElements::Of().DefaultGState();
    const PDEId first = HostElements::Of().NextId();
    bool copiable = false;
    content = HostParseContent(form.cosDoc, HostWholeContentBytes(form.cos, &warnings), form.resources, &warnings, &copiable);
    kept.Parsed(HostElements::Of().Get(formId), content, first, copiable);
  }
  HostPDEObj& f = HostElements::Of().Get(formId);
  HostPDEObj& c = HostElements::Of().Get(content);
  HostFormGeometry g = HostFormGeometryOf(f.cos);
  if (g.hasBox)
    c.attrs.bbox = ASFixedRect{HostFixed(g.box[0]), HostFixed(g.box[3]), HostFixed(g.box[2]), HostFixed(g.box[1])};
  c.attrs.matrix = g.matrix.Fixed();
  f.content = content;
  return content;
}
