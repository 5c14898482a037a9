#include "platform/host/HostContentWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/host/Host.h"
#include "platform/host/HostDocuments.h"

namespace {
std::string AtomText(ASAtom a) {
  const char* s = a == ASAtomNull ? nullptr : Host::Running()->Atoms().GetString(a);
  return s ? s : "";
}

std::string NameText(const std::string& name) {
  std::string out = "/";
  for (unsigned char ch : name) {
    if (ch < 33 || ch > 126 || std::strchr("()<>[]{}/%#", ch)) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "#%02X", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

std::string StringText(const std::string& s) {
  std::string out = "(";
  for (unsigned char ch : s) {
    if (ch == '(' || ch == ')' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 32 || ch > 126) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + ")";
}

bool IsIdentity(const ASFixedMatrix& m) {
  return m.a == fixedOne && m.b == 0 && m.c == 0 && m.d == fixedOne && m.h == 0 && m.v == 0;
}

class Writer {
 public:
  Writer(HostCosDoc& doc, QPDFObjectHandle start) : doc_(doc), target_(doc.Qpdf()), res_(start) {}

  void Content(PDEId id, std::string& out);
  QPDFObjectHandle Resources() { return res_; }

 private:
  QPDFObjectHandle Import(QPDFObjectHandle o);
  // The name of an object in a resource category, added when needed.
  std::string Name(const char* category, const char* prefix, QPDFObjectHandle obj, const std::string& wanted);
  void Element(PDEId id, std::string& out);
  void Clip(PDEId clip, std::string& out);
  void PathData(const std::vector<ASInt32>& data, const std::vector<double>& exact, const HostMatrix* through,
                std::string& out);
  void GState(const PDEGraphicState& gs, const PDEGraphicState* before, std::string& out);
  void Color(const PDEColorSpec& spec, bool fill, std::string& out);
  void Runs(const HostPDEObj& text, const HostMatrix* through, bool asClip, std::string& out);
  std::string Num(double v) { return HostNumberText(v); }
  // A number of a state as it was read, else the shortest decimal that
  // reads back as the same 16.16 value.
  std::string Fx(ASFixed f) {
    double v = E_.ExactValue(f);
    if (v != HostReal(f)) return HostNumberText(v);
    for (double scale = 1; scale <= 1e5; scale *= 10) {
      double d = std::round(v * scale) / scale;
      if (HostFixed(d) == f) return HostNumberText(d);
    }
    return HostNumberText(v);
  }
  std::string Matrix(const HostMatrix& m) {
    return Num(m.a) + " " + Num(m.b) + " " + Num(m.c) + " " + Num(m.d) + " " + Num(m.e) + " " + Num(m.f);
  }

  HostCosDoc& doc_;
  QPDF& target_;
  QPDFObjectHandle res_;
  HostElements& E_ = HostElements::Of();
  int depth_ = 0;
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

std::string Writer::Name(const char* category, const char* prefix, QPDFObjectHandle obj, const std::string& wanted) {
  obj = Import(obj);
  QPDFObjectHandle cat = res_.getKey(category);
  if (!cat.isDictionary()) {
    cat = QPDFObjectHandle::newDictionary();
    res_.replaceKey(category, cat);
  }
  auto same = [&](QPDFObjectHandle have) {
    if (have.isIndirect() || obj.isIndirect()) return have.isIndirect() && obj.isIndirect() && have.getObjGen() == obj.getObjGen();
    return have.unparse() == obj.unparse();
  };
  if (!wanted.empty()) {
    QPDFObjectHandle have = cat.getKey("/" + wanted);
    if (have.isNull()) {
      cat.replaceKey("/" + wanted, obj);
      return wanted;
    }
    if (same(have)) return wanted;
  }
  for (auto& [k, v] : cat.ditems())
    if (same(v)) return k.substr(1);
  for (int i = 1;; ++i) {
    std::string n = prefix + std::to_string(i);
    if (!cat.hasKey("/" + n)) {
      cat.replaceKey("/" + n, obj);
      return n;
    }
  }
}

void Writer::PathData(const std::vector<ASInt32>& d, const std::vector<double>& exact, const HostMatrix* through,
                      std::string& out) {
  // The values as read while the data is unchanged.
  bool useExact = exact.size() == d.size();
  for (size_t i = 0; useExact && i < d.size(); ++i)
    useExact = HostFixed(exact[i]) == d[i] || static_cast<ASInt32>(exact[i]) == d[i];
  auto val = [&](size_t i) { return useExact ? exact[i] : HostReal(d[i]); };
  auto pt = [&](size_t i) {
    double x = val(i), y = val(i + 1);
    if (through) through->Apply(x, y, &x, &y);
    return Num(x) + " " + Num(y) + " ";
  };
  bool axisAligned = !through || (std::fabs(through->b) < 1e-12 && std::fabs(through->c) < 1e-12);
  for (size_t i = 0; i < d.size();) {
    ASInt32 op = d[i];
    size_t need = op == kPDEMoveTo || op == kPDELineTo ? 2 : op == kPDECurveTo ? 6
                : op == kPDECurveToV || op == kPDECurveToY || op == kPDERect ? 4 : 0;
    if (i + 1 + need > d.size()) break;
    switch (op) {
      case kPDEMoveTo: out += pt(i + 1) + "m\n"; break;
      case kPDELineTo: out += pt(i + 1) + "l\n"; break;
      case kPDECurveTo: out += pt(i + 1) + pt(i + 3) + pt(i + 5) + "c\n"; break;
      case kPDECurveToV: out += pt(i + 1) + pt(i + 3) + "v\n"; break;
      case kPDECurveToY: out += pt(i + 1) + pt(i + 3) + "y\n"; break;
      case kPDERect:
        if (axisAligned) {
          double x = val(i + 1), y = val(i + 2), w = val(i + 3), h = val(i + 4);
          if (through) {
            double x2 = x + w, y2 = y + h;
            through->Apply(x, y, &x, &y);
            through->Apply(x2, y2, &x2, &y2);
            w = x2 - x;
            h = y2 - y;
          }
          out += Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " re\n";
        } else {
          double x = val(i + 1), y = val(i + 2), w = val(i + 3), h = val(i + 4);
          const double px[4] = {x, x + w, x + w, x}, py[4] = {y, y, y + h, y + h};
          for (int k = 0; k < 4; ++k) {
            double tx, ty;
            through->Apply(px[k], py[k], &tx, &ty);
            out += Num(tx) + " " + Num(ty) + (k == 0 ? " m\n" : " l\n");
          }
          out += "h\n";
        }
        break;
      case kPDEClosePath: out += "h\n"; break;
      default: need = 0; break;  // an unknown word is skipped alone
    }
    i += 1 + need;
  }
}

void Writer::Color(const PDEColorSpec& spec, bool fill, std::string& out) {
  HostPDEObj* cs = E_.Find(E_.IdOf(spec.space));
  std::string family = cs ? AtomText(cs->family) : "DeviceGray";
  auto vals = [&](int n) {
    std::string s;
    for (int i = 0; i < n && i < 7; ++i) s += Fx(spec.value[i]) + " ";
    return s;
  };
  HostPDEObj* pat = E_.Find(E_.IdOf(spec.pattern));
  bool device = cs && cs->cos.isName() && !pat;
  if (device && family == "DeviceGray") { out += vals(1) + (fill ? "g\n" : "G\n"); return; }
  if (device && family == "DeviceRGB") { out += vals(3) + (fill ? "rg\n" : "RG\n"); return; }
  if (device && family == "DeviceCMYK") { out += vals(4) + (fill ? "k\n" : "K\n"); return; }
  std::string space;
  if (!cs || cs->cos.isName()) space = NameText(cs ? family : "DeviceGray");
  else space = NameText(Name("/ColorSpace", "CS", cs->cos, cs->resourceName));
  out += space + (fill ? " cs\n" : " CS\n");
  std::string v;
  HostPDEObj* dn = E_.Find(E_.IdOf(spec.colors));
  if (dn && !dn->values.empty()) {
    for (ASFixed f : dn->values) v += Fx(f) + " ";
  } else if (cs) {
    int n = family == "Pattern" ? cs->comps : cs->comps;
    v = vals(n);
  }
  if (pat && !pat->cos.isNull()) v += NameText(Name("/Pattern", "P", pat->cos, pat->resourceName)) + " ";
  out += v + (fill ? "scn\n" : "SCN\n");
}

void Writer::GState(const PDEGraphicState& gs, const PDEGraphicState* before, std::string& out) {
  PDEGraphicState def;
  const PDEGraphicState& was = before ? *before : def;
  if (HostPDEObj* x = E_.Find(E_.IdOf(gs.extGState))) {
    if ((!before || before->extGState != gs.extGState) && x->cos.isDictionary())
      out += NameText(Name("/ExtGState", "GS", x->cos, x->resourceName)) + " gs\n";
  }
  if (gs.lineWidth != was.lineWidth || (!before && gs.lineWidth != fixedOne) || (gs.wasSetFlags & kPDELineWidthWasSet && !before))
    out += Fx(gs.lineWidth) + " w\n";
  if (gs.lineCap != was.lineCap || (!before && gs.wasSetFlags & kPDELineCapWasSet)) out += std::to_string(gs.lineCap) + " J\n";
  if (gs.lineJoin != was.lineJoin || (!before && gs.wasSetFlags & kPDELineJoinWasSet)) out += std::to_string(gs.lineJoin) + " j\n";
  if (gs.miterLimit != was.miterLimit || (!before && gs.wasSetFlags & kPDEMiterLimitWasSet))
    if (gs.miterLimit > 0) out += Fx(gs.miterLimit) + " M\n";
  if (gs.flatness != was.flatness || (!before && gs.wasSetFlags & kPDEFlatnessWasSet)) out += Fx(gs.flatness) + " i\n";
  bool dashChanged = gs.dashLen != was.dashLen || gs.dashPhase != was.dashPhase ||
                     std::memcmp(gs.dashes, was.dashes, sizeof gs.dashes) != 0;
  if (dashChanged || (!before && gs.wasSetFlags & kPDEDashWasSet)) {
    out += "[";
    for (int i = 0; i < gs.dashLen && i < 11; ++i) out += (i ? " " : "") + Fx(gs.dashes[i]);
    out += "] " + Fx(gs.dashPhase) + " d\n";
  }
  if (gs.wasSetFlags & kPDERenderIntentWasSet && (!before || gs.renderIntent != before->renderIntent) &&
      gs.renderIntent != ASAtomNull)
    out += NameText(AtomText(gs.renderIntent)) + " ri\n";
  auto colorDiffers = [&](const PDEColorSpec& a, const PDEColorSpec* b) {
    if (!b) {
      HostPDEObj* cs = E_.Find(E_.IdOf(a.space));
      bool gray = !cs || (cs->cos.isName() && AtomText(cs->family) == "DeviceGray");
      return !(gray && a.value[0] == 0 && !a.pattern);
    }
    return std::memcmp(&a, b, sizeof a) != 0;
  };
  if (colorDiffers(gs.fillColorSpec, before ? &before->fillColorSpec : nullptr)) Color(gs.fillColorSpec, true, out);
  if (colorDiffers(gs.strokeColorSpec, before ? &before->strokeColorSpec : nullptr)) Color(gs.strokeColorSpec, false, out);
}

void Writer::Runs(const HostPDEObj& text, const HostMatrix* through, bool asClip, std::string& out) {
  out += "BT\n";
  PDEId font = 0;
  ASFixed size = -1, tc = 0, tw = 0, tz = 100 * fixedOne, ts = 0;
  ASInt32 tr = 0;
  const PDEGraphicState* prevGs = nullptr;
  bool wrote = false;
  for (const HostTextRun& r : text.runs) {
    if (r.font != font || r.tstate.fontSize != size) {
      HostPDEObj* f = E_.Find(r.font);
      std::string name = f && !f->cos.isNull() ? Name("/Font", "F", f->cos, f->resourceName) : "F0";
      out += NameText(name) + " " + Fx(r.tstate.fontSize) + " Tf\n";
      font = r.font;
      size = r.tstate.fontSize;
    }
    if (r.tstate.charSpacing != tc) out += Fx(tc = r.tstate.charSpacing) + " Tc\n";
    if (r.tstate.wordSpacing != tw) out += Fx(tw = r.tstate.wordSpacing) + " Tw\n";
    if (r.tstate.hScale != tz) out += Fx(tz = r.tstate.hScale) + " Tz\n";
    if (r.tstate.textRise != ts) out += Fx(ts = r.tstate.textRise) + " Ts\n";
    ASInt32 mode = asClip ? 7 : r.tstate.renderMode;
    if (mode != tr) out += std::to_string(tr = mode) + " Tr\n";
    if (!asClip) {
      GState(r.gstate, prevGs, out);
      prevGs = &r.gstate;
    }
    bool keepPlace = wrote && r.follows && !through && std::memcmp(&r.textMatrix, &r.parsedMatrix, sizeof r.textMatrix) == 0;
    if (!keepPlace) {
      const ASFixedMatrix& t = r.textMatrix;
      if (through) out += Matrix(HostMatrix::Of(t).Then(*through)) + " Tm\n";
      else out += Fx(t.a) + " " + Fx(t.b) + " " + Fx(t.c) + " " + Fx(t.d) + " " + Fx(t.h) + " " + Fx(t.v) + " Tm\n";
    }
    if (r.kerns.empty()) {
      out += StringText(r.codes) + " Tj\n";
    } else {
      out += "[";
      size_t at = 0;
      for (const auto& [offset, k] : r.kerns) {
        size_t o = std::min<size_t>(static_cast<size_t>(std::max(offset, 0)), r.codes.size());
        if (o > at) out += StringText(r.codes.substr(at, o - at));
        at = std::max(at, o);
        out += " " + Num(k) + " ";
      }
      if (at < r.codes.size()) out += StringText(r.codes.substr(at));
      out += "] TJ\n";
    }
    wrote = true;
  }
  out += "ET\n";
}

void Writer::Clip(PDEId clipId, std::string& out) {
  HostPDEObj* clip = E_.Find(clipId);
  if (!clip) return;
  for (PDEId e : clip->elems) {
    HostPDEObj* c = E_.Find(e);
    if (!c) continue;
    HostMatrix m = HostElementMatrix(*c);
    if (c->type == kPDEPath) {
      PathData(c->path, c->exactPath, &m, out);
      out += c->paintOp & kPDEEoFill ? "W* n\n" : "W n\n";
    } else if (c->type == kPDEText) {
      Runs(*c, &m, true, out);
    } else if (c->type == kPDEClip || c->type == kPDEContainer || c->type == kPDEGroup) {
      // Nested clips and marked clipping paths: their elements clip too.
      Clip(c->type == kPDEClip ? e : 0, out);
    }
  }
}

void Writer::Element(PDEId id, std::string& out) {
  HostPDEObj* p = E_.Find(id);
  if (!p) return;
  HostPDEObj& e = *p;
  switch (e.type) {
    case kPDEContainer: {
      std::string tag = NameText(e.tag == ASAtomNull ? "Tag" : AtomText(e.tag));
      if (e.cos.isDictionary() && e.inlineDict) out += tag + " " + Import(e.cos).unparse() + " BDC\n";
      else if (e.cos.isDictionary()) out += tag + " " + NameText(Name("/Properties", "MC", e.cos, e.resourceName)) + " BDC\n";
      else out += tag + " BMC\n";
      Content(e.content, out);
      out += "EMC\n";
      return;
    }
    case kPDEGroup:
      Content(e.content, out);
      return;
    case kPDEPlace: {
      std::string tag = NameText(e.tag == ASAtomNull ? "Tag" : AtomText(e.tag));
      if (e.cos.isDictionary() && e.inlineDict) out += tag + " " + Import(e.cos).unparse() + " DP\n";
      else if (e.cos.isDictionary()) out += tag + " " + NameText(Name("/Properties", "MC", e.cos, e.resourceName)) + " DP\n";
      else out += tag + " MP\n";
      return;
    }
    case kPDEUnknown:
    case kPDEPS:
      // Kept as read: an operator the host does not interpret may depend on
      // its place (d0 and d1 come first in a glyph description).
      out += e.raw + "\n";
      return;
    default:
      break;
  }
  out += "q\n";
  Clip(e.clip, out);
  if (!IsIdentity(e.matrix)) out += Matrix(HostElementMatrix(e)) + " cm\n";
  if (e.type == kPDEText) {
    Runs(e, nullptr, false, out);
    out += "Q\n";
    return;
  }
  if (e.hasGState) GState(e.gstate, nullptr, out);
  switch (e.type) {
    case kPDEPath: {
      PathData(e.path, e.exactPath, nullptr, out);
      ASUns32 op = e.paintOp;
      const char* paint = (op & kPDEStroke) ? ((op & kPDEEoFill) ? "B*" : (op & kPDEFill) ? "B" : "S")
                                            : ((op & kPDEEoFill) ? "f*" : (op & kPDEFill) ? "f" : "n");
      out += std::string(paint) + "\n";
      break;
    }
    case kPDEImage:
      if (e.hostMade && e.cos.isStream()) {
        // An image the host made: its stream moves from the host's own
        // document into the target, and is new there.
        if (e.cos.getOwningQPDF() != &target_ && Host::Running()->Documents().IsScratch(e.cosDoc)) {
          e.cos = Import(e.cos);
          e.cosDoc = doc_.Id();
        }
        if (e.cos.getOwningQPDF() == &target_) doc_.MarkChanged(e.cos.getObjGen());
      }
      if (e.image.flags & kPDEImageIsXObject || e.cos.isStream()) {
        out += NameText(Name("/XObject", "Im", e.cos, e.resourceName)) + " Do\n";
      } else {
        static const std::map<std::string, std::string> kShort = {
            {"/BitsPerComponent", "/BPC"}, {"/ColorSpace", "/CS"}, {"/Decode", "/D"}, {"/DecodeParms", "/DP"},
            {"/Filter", "/F"},  {"/Height", "/H"}, {"/ImageMask", "/IM"}, {"/Interpolate", "/I"}, {"/Width", "/W"}};
        out += "BI\n";
        for (auto& [k, v] : e.cos.ditems()) {
          auto it = kShort.find(k);
          std::string key = it == kShort.end() ? k : it->second;
          if (k == "/ColorSpace" && !e.resourceName.empty()) {
            HostPDEObj* cs = E_.Find(e.colorSpace);
            std::string n = cs ? Name("/ColorSpace", "CS", cs->cos, e.resourceName) : e.resourceName;
            out += key + " " + NameText(n) + "\n";
          } else {
            out += key + " " + Import(v).unparse() + "\n";
          }
        }
        out += "ID ";
        out += e.inlineData;
        out += "\nEI\n";
      }
      break;
    case kPDEForm:
      out += NameText(Name("/XObject", "Fm", e.cos, e.resourceName)) + " Do\n";
      break;
    case kPDEXObject:
      out += NameText(Name("/XObject", "X", e.cos, e.resourceName)) + " Do\n";
      break;
    case kPDEShading:
      if (!e.cos.isNull()) out += NameText(Name("/Shading", "Sh", e.cos, e.resourceName)) + " sh\n";
      break;
    default:
      break;
  }
  out += "Q\n";
}

void Writer::Content(PDEId id, std::string& out) {
  HostPDEObj* c = E_.Find(id);
  if (!c || depth_ > 64) return;
  ++depth_;
  std::vector<PDEId> elems = c->elems;
  for (PDEId e : elems) Element(e, out);
  --depth_;
}
}  // namespace

std::string HostNumberText(double v) {
  if (!std::isfinite(v)) return "0";
  double r = std::round(v);
  if (std::fabs(v - r) < 1e-9 && std::fabs(r) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return std::string(buf) == "-0" ? "0" : buf;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.5f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

HostWrittenContent HostWriteContent(PDEId content, HostCosDoc& target) {
  HostElements& E = HostElements::Of();
  HostPDEObj& c = E.Get(content);
  QPDFObjectHandle start = QPDFObjectHandle::newDictionary();
  if (c.cosDoc == target.Id() && c.resources.isDictionary()) {
    for (auto& [k, v] : c.resources.ditems()) start.replaceKey(k, v.isDictionary() && !v.isIndirect() ? v.shallowCopy() : v);
    // Categories held indirectly are copied so that new names do not change
    // other holders of the same dictionary.
    for (auto& [k, v] : start.ditems())
      if (v.isDictionary() && v.isIndirect()) start.replaceKey(k, v.shallowCopy());
  }
  Writer w(target, start);
  HostWrittenContent result;
  w.Content(content, result.bytes);
  result.resources = w.Resources();
  return result;
}
