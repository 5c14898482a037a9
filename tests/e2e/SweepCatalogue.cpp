/*
 * Starts the plug-in once in this process, under a temporary root folder, and copies what its
 * registry holds into plain strings and numbers. For each prototype, Build has the operation write
 * its settings into a fresh Cos dictionary, which Syntax and NameSyntax turn into PDF text. The
 * result lives in one function-local static that both public accessors read, so it outlasts the
 * host and the plug-in.
 */
#include "tests/e2e/SweepCatalogue.h"

#include <cxxabi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <typeinfo>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/UTF8Encoding.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XANode.h"
#include "platform/host/Host.h"
#include "profiles/ProfileKeyNames.h"

namespace {
// An Action List keeps an operation's keys as decimal names.
class DecimalKeyStore : public XAVPropertyDictionary {
 public:
  explicit DecimalKeyStore(CosObj dict) : XAVPropertyDictionary(dict) {
    // Replaces only the XAParamStore part of the object; the rest stays as the
    // XAVPropertyDictionary constructor left it.
    static_cast<XAParamStore&>(*this) = XAParamStore(dict, false, false);
  }
};

// Bytes outside 33 to 126 and the PDF delimiters become # and two hex digits, so "A B" gives
// "/A#20B". A null name gives a bare "/".
std::string NameSyntax(const char* name) {
  std::string out = "/";
  for (const char* p = name; p && *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c > 32 && c < 127 && !std::strchr("()<>[]{}/%#", c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "#%02X", c);
      out += hex;
    }
  }
  return out;
}

// A direct Cos object in PDF syntax; strings in hex.
std::string Syntax(CosObj obj, int depth = 0) {
  // Bounds the recursion, so a dictionary that leads back to itself still ends.
  if (depth > 16) return "null";
  switch (CosObjGetType(obj)) {
    case CosInteger: return std::to_string(CosIntegerValue(obj));
    case CosFixed: {
      char number[32];
      // A fixed number counts 65536ths: 98304 prints as "1.50000" and is trimmed to "1.5", while
      // 65536 ends as "1" once its bare point is dropped.
      std::snprintf(number, sizeof number, "%.5f", CosFixedValue(obj) / 65536.0);
      std::string text = number;
      text.erase(text.find_last_not_of('0') + 1);
      if (text.back() == '.') text.pop_back();
      return text;
    }
    case CosBoolean: return CosBooleanValue(obj) ? "true" : "false";
    case CosName: return NameSyntax(ASAtomGetString(CosNameValue(obj)));
    case CosString: {
      ASInt32 length = 0;
      const char* bytes = CosStringValue(obj, &length);
      std::string out = "<";
      for (ASInt32 i = 0; i < length; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[i]));
        out += hex;
      }
      return out + ">";
    }
    case CosArray: {
      std::string out = "[";
      for (ASInt32 i = 0; i < CosArrayLength(obj); ++i) out += (i ? " " : "") + Syntax(CosArrayGet(obj, i), depth + 1);
      return out + "]";
    }
    case CosDict: {
      // The callback is passed as a plain function and can capture nothing, so the text and depth
      // travel through its data pointer.
      struct Walk {
        std::string text;
        int depth;
      } walk{"<<", depth};
      CosObjEnum(
          obj,
          [](CosObj key, CosObj value, void* data) -> ASBool {
            auto* w = static_cast<Walk*>(data);
            w->text += " " + NameSyntax(ASAtomGetString(CosNameValue(key))) + " " + Syntax(value, w->depth + 1);
            return true;
          },
          &walk);
      return walk.text + " >>";
    }
    default: return "null";
  }
}

std::string Demangled(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns malloc'd memory, hence std::free as the deleter. If it fails, the
  // mangled name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : type.name();
}

std::string Utf8(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  return bytes.IsEmpty() ? std::string() : std::string(bytes.CStr());
}

struct Registered {
  std::vector<SweepOperation> operations;
  std::vector<int32_t> profileKeys;
};

// The profile keys among the names: the choice values are below 1000, the
// information entries' ids from 10000 to 10003.
std::vector<int32_t> ProfileKeys() {
  ProfileKeyNameTable table;
  BuildProfileKeyNameTable(table);
  // The set drops duplicates and gives the ascending order the header promises.
  std::set<int32_t> keys;
  for (ProfileKeyNameTable::Iterator it(table); it.Next();)
    if (it.Value() >= 1000 && (it.Value() < 10000 || it.Value() > 10003)) keys.insert(it.Value());
  return {keys.begin(), keys.end()};
}

