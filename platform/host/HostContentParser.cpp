#include "platform/host/HostContentParser.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/host/Host.h"
#include "platform/host/HostFontEncodings.h"

namespace {
// Deeper nesting of arrays and dictionaries than this is damage.
constexpr size_t kMaxNesting = 256;
constexpr size_t kMaxStateDepth = 4096;

ASAtom Atom(const std::string& text) { return Host::Running()->Atoms().FromString(text.c_str()); }

double NumOf(QPDFObjectHandle o) {
  if (!o.isNumber()) return 0;
  double v = o.getNumericValue();
  return std::isfinite(v) ? v : 0;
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

struct TextParams {
  PDEId font = 0;
  std::shared_ptr<const HostFontMetrics> metrics;
  double size = 0, tc = 0, tw = 0, tz = 100, tl = 0, ts = 0;
  int tr = 0;
  ASUns32 setFlags = 0;
};

struct State {
  HostMatrix ctm;
  PDEGraphicState gs;
  PDEId clip = 0;
  TextParams text;
};

class Parser {
 public:
  Parser(ASUns32 doc, QPDFObjectHandle resources, std::vector<std::string>* warnings)
      : E_(HostElements::Of()), doc_(doc), res_(resources), warnings_(warnings) {}
  ~Parser() {
    for (PDEId id : pool_) E_.Release(id);
  }

  PDEId Run(const std::string& bytes);

 private:
  void Warn(const std::string& what) {
    if (warnings_ && warnings_->size() < 100) warnings_->push_back(what);
  }
  PDEId Pool(PDEId id) {
    pool_.push_back(id);
    return id;
  }
  QPDFObjectHandle Resource(const char* category, QPDFObjectHandle name) {
    if (!name.isName() || !res_.isDictionary()) return QPDFObjectHandle::newNull();
    QPDFObjectHandle cat = res_.getKey(category);
    return cat.isDictionary() ? cat.getKey(name.getName()) : QPDFObjectHandle::newNull();
  }
  void Operator(const std::string& op);
  void Emit(PDEId id, bool withState = true);
  void FlushText();
  void PaintPath(ASUns32 paint, bool close);
  void SetColorSpace(bool fill, QPDFObjectHandle name);
  void SetColor(bool fill, const char* family, size_t n);
  void SetColorValues(bool fill);
  void ShowText(QPDFObjectHandle operand);
  void XObject(QPDFObjectHandle name);
  void InlineImage(const std::string& data);
  void BeginMarked(bool withProps);
  void EndMarked();
  void Place(bool withProps);
  HostMatrix MatrixOperand(size_t at) {
    return HostMatrix{NumOf(ops_[at]),     NumOf(ops_[at + 1]), NumOf(ops_[at + 2]),
                      NumOf(ops_[at + 3]), NumOf(ops_[at + 4]), NumOf(ops_[at + 5])};
  }
  double N(size_t i) { return i < ops_.size() ? NumOf(ops_[i]) : 0; }
  PDEId Content() const { return contents_.back(); }

  HostElements& E_;
  ASUns32 doc_;
  QPDFObjectHandle res_;
  std::vector<std::string>* warnings_;
  std::vector<PDEId> pool_;
  State st_;
  std::vector<State> stack_;
  std::vector<PDEId> contents_;  // the content elements go to; containers push theirs
  std::vector<QPDFObjectHandle> ops_;
  std::string raw_;  // the operands as read, for operators kept as they are
  std::vector<ASInt32> path_;
  std::vector<double> exact_;  // the same data in doubles
  void Segment(ASInt32 op, size_t count) {
    path_.push_back(op);
    exact_.push_back(op);
    for (size_t i = count; i > 0; --i) {
      double v = N(ops_.size() - i);
      path_.push_back(HostFixed(v));
      exact_.push_back(v);
    }
  }
  int pendingClip_ = 0;  // 1 W, 2 W*
  PDEId text_ = 0;
  bool inText_ = false;
  bool lastShown_ = false;  // the last text operator showed text
  HostMatrix tm_, tlm_;
  std::map<std::string, PDEId> fonts_, spaces_, extGStates_;
  // Inline image: its dictionary while between BI and ID.
  bool inImage_ = false;
};

PDEId Parser::Run(const std::string& bytes) {
  PDEId content = E_.New(kPDEContent, doc_);
  E_.Get(content).resources = res_;
  contents_.push_back(content);
  PDEGraphicState def = E_.DefaultGState();
  E_.AcquireGState(def);
  pool_.push_back(E_.IdOf(def.fillColorSpec.space));
  pool_.push_back(E_.IdOf(def.strokeColorSpec.space));
  st_.gs = def;
  st_.gs.wasSetFlags = 0;

  auto input = std::make_shared<BufferInputSource>("content", bytes);
  QPDFTokenizer tokenizer;
  tokenizer.allowEOF();
  struct Level {
    bool dict;
    std::vector<QPDFObjectHandle> items;
  };
  std::vector<Level> levels;
  auto push = [&](QPDFObjectHandle o) {
    if (levels.empty()) ops_.push_back(o);
    else levels.back().items.push_back(o);
  };
  for (;;) {
    QPDFTokenizer::Token t;
    try {
      t = tokenizer.readToken(input, "content", true);
    } catch (const std::exception& e) {
      Warn(e.what());
      break;
    }
    QPDFTokenizer::token_type_e type = t.getType();
    if (type == QPDFTokenizer::tt_eof) break;
    if (type != QPDFTokenizer::tt_word) {
      if (!raw_.empty()) raw_ += ' ';
      raw_ += t.getRawValue();
    }
    switch (type) {
      case QPDFTokenizer::tt_array_open:
      case QPDFTokenizer::tt_dict_open:
        if (levels.size() >= kMaxNesting) {
          Warn("content nested too deeply");
          levels.clear();
          ops_.clear();
          raw_.clear();
          break;
        }
        levels.push_back(Level{type == QPDFTokenizer::tt_dict_open, {}});
        break;
      case QPDFTokenizer::tt_array_close:
      case QPDFTokenizer::tt_dict_close: {
        bool dict = type == QPDFTokenizer::tt_dict_close;
        if (levels.empty() || levels.back().dict != dict) {
          Warn("unbalanced array or dictionary in content");
          break;
        }
        Level l = std::move(levels.back());
        levels.pop_back();
        if (!dict) {
          push(QPDFObjectHandle::newArray(l.items));
        } else {
          QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
          for (size_t i = 0; i + 1 < l.items.size(); i += 2)
            if (l.items[i].isName()) d.replaceKey(l.items[i].getName(), l.items[i + 1]);
          push(d);
        }
        break;
      }
      case QPDFTokenizer::tt_integer: {
        errno = 0;
        long long v = std::strtoll(t.getValue().c_str(), nullptr, 10);
        if (errno == ERANGE || v > 2147483647LL || v < -2147483648LL) push(QPDFObjectHandle::newReal(std::strtod(t.getValue().c_str(), nullptr), 0));
        else push(QPDFObjectHandle::newInteger(v));
        break;
      }
      case QPDFTokenizer::tt_real: push(QPDFObjectHandle::newReal(t.getValue())); break;
      case QPDFTokenizer::tt_name: push(QPDFObjectHandle::newName(t.getValue())); break;
      case QPDFTokenizer::tt_string: push(QPDFObjectHandle::newString(t.getValue())); break;
      case QPDFTokenizer::tt_bool: push(QPDFObjectHandle::newBool(t.getValue() == "true")); break;
      case QPDFTokenizer::tt_null: push(QPDFObjectHandle::newNull()); break;
      case QPDFTokenizer::tt_word: {
        if (!levels.empty()) {
          // An unclosed array or dictionary: its items count as operands.
          Warn("operator inside an array or dictionary: " + t.getValue());
          for (Level& l : levels) ops_.insert(ops_.end(), l.items.begin(), l.items.end());
          levels.clear();
        }
        std::string op = t.getValue();
        if (op == "ID") {
          // The image data runs to the "EI" that ends it.
          tokenizer.expectInlineImage(input);
          QPDFTokenizer::Token data = tokenizer.readToken(input, "content", true);
          if (data.getType() != QPDFTokenizer::tt_inline_image) {
            Warn("inline image without end");
            inImage_ = false;
            ops_.clear();
            raw_.clear();
            goto done;
          }
          // One white-space byte separates "ID" from the data.
          std::string bytes = data.getValue();
          if (!bytes.empty() && std::strchr(" \t\r\n\f", bytes[0])) bytes.erase(0, 1);
          InlineImage(bytes);
        } else {
          try {
            Operator(op);
          } catch (const HostError&) {
            throw;
          } catch (const std::exception& e) {
            Warn(op + ": " + e.what());
          }
        }
        if (!inImage_) {
          ops_.clear();
          raw_.clear();
        }
        break;
      }
      case QPDFTokenizer::tt_bad:
        Warn("bad token in content: " + t.getRawValue());
        if (!raw_.empty()) raw_.resize(raw_.size() - std::min(raw_.size(), t.getRawValue().size()));
        break;
      default:
        break;  // braces, comments and spaces carry nothing here
    }
  }
done:
  if (!path_.empty() && !pendingClip_) Warn("path without painting operator at the end of content");
  FlushText();
  inText_ = false;
  while (contents_.size() > 1) EndMarked();
  return content;
}

void Parser::Emit(PDEId id, bool withState) {
  HostPDEObj& elem = E_.Get(id);
  HostSetExactMatrix(elem, st_.ctm);
  if (withState) {
    E_.SetGState(elem, st_.gs);
  }
  elem.clip = st_.clip;
  E_.Acquire(st_.clip);
  E_.Get(Content()).elems.push_back(id);
}

void Parser::FlushText() {
  if (!text_) return;
  PDEId t = text_;
  text_ = 0;
  HostPDEObj& obj = E_.Get(t);
  if (obj.runs.empty()) {
    E_.Release(t);
    return;
  }
  bool clips = false;
  for (const HostTextRun& r : obj.runs) clips |= r.tstate.renderMode >= 4;
  HostSetExactMatrix(obj, st_.ctm);
  obj.clip = st_.clip;
  E_.Acquire(st_.clip);
  E_.Get(Content()).elems.push_back(t);
  if (clips) {
    // Text in a clipping mode adds itself to the clip after the text object.
    PDEId clip = Pool(E_.New(kPDEClip, doc_));
    if (HostPDEObj* old = E_.Find(st_.clip)) {
      for (PDEId e : old->elems) {
        E_.Acquire(e);
        E_.Get(clip).elems.push_back(e);
      }
    }
    PDEId copy = E_.Copy(t, false);
    E_.Get(clip).elems.push_back(copy);
    st_.clip = clip;
  }
}

void Parser::PaintPath(ASUns32 paint, bool close) {
  if (close) {
    path_.push_back(kPDEClosePath);
    exact_.push_back(kPDEClosePath);
  }
  if (paint && !path_.empty()) {
    PDEId p = E_.New(kPDEPath, doc_);
    E_.Get(p).path = path_;
    E_.Get(p).exactPath = exact_;
    E_.Get(p).paintOp = paint;
    Emit(p);
  }
  if (pendingClip_ && !path_.empty()) {
    PDEId clip = Pool(E_.New(kPDEClip, doc_));
    if (HostPDEObj* old = E_.Find(st_.clip)) {
      for (PDEId e : old->elems) {
        E_.Acquire(e);
        E_.Get(clip).elems.push_back(e);
      }
    }
    PDEId p = E_.New(kPDEPath, doc_);
    HostPDEObj& cp = E_.Get(p);
    cp.path = path_;
    cp.exactPath = exact_;
    cp.paintOp = pendingClip_ == 2 ? kPDEEoFill : kPDEFill;
    HostSetExactMatrix(cp, st_.ctm);
    E_.Get(clip).elems.push_back(p);
    st_.clip = clip;
  }
  pendingClip_ = 0;
  path_.clear();
  exact_.clear();
}

void Parser::SetColorSpace(bool fill, QPDFObjectHandle name) {
  if (!name.isName()) return;
  std::string key = name.getName();
  PDEId id = 0;
  auto it = spaces_.find(key);
  if (it != spaces_.end()) {
    id = it->second;
  } else {
    QPDFObjectHandle cs = Resource("/ColorSpace", name);
    if (cs.isNull()) cs = name;  // a device family or "Pattern"
    try {
      id = Pool(E_.ColorSpaceFromCos(doc_, cs));
    } catch (const HostError&) {
      Warn("unknown colour space " + key);
      return;
    }
    if (!Resource("/ColorSpace", name).isNull()) E_.Get(id).resourceName = key.substr(1);
    spaces_[key] = id;
  }
  PDEColorSpec& spec = fill ? st_.gs.fillColorSpec : st_.gs.strokeColorSpec;
  spec = PDEColorSpec{};
  spec.space = E_.Handle(id);
  std::string family = Host::Running()->Atoms().GetString(E_.Get(id).family);
  if (family == "DeviceCMYK") spec.value[3] = fixedOne;
  st_.gs.wasSetFlags |= fill ? 0x3 : 0xC;
}

void Parser::SetColor(bool fill, const char* family, size_t n) {
  SetColorSpace(fill, QPDFObjectHandle::newName(std::string("/") + family));
  PDEColorSpec& spec = fill ? st_.gs.fillColorSpec : st_.gs.strokeColorSpec;
  for (size_t i = 0; i < n && i < 7; ++i) spec.value[i] = E_.ExactFixed(N(ops_.size() >= n ? ops_.size() - n + i : i));
}

void Parser::SetColorValues(bool fill) {
  PDEColorSpec& spec = fill ? st_.gs.fillColorSpec : st_.gs.strokeColorSpec;
  size_t n = ops_.size();
  if (n && ops_.back().isName()) {
    QPDFObjectHandle pat = Resource("/Pattern", ops_.back());
    PDEId id = Pool(E_.New(kPDEPattern, doc_));
    E_.Get(id).cos = pat;
    E_.Get(id).resourceName = ops_.back().getName().substr(1);
    spec.pattern = E_.Handle(id);
    --n;
  }
  for (size_t i = 0; i < n && i < 7; ++i) spec.value[i] = E_.ExactFixed(NumOf(ops_[i]));
  if (HostPDEObj* cs = E_.Find(E_.IdOf(spec.space))) {
    if (cs->family == Atom("DeviceN") && n > 0) {
      PDEId dn = Pool(E_.New(kPDEDeviceNColors, doc_));
      for (size_t i = 0; i < n; ++i) E_.Get(dn).values.push_back(HostFixed(NumOf(ops_[i])));
      spec.colors = E_.Handle(dn);
    }
  }
  st_.gs.wasSetFlags |= fill ? 0x3 : 0xC;
}

void Parser::ShowText(QPDFObjectHandle operand) {
  if (!inText_ || !text_) {
    Warn("text shown outside a text object");
    if (!text_) text_ = E_.New(kPDEText, doc_);
  }
  HostTextRun run;
  run.font = st_.text.font;
  E_.Acquire(run.font);
  run.gstate = st_.gs;
  E_.AcquireGState(run.gstate);
  const TextParams& tp = st_.text;
  run.tstate.wasSetFlags = tp.setFlags;
  run.tstate.charSpacing = E_.ExactFixed(tp.tc);
  run.tstate.wordSpacing = E_.ExactFixed(tp.tw);
  run.tstate.renderMode = tp.tr;
  run.tstate.fontSize = E_.ExactFixed(tp.size);
  run.tstate.hScale = E_.ExactFixed(tp.tz);
  run.tstate.textRise = E_.ExactFixed(tp.ts);
  run.textMatrix = ASFixedMatrix{E_.ExactFixed(tm_.a), E_.ExactFixed(tm_.b), E_.ExactFixed(tm_.c),
                                 E_.ExactFixed(tm_.d), E_.ExactFixed(tm_.e), E_.ExactFixed(tm_.f)};
  run.parsedMatrix = run.textMatrix;
  run.strokeMatrix = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  run.follows = lastShown_;
  double advance = 0;  // text space, before horizontal scaling
  const HostFontMetrics* m = tp.metrics.get();
  const bool vertical = m && m->vertical;  // the pen moves down by w1y
  auto add = [&](const std::string& s) {
    size_t at = run.codes.size();
    run.codes += s;
    for (size_t i = at; i < run.codes.size();) {
      size_t len = m ? m->CharLength(run.codes, i) : 1;
      double w0 = !m ? 0 : vertical ? m->VerticalAt(run.codes, i).w1y * m->scale : m->Displacement(run.codes, i);
      advance += w0 * tp.size + tp.tc;
      if (len == 1 && run.codes[i] == ' ') advance += tp.tw;
      i += len;
    }
  };
  if (operand.isString()) {
    add(operand.getStringValue());
  } else if (operand.isArray()) {
    for (QPDFObjectHandle item : operand.aitems()) {
      if (item.isString()) {
        add(item.getStringValue());
      } else if (item.isNumber()) {
        double k = NumOf(item);
        run.kerns.emplace_back(static_cast<ASInt32>(run.codes.size()), k);
        advance -= k / 1000.0 * tp.size;
      }
    }
  } else {
    return;
  }
  tm_ = (vertical ? HostMatrix{1, 0, 0, 1, 0, advance} : HostMatrix{1, 0, 0, 1, advance * tp.tz / 100.0, 0}).Then(tm_);
  E_.Get(text_).runs.push_back(std::move(run));
  lastShown_ = true;
}

void Parser::XObject(QPDFObjectHandle name) {
  QPDFObjectHandle x = Resource("/XObject", name);
  if (!x.isStream()) {
    Warn("no XObject " + (name.isName() ? name.getName() : std::string("?")));
    // Kept, so that the name is not lost from the content.
    PDEId u = E_.New(kPDEUnknown, doc_);
    E_.Get(u).raw = raw_ + " Do";
    Emit(u, false);
    return;
  }
  QPDFObjectHandle dict = x.getDict();
  std::string subtype = dict.getKey("/Subtype").isName() ? dict.getKey("/Subtype").getName() : "";
  ASInt32 type = subtype == "/Image" ? kPDEImage : subtype == "/Form" ? kPDEForm : subtype == "/PS" ? kPDEPS : kPDEXObject;
  PDEId id = E_.New(type, doc_);
  HostPDEObj& obj = E_.Get(id);
  obj.cos = x;
  obj.resourceName = name.getName().substr(1);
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
  Emit(id);
}

void Parser::InlineImage(const std::string& data) {
  inImage_ = false;
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  static const std::map<std::string, std::string> kFull = {
      {"/BPC", "/BitsPerComponent"}, {"/CS", "/ColorSpace"}, {"/D", "/Decode"}, {"/DP", "/DecodeParms"},
      {"/F", "/Filter"},  {"/H", "/Height"}, {"/IM", "/ImageMask"}, {"/I", "/Interpolate"}, {"/W", "/Width"}};
  for (size_t i = 0; i + 1 < ops_.size(); i += 2) {
    if (!ops_[i].isName()) continue;
    auto it = kFull.find(ops_[i].getName());
    dict.replaceKey(it == kFull.end() ? ops_[i].getName() : it->second, ops_[i + 1]);
  }
  PDEId id = E_.New(kPDEImage, doc_);
  HostPDEObj& obj = E_.Get(id);
  obj.cos = dict;
  obj.inlineData = data;
  // The data ends before the white space in front of "EI": unfiltered data
  // has a known length; filtered data loses the one separating byte.
  if (!obj.inlineData.empty() && std::strchr(" \t\r\n\f", obj.inlineData.back())) obj.inlineData.pop_back();
  ReadImageSampleAttributes(dict, obj.image);
  QPDFObjectHandle cs = dict.getKey("/ColorSpace");
  if (dict.getKey("/Filter").isNull()) {
    std::string family = cs.isName() ? cs.getName() : cs.isArray() && cs.getArrayNItems() ? "/Array" : "";
    int comps = family == "/DeviceRGB" || family == "/RGB" ? 3 : family == "/DeviceCMYK" || family == "/CMYK" ? 4 : 1;
    long long row = (static_cast<long long>(obj.image.width) * comps * std::max(obj.image.bitsPerComponent, 1) + 7) / 8;
    long long need = row * obj.image.height;
    if ((family == "/DeviceRGB" || family == "/RGB" || family == "/DeviceCMYK" || family == "/CMYK" ||
         family == "/DeviceGray" || family == "/G" || (obj.image.flags & kPDEImageIsMask)) &&
        need > 0 && static_cast<size_t>(need) <= data.size())
      obj.inlineData = data.substr(0, static_cast<size_t>(need));
  }
  if (cs.isName()) {
    QPDFObjectHandle named = Resource("/ColorSpace", cs);
    if (!named.isNull()) {
      obj.resourceName = cs.getName().substr(1);
      cs = named;
    }
  }
  if (!cs.isNull()) {
    try {
      PDEId space = E_.ColorSpaceFromCos(doc_, cs);
      E_.Get(id).colorSpace = space;
      if (E_.Get(space).family == Atom("Indexed")) E_.Get(id).image.flags |= kPDEImageIsIndexed;
    } catch (const HostError&) {
      Warn("inline image with an unknown colour space");
    }
  }
  Emit(id);
}

void Parser::BeginMarked(bool withProps) {
  FlushText();
  if (ops_.empty() || !ops_[0].isName()) {
    Warn("marked content without tag");
  }
  PDEId c = E_.New(kPDEContainer, doc_);
  HostPDEObj& obj = E_.Get(c);
  obj.tag = ops_.empty() || !ops_[0].isName() ? ASAtomNull : Atom(ops_[0].getName().substr(1));
  if (withProps && ops_.size() > 1) {
    if (ops_[1].isName()) {
      obj.resourceName = ops_[1].getName().substr(1);
      obj.cos = Resource("/Properties", ops_[1]);
    } else {
      obj.cos = ops_[1];
      obj.inlineDict = true;
    }
  }
  PDEId inner = E_.New(kPDEContent, doc_);
  E_.Get(inner).resources = res_;
  E_.Get(c).content = inner;
  E_.Get(c).matrix = st_.ctm.Fixed();
  E_.Get(Content()).elems.push_back(c);
  contents_.push_back(inner);
  if (inText_) text_ = E_.New(kPDEText, doc_);
}

void Parser::EndMarked() {
  if (contents_.size() <= 1) {
    Warn("EMC without marked content");
    return;
  }
  FlushText();
  contents_.pop_back();
  if (inText_) text_ = E_.New(kPDEText, doc_);
}

void Parser::Place(bool withProps) {
  PDEId p = E_.New(kPDEPlace, doc_);
  HostPDEObj& obj = E_.Get(p);
  obj.tag = !ops_.empty() && ops_[0].isName() ? Atom(ops_[0].getName().substr(1)) : ASAtomNull;
  if (withProps && ops_.size() > 1) {
    if (ops_[1].isName()) {
      obj.resourceName = ops_[1].getName().substr(1);
      obj.cos = Resource("/Properties", ops_[1]);
    } else {
      obj.cos = ops_[1];
      obj.inlineDict = true;
    }
  }
  Emit(p, false);
}

void Parser::Operator(const std::string& op) {
  const size_t n = ops_.size();
  auto need = [&](size_t k) {
    if (n >= k) return true;
    Warn("too few operands for " + op);
    return false;
  };
  auto pt = [&](size_t i) { return E_.ExactFixed(N(n - i)); };
  PDEGraphicState& gs = st_.gs;
  if (inImage_) {
    Warn("operator inside an inline image dictionary: " + op);
    inImage_ = false;
  }
  if (op != "Tj" && op != "TJ" && op != "Tc" && op != "Tw" && op != "Tz" && op != "TL" && op != "Tf" &&
      op != "Tr" && op != "Ts")
    lastShown_ = false;
  switch (op.size() == 1 ? op[0] : 0) {
    case 'q':
      if (stack_.size() >= kMaxStateDepth) {
        Warn("graphics states nested too deeply");
        return;
      }
      stack_.push_back(st_);
      return;
    case 'Q':
      if (stack_.empty()) {
        Warn("Q without q");
        return;
      }
      if (inText_) FlushText();
      st_ = stack_.back();
      stack_.pop_back();
      if (inText_) text_ = E_.New(kPDEText, doc_);
      return;
    case 'w': if (need(1)) { gs.lineWidth = pt(1); gs.wasSetFlags |= kPDELineWidthWasSet; } return;
    case 'J': if (need(1)) { gs.lineCap = static_cast<ASInt32>(N(n - 1)); gs.wasSetFlags |= kPDELineCapWasSet; } return;
    case 'j': if (need(1)) { gs.lineJoin = static_cast<ASInt32>(N(n - 1)); gs.wasSetFlags |= kPDELineJoinWasSet; } return;
    case 'M': if (need(1)) { gs.miterLimit = pt(1); gs.wasSetFlags |= kPDEMiterLimitWasSet; } return;
    case 'i': if (need(1)) { gs.flatness = pt(1); gs.wasSetFlags |= kPDEFlatnessWasSet; } return;
    case 'd':
      if (need(2) && ops_[n - 2].isArray()) {
        QPDFObjectHandle a = ops_[n - 2];
        gs.dashLen = std::min(a.getArrayNItems(), 11);
        for (int i = 0; i < gs.dashLen; ++i) gs.dashes[i] = E_.ExactFixed(NumOf(a.getArrayItem(i)));
        gs.dashPhase = pt(1);
        gs.wasSetFlags |= kPDEDashWasSet;
      }
      return;
    case 'm': if (need(2)) Segment(kPDEMoveTo, 2); return;
    case 'l': if (need(2)) Segment(kPDELineTo, 2); return;
    case 'c': if (need(6)) Segment(kPDECurveTo, 6); return;
    case 'v': if (need(4)) Segment(kPDECurveToV, 4); return;
    case 'y': if (need(4)) Segment(kPDECurveToY, 4); return;
    case 'h': path_.push_back(kPDEClosePath); exact_.push_back(kPDEClosePath); return;
    case 'S': PaintPath(kPDEStroke, false); return;
    case 's': PaintPath(kPDEStroke, true); return;
    case 'f': case 'F': PaintPath(kPDEFill, false); return;
    case 'B': PaintPath(kPDEFill | kPDEStroke, false); return;
    case 'b': PaintPath(kPDEFill | kPDEStroke, true); return;
    case 'n': PaintPath(0, false); return;
    case 'W': pendingClip_ = 1; return;
    case 'g': if (need(1)) SetColor(true, "DeviceGray", 1); return;
    case 'G': if (need(1)) SetColor(false, "DeviceGray", 1); return;
    case 'k': if (need(4)) SetColor(true, "DeviceCMYK", 4); return;
    case 'K': if (need(4)) SetColor(false, "DeviceCMYK", 4); return;
    case '\'':
      tlm_ = HostMatrix{1, 0, 0, 1, 0, -st_.text.tl}.Then(tlm_);
      tm_ = tlm_;
      if (need(1)) ShowText(ops_[n - 1]);
      return;
    case '"':
      if (!need(3)) return;
      st_.text.tw = N(n - 3);
      st_.text.tc = N(n - 2);
      st_.text.setFlags |= kPDECharSpacingWasSet | kPDEWordSpacingWasSet;
      tlm_ = HostMatrix{1, 0, 0, 1, 0, -st_.text.tl}.Then(tlm_);
      tm_ = tlm_;
      ShowText(ops_[n - 1]);
      return;
    default:
      break;
  }
  if (op == "cm") {
    if (need(6)) st_.ctm = MatrixOperand(n - 6).Then(st_.ctm);
  } else if (op == "re") {
    if (need(4)) Segment(kPDERect, 4);
  } else if (op == "f*") {
    PaintPath(kPDEEoFill, false);
  } else if (op == "B*") {
    PaintPath(kPDEEoFill | kPDEStroke, false);
  } else if (op == "b*") {
    PaintPath(kPDEEoFill | kPDEStroke, true);
  } else if (op == "W*") {
    pendingClip_ = 2;
  } else if (op == "ri") {
    if (need(1) && ops_[n - 1].isName()) {
      gs.renderIntent = Atom(ops_[n - 1].getName().substr(1));
      gs.wasSetFlags |= kPDERenderIntentWasSet;
    }
  } else if (op == "gs") {
    if (!need(1) || !ops_[n - 1].isName()) return;
    std::string key = ops_[n - 1].getName();
    PDEId id;
    auto it = extGStates_.find(key);
    if (it != extGStates_.end()) {
      id = it->second;
    } else {
      id = Pool(E_.New(kPDEExtGState, doc_));
      E_.Get(id).cos = Resource("/ExtGState", ops_[n - 1]);
      E_.Get(id).resourceName = key.substr(1);
      extGStates_[key] = id;
    }
    QPDFObjectHandle dict = E_.Get(id).cos;
    if (HostPDEObj* before = E_.Find(E_.IdOf(gs.extGState)); before && before->id != id && before->cos.isDictionary() &&
        dict.isDictionary()) {
      // One ExtGState per record: a second one in the same state merges into
      // the first, so what either set still holds when written back.
      QPDFObjectHandle merged = QPDFObjectHandle::newDictionary();
      for (auto& [k, v] : before->cos.ditems()) merged.replaceKey(k, v);
      for (auto& [k, v] : dict.ditems()) merged.replaceKey(k, v);
      id = Pool(E_.New(kPDEExtGState, doc_));
      E_.Get(id).cos = merged;
    }
    gs.extGState = E_.Handle(id);
    gs.wasSetFlags |= kPDEExtGStateWasSet;
    // The parameters it sets are the state's from now on, so that values set
    // before it do not win when the state is written again.
    if (dict.isDictionary()) {
      QPDFObjectHandle v = dict.getKey("/LW");
      if (v.isNumber()) { gs.lineWidth = HostFixed(NumOf(v)); gs.wasSetFlags |= kPDELineWidthWasSet; }
      v = dict.getKey("/LC");
      if (v.isInteger()) { gs.lineCap = v.getIntValueAsInt(); gs.wasSetFlags |= kPDELineCapWasSet; }
      v = dict.getKey("/LJ");
      if (v.isInteger()) { gs.lineJoin = v.getIntValueAsInt(); gs.wasSetFlags |= kPDELineJoinWasSet; }
      v = dict.getKey("/ML");
      if (v.isNumber()) { gs.miterLimit = HostFixed(NumOf(v)); gs.wasSetFlags |= kPDEMiterLimitWasSet; }
      v = dict.getKey("/FL");
      if (v.isNumber()) { gs.flatness = HostFixed(NumOf(v)); gs.wasSetFlags |= kPDEFlatnessWasSet; }
      v = dict.getKey("/RI");
      if (v.isName()) { gs.renderIntent = Atom(v.getName().substr(1)); gs.wasSetFlags |= kPDERenderIntentWasSet; }
      v = dict.getKey("/D");
      if (v.isArray() && v.getArrayNItems() == 2 && v.getArrayItem(0).isArray()) {
        QPDFObjectHandle a = v.getArrayItem(0);
        gs.dashLen = std::min(a.getArrayNItems(), 11);
        for (int i = 0; i < gs.dashLen; ++i) gs.dashes[i] = HostFixed(NumOf(a.getArrayItem(i)));
        gs.dashPhase = HostFixed(NumOf(v.getArrayItem(1)));
        gs.wasSetFlags |= kPDEDashWasSet;
      }
    }
  } else if (op == "CS" || op == "cs") {
    if (need(1)) SetColorSpace(op == "cs", ops_[n - 1]);
  } else if (op == "SC" || op == "SCN") {
    SetColorValues(false);
  } else if (op == "sc" || op == "scn") {
    SetColorValues(true);
  } else if (op == "RG" || op == "rg") {
    if (need(3)) SetColor(op == "rg", "DeviceRGB", 3);
  } else if (op == "BT") {
    if (inText_) Warn("BT inside a text object");
    FlushText();
    inText_ = true;
    text_ = E_.New(kPDEText, doc_);
    tm_ = tlm_ = HostMatrix{};
  } else if (op == "ET") {
    if (!inText_) Warn("ET without BT");
    FlushText();
    inText_ = false;
  } else if (op == "Tc") {
    if (need(1)) { st_.text.tc = N(n - 1); st_.text.setFlags |= kPDECharSpacingWasSet; }
  } else if (op == "Tw") {
    if (need(1)) { st_.text.tw = N(n - 1); st_.text.setFlags |= kPDEWordSpacingWasSet; }
  } else if (op == "Tz") {
    if (need(1)) st_.text.tz = N(n - 1);
  } else if (op == "TL") {
    if (need(1)) st_.text.tl = N(n - 1);
  } else if (op == "Ts") {
    if (need(1)) st_.text.ts = N(n - 1);
  } else if (op == "Tr") {
    if (need(1)) { st_.text.tr = static_cast<int>(N(n - 1)); st_.text.setFlags |= kPDERenderModeWasSet; }
  } else if (op == "Tf") {
    if (!need(2) || !ops_[n - 2].isName()) return;
    std::string key = ops_[n - 2].getName();
    auto it = fonts_.find(key);
    PDEId id;
    if (it != fonts_.end()) {
      id = it->second;
    } else {
      QPDFObjectHandle f = Resource("/Font", ops_[n - 2]);
      if (f.isNull()) Warn("no font " + key);
      id = Pool(E_.FontFromCos(doc_, f));
      E_.Get(id).resourceName = key.substr(1);
      // Glyph procedures name the font's resources, else the content's.
      QPDFObjectHandle own = f.isDictionary() ? f.getKey("/Resources") : QPDFObjectHandle();
      E_.Get(id).resources = own.isDictionary() ? own : res_;
      fonts_[key] = id;
    }
    st_.text.font = id;
    st_.text.metrics = E_.Get(id).metrics;
    st_.text.size = N(n - 1);
  } else if (op == "Td" || op == "TD") {
    if (!need(2)) return;
    if (op == "TD") st_.text.tl = -N(n - 1);
    tlm_ = HostMatrix{1, 0, 0, 1, N(n - 2), N(n - 1)}.Then(tlm_);
    tm_ = tlm_;
  } else if (op == "Tm") {
    if (need(6)) tm_ = tlm_ = MatrixOperand(n - 6);
  } else if (op == "T*") {
    tlm_ = HostMatrix{1, 0, 0, 1, 0, -st_.text.tl}.Then(tlm_);
    tm_ = tlm_;
  } else if (op == "Tj" || op == "TJ") {
    if (need(1)) ShowText(ops_[n - 1]);
  } else if (op == "Do") {
    if (need(1) && ops_[n - 1].isName()) XObject(ops_[n - 1]);
  } else if (op == "BI") {
    ops_.clear();
    raw_.clear();
    inImage_ = true;
  } else if (op == "EI") {
    // The end of an inline image is read with its data.
  } else if (op == "sh") {
    if (!need(1) || !ops_[n - 1].isName()) return;
    PDEId id = E_.New(kPDEShading, doc_);
    E_.Get(id).cos = Resource("/Shading", ops_[n - 1]);
    E_.Get(id).resourceName = ops_[n - 1].getName().substr(1);
    Emit(id);
  } else if (op == "BMC") {
    BeginMarked(false);
  } else if (op == "BDC") {
    BeginMarked(true);
  } else if (op == "EMC") {
    EndMarked();
  } else if (op == "MP") {
    Place(false);
  } else if (op == "DP") {
    Place(true);
  } else if (op == "BX" || op == "EX") {
    // Compatibility sections: what is inside is read like the rest.
  } else if (op == "PS") {
    PDEId id = E_.New(kPDEPS, doc_);
    E_.Get(id).raw = raw_ + " PS";
    Emit(id, false);
  } else {
    if (op == "d0" || op == "d1") {
      // A glyph procedure's width and box: kept with its content as well.
      PDEContentAttrs& a = E_.Get(contents_.front()).attrs;
      a.cacheDevice = op == "d1";
      for (size_t i = 0; i < 6; ++i) a.cacheDevParams[i] = i < n ? HostFixed(N(i)) : 0;
    } else {
      Warn("unknown operator " + op);
    }
    PDEId id = E_.New(kPDEUnknown, doc_);
    E_.Get(id).raw = raw_.empty() ? op : raw_ + " " + op;
    Emit(id, false);
  }
}
}  // namespace

std::string HostContentBytes(QPDFObjectHandle contents, std::vector<std::string>* warnings) {
  std::vector<QPDFObjectHandle> streams;
  if (contents.isStream()) streams.push_back(contents);
  else if (contents.isArray())
    for (QPDFObjectHandle s : contents.aitems())
      if (s.isStream()) streams.push_back(s);
  std::string all;
  for (QPDFObjectHandle& s : streams) {
    std::string bytes;
    bool ok = false;
    try {
      Pl_String out("content", nullptr, bytes);
      ok = s.pipeStreamData(&out, nullptr, 0, qpdf_dl_all, true, false);
    } catch (const std::exception& e) {
      if (warnings) warnings->push_back(e.what());
    }
    if (!ok && warnings) warnings->push_back("content stream decoded in part");
    all += bytes;
    all += '\n';
  }
  return all;
}

PDEId HostParseContent(ASUns32 cosDoc, const std::string& bytes, QPDFObjectHandle resources,
                       std::vector<std::string>* warnings) {
  Parser parser(cosDoc, resources, warnings);
  return parser.Run(bytes);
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

PDEId HostFormContent(HostPDEObj& form) {
  if (form.content) return form.content;
  PDEId formId = form.id;
  std::vector<std::string> warnings;
  std::string bytes = HostContentBytes(form.cos, &warnings);
  PDEId content = HostParseContent(form.cosDoc, bytes, form.resources, &warnings);
  HostPDEObj& f = HostElements::Of().Get(formId);
  HostPDEObj& c = HostElements::Of().Get(content);
  QPDFObjectHandle dict = f.cos.isStream() ? f.cos.getDict() : QPDFObjectHandle::newDictionary();
  QPDFObjectHandle bbox = dict.getKey("/BBox");
  if (bbox.isArray() && bbox.getArrayNItems() == 4) {
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = NumOf(bbox.getArrayItem(i));
    c.attrs.bbox = ASFixedRect{HostFixed(std::min(v[0], v[2])), HostFixed(std::max(v[1], v[3])),
                               HostFixed(std::max(v[0], v[2])), HostFixed(std::min(v[1], v[3]))};
  }
  QPDFObjectHandle m = dict.getKey("/Matrix");
  c.attrs.matrix = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  if (m.isArray() && m.getArrayNItems() == 6) {
    HostMatrix hm{NumOf(m.getArrayItem(0)), NumOf(m.getArrayItem(1)), NumOf(m.getArrayItem(2)),
                  NumOf(m.getArrayItem(3)), NumOf(m.getArrayItem(4)), NumOf(m.getArrayItem(5))};
    c.attrs.matrix = hm.Fixed();
  }
  f.content = content;
  return content;
}
