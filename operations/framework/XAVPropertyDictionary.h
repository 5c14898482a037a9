// An operation's stored settings: a parameter store with integer keys (kept
// as base-62 names) over one Cos dictionary. The root interface writes and
// reads the common keys 100000-100005; each class keeps its own settings under
// keys 1, 2, ... after them.
#pragma once

#include "pdfmodel/cos/XAParamStore.h"

class XAVPropertyDictionary : public XAParamStore {
 public:
  explicit XAVPropertyDictionary(CosObj dict) : XAParamStore(dict, true, false) {}
};
