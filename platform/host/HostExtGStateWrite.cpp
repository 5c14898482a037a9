#include "platform/host/HostExtGStateWrite.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

bool SameCos(QPDFObjectHandle a, QPDFObjectHandle b, int depth) {
  if (depth > 32) return false;
  if (a.isIndirect() && b.isIndirect() && a.getOwningQPDF() == b.getOwningQPDF() && a.getObjGen() == b.getObjGen())
    return true;
  if (a.isNumber() || b.isNumber())
    return a.isNumber() && b.isNumber() && std::fabs(a.getNumericValue() - b.getNumericValue()) < 1e-9;
  if (a.isName() || b.isName()) return a.isName() && b.isName() && a.getName() == b.getName();
  if (a.isBool() || b.isBool()) return a.isBool() && b.isBool() && a.getBoolValue() == b.getBoolValue();
  if (a.isString() || b.isString()) return a.isString() && b.isString() && a.getStringValue() == b.getStringValue();
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.isArray() || b.isArray()) {
    if (!a.isArray() || !b.isArray() || a.getArrayNItems() != b.getArrayNItems()) return false;
    for (int i = 0; i < a.getArrayNItems(); ++i)
      if (!SameCos(a.getArrayItem(i), b.getArrayItem(i), depth + 1)) return false;
    return true;
  }
  if (a.isStream() || b.isStream()) {
    if (!a.isStream() || !b.isStream() || !SameCos(a.getDict(), b.getDict(), depth + 1)) return false;
    auto x = a.getRawStreamData(), y = b.getRawStreamData();
    return x->getSize() == y->getSize() && std::memcmp(x->getBuffer(), y->getBuffer(), x->getSize()) == 0;
  }
  if (a.isDictionary() && b.isDictionary()) {
    if (a.getKeys() != b.getKeys()) return false;
    for (const std::string& k : a.getKeys())
      if (!SameCos(a.getKey(k), b.getKey(k), depth + 1)) return false;
    return true;
  }
  return false;
}

bool IsName(QPDFObjectHandle v, const char* name) { return v.isName() && v.getName() == name; }
bool IsBool(QPDFObjectHandle v, bool value) { return v.isBool() && v.getBoolValue() == value; }
bool IsOne(QPDFObjectHandle v) { return v.isNumber() && std::fabs(v.getNumericValue() - 1) < 1e-9; }

// Whether a value is what a reader assumes for the key when it is absent:
// the initial graphics state's value, or one that leaves the device's own in
// force. The fill overprint follows the stroke overprint that is written.
bool Assumed(const std::string& key, QPDFObjectHandle v, QPDFObjectHandle written) {
  if (key == "/Type") return true;
  if (key == "/OP" || key == "/SA" || key == "/AIS") return IsBool(v, false);
  if (key == "/op") {
    QPDFObjectHandle stroke = written.getKey("/OP");
    return v.isBool() && v.getBoolValue() == (stroke.isBool() && stroke.getBoolValue());
  }
  if (key == "/TK") return IsBool(v, true);
  if (key == "/OPM") return v.isInteger() && v.getIntValue() == 0;
  if (key == "/BG2" || key == "/UCR2" || key == "/TR2" || key == "/HT") return IsName(v, "/Default");
  if (key == "/ca" || key == "/CA") return IsOne(v);
  if (key == "/SMask") return IsName(v, "/None");
  if (key == "/BM") {
    // A list is kept unless it names nothing but the normal mode.
    if (!v.isArray()) return IsName(v, "/Normal") || IsName(v, "/Compatible");
    for (QPDFObjectHandle m : v.aitems())
      if (!IsName(m, "/Normal") && !IsName(m, "/Compatible")) return false;
    return true;
  }
  return false;
}

// Whether a value set through the editing layer is the one read: its
// numbers pass through 16.16 fixed point there (0.50196 comes back as
// 0.50195), and one within that step of the value read is that value.
bool SameAsSet(QPDFObjectHandle v, QPDFObjectHandle was) {
  if (v.isNumber() && was.isNumber()) return std::fabs(v.getNumericValue() - was.getNumericValue()) <= 1.0 / 65536;
  if (v.isArray() && was.isArray() && v.getArrayNItems() == was.getArrayNItems()) {
    for (int i = 0; i < v.getArrayNItems(); ++i)
      if (!SameAsSet(v.getArrayItem(i), was.getArrayItem(i))) return false;
    return true;
  }
  return SameCos(v, was, 0);
}

// A value as a content's dictionary holds it: a number, name or boolean
// that another document holds indirectly becomes direct.
QPDFObjectHandle Held(QPDFObjectHandle v) {
  if (v.isIndirect() && (v.isNumber() || v.isName() || v.isBool() || v.isNull())) return v.shallowCopy();
  return v;
}

}  // namespace

bool HostSameCos(QPDFObjectHandle a, QPDFObjectHandle b) { return SameCos(a, b, 0); }

QPDFObjectHandle HostWrittenExtGState(QPDFObjectHandle now, QPDFObjectHandle read) {
  QPDFObjectHandle out = QPDFObjectHandle::newDictionary();
  if (!now.isDictionary()) return out;
  const bool hadRead = read.isDictionary();
  // The entries read, then the new ones in an order where the stroke
  // overprint is known before the fill overprint is judged.
  for (const std::string& k : now.getKeys()) {
    if (!hadRead || !read.hasKey(k)) continue;
    QPDFObjectHandle v = now.getKey(k), was = read.getKey(k);
    out.replaceKey(k, SameAsSet(v, was) ? was : Held(v));
  }
  for (const std::string& k : now.getKeys()) {
    if ((hadRead && read.hasKey(k)) || k == "/op") continue;
    QPDFObjectHandle v = now.getKey(k);
    if (!Assumed(k, v, out)) out.replaceKey(k, Held(v));
  }
  if (now.hasKey("/op") && !(hadRead && read.hasKey("/op")) && !Assumed("/op", now.getKey("/op"), out))
    out.replaceKey("/op", Held(now.getKey("/op")));
  return out;
}