Registered Build() {
  Registered registered;
  std::vector<SweepOperation>& catalogue = registered.operations;
  // The plug-in's folders go under a root of their own for the start.
  const char* before = std::getenv("DV_WIN_ROOT");
  // Copied because the setenv below may invalidate what getenv returned; afterwards the old
  // pointer serves only to tell unset from empty.
  const std::string kept = before ? before : "";
  std::string root = (std::filesystem::temp_directory_path() / "dvsweep-XXXXXX").string();
  // mkdtemp fills in the X's in place, so root must be writable. On failure the lists stay empty
  // and the environment is untouched.
  if (!mkdtemp(root.data())) return registered;
  setenv("DV_WIN_ROOT", root.c_str(), 1);
  {
    // The inner scope destroys the host before the variable is restored and the folder removed.
    Host host;
    LoadedPlugin& plugin = host.Plugins().LoadEntry("Dorvane", &PlugInMain, nullptr);
    if (plugin.loaded) host.Plugins().StartAll();
    XAVActionSequence* registry = plugin.initialised ? PrototypeRegistry::Get() : nullptr;
    if (registry) {
      PDDoc doc = PDDocCreate();
      CosDoc cos = PDDocGetCosDoc(doc);
      for (int32_t i = 0; i < registry->Count(); ++i) {
        XAVOperation* op = registry->At(i);
        SweepOperation entry;
        entry.index = i;
        entry.typeCode = op->GetTypeCode();
        entry.kind = op->GetKind();
        entry.category = op->GetListCategory();
        GText name;
        op->GetName(name);
        entry.name = Utf8(name);
        auto* wrapper = dynamic_cast<XAVItemWrapper*>(op);
        // Dereferencing inside typeid gives the dynamic class. A wrapper is listed under the
        // operation it holds, or under its own class when it holds none.
        entry.className = wrapper && wrapper->GetInner() ? Demangled(typeid(*wrapper->GetInner())) : Demangled(typeid(*op));
        const CosObj dict = CosNewDict(cos, false, 8);
        DecimalKeyStore store(dict);
        op->WriteProperties(store, nullptr);
        CosObjEnum(
            dict,
            [](CosObj key, CosObj value, void* data) -> ASBool {
              // Copies each entry as text, since the document is closed after the loop. Depth
              // starts at 1 because the value already sits inside a dictionary.
              static_cast<SweepOperation*>(data)->properties.emplace_back(
                  NameSyntax(ASAtomGetString(CosNameValue(key))), Syntax(value, 1));
              return true;
            },
            &entry);
        constexpr uint32_t kNotContent = kNodeKind | kDocumentKind | kPageKind | kAnnotationKind;
        // True when any bit beyond the four is set: a mask of kPageKind alone gives false.
        entry.visitsContent = (op->GetObjectMask() & ~kNotContent) != 0;
        catalogue.push_back(entry);
      }
      PDDocClose(doc);
      registered.profileKeys = ProfileKeys();
    }
    host.Plugins().UnloadAll();
  }
  if (before) setenv("DV_WIN_ROOT", kept.c_str(), 1);
  else unsetenv("DV_WIN_ROOT");
  // With an error code, a failed removal is ignored instead of throwing.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return registered;
}

const Registered& TheRegistered() {
  // A failed start is kept too: later calls get the same empty lists and do not try again.
  static const Registered registered = Build();
  return registered;
}
}  // namespace

// Keys must already carry their slash: "/100000" with "5" gives "<< /100000 5 >>", and no entries
// give "<< >>".
std::string DictionarySyntax(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text = "<<";
  for (const auto& [key, value] : entries) text += " " + key + " " + value;
  return text + " >>";
}

const std::vector<SweepOperation>& SweepCatalogue() {
  const std::vector<SweepOperation>& catalogue = TheRegistered().operations;
  // EXPECT records the failure but lets the test run on, so callers must cope with an empty list.
  EXPECT_FALSE(catalogue.empty()) << "the main plug-in did not start in process, or registered no operation";
  return catalogue;
}

const std::vector<int32_t>& SweepProfileKeys() {
  const std::vector<int32_t>& keys = TheRegistered().profileKeys;
  // Also fails when the plug-in did not start, as the keys are gathered only once a registry is
  // there.
  EXPECT_FALSE(keys.empty()) << "the main plug-in names no profile key";
  return keys;
}
