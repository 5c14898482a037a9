/*
 * Collects the key texts of a host name tree into a set and removes the entries that such a set
 * names. The host drives the collection: it calls CollectNameTreeKeyProc for the keys, and the set
 * travels along as client data.
 */
#include "pdfmodel/elements/XANameTreeKeys.h"

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XAEngine.h"

namespace {

// The host callback made from the enumeration procedure, from the engine's
// first start to its last stop.
class NameTreeKeysModule : public GModule {
 public:
  NameTreeKeysModule() { RegisterEngineModule(this); }
  void Init() override {
    if (fCallback == nullptr) fCallback = MakeHostCallback(&CollectNameTreeKeyProc);
    SetStarted(true);
  }
  void Exit() override {
    if (fCallback != nullptr) ASCallbackDestroy(fCallback);
    // Clearing the pointer makes a later Init or Callback build a new callback instead of handing
    // out the destroyed one.
    fCallback = nullptr;
    SetStarted(false);
  }
  // Code run outside the engine's life (tests of single units) still gets
  // its callback.
  PDNameTreeEnumProc Callback() {
    if (fCallback == nullptr) fCallback = MakeHostCallback(&CollectNameTreeKeyProc);
    return reinterpret_cast<PDNameTreeEnumProc>(fCallback);
  }

 private:
  ASCallback fCallback = nullptr;
} gNameTreeKeysModule;

}  // namespace

void CollectNameTreeKeys(PDNameTree tree, XANameSet& set) {
  set.Clear();
  PDNameTreeEnum(tree, gNameTreeKeysModule.Callback(), &set);
}

ASBool CollectNameTreeKeyProc(CosObj key, CosObj, void* set) {
  return AtHost<ASBool>(true, [&]() -> ASBool {
    GText text;
    CosObjToText(key, text);
    AddToNameSet(*static_cast<XANameSet*>(set), text);
    return true;
  });
}

void RemoveNameTreeKeys(PDNameTree tree, const XANameSet& set) {
  XANameSet::Iterator it(set);
  while (it.Next()) {
    GBytes bytes;
    // The set holds texts, but the host removes by bytes and length, so each key is encoded again
    // first.
    EncodePdfTextString(it.Key(), bytes);
    const char* data = reinterpret_cast<const char*>(bytes.Data());
    // A null data pointer is replaced by a literal, so the host gets a valid pointer.
    PDNameTreeRemove(tree, data != nullptr ? data : "", bytes.Length());
  }
}
