// The default colour spaces of a page or form XObject kept by name: the
// default colour space fix, check and selection read and change DefaultGray,
// DefaultRGB and DefaultCMYK here without touching the resources, and the
// write-back merges the entries into the resources. A null value stored
// under a name means that the name is to be removed.
#pragma once

#include "foundation/base/GHashTable.h"
#include "platform/hostapi/Cos.h"
#include "platform/hostapi/PDFEdit.h"

class XAContent;

class AtomCosObjCache {
 public:
  AtomCosObjCache() = default;
  AtomCosObjCache(const AtomCosObjCache&) = delete;
  AtomCosObjCache& operator=(const AtomCosObjCache&) = delete;
  virtual ~AtomCosObjCache() = default;

  // The owner's content container, whose host content answers the names
  // that are not cached.
  virtual XAContent* GetContent() const = 0;

  // The cached value (also a stored removal), else the host's default colour
  // space of the owner's content; the host's answer is not stored.
  CosObj Get(ASAtom name) const;
  void Put(ASAtom name, CosObj value);
  void MarkRemoved(ASAtom name);
  // Every entry freed.
  void Reset() { fEntries.Clear(); }
  int32_t Count() const { return fEntries.Count(); }
  const GHashTable<ASAtom, CosObj>& Entries() const { return fEntries; }

 private:
  GHashTable<ASAtom, CosObj> fEntries;
};

// The host's default colour space of a content under a name, as a Cos
// object; the null object when there is none.
CosObj GetDefaultColorSpace(PDEContent content, ASAtom name);

// Merges the cache into the resources' "ColorSpace" dictionary (made when
// missing and a space goes into it): removals remove, other entries are copied into the document,
// replacing an existing entry only with replace.
void MergeColorSpaceCache(CosDoc doc, CosObj resources, const AtomCosObjCache& cache, bool replace);
