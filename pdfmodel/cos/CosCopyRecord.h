// What the shared copies of a run made: for each indirect object of the
// run's document that a shared copy (CopyCosObjToDocShared) put into the
// target document (the scratch document), its copy. A later shared copy
// that meets the object again takes that copy instead of making another, so
// what many copied objects name (the document-wide resource dictionaries
// that every soft-mask form of a TeX file points to) is copied once a run.
//
// A kept copy must never be older than its source. The record starts
// disallowed: the run allows it for the visits that only read its document
// and disallows it, forgetting every copy, before any other visit and before
// a page is written back; it ends with the run, and its copies are forgotten
// when the target document closes. Copies from or into any other document
// never use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "pdfmodel/cos/CosObjKey.h"
#include "platform/hostapi/Cos.h"

class CosCopyRecord {
 public:
  // The record of copies from source into target while it lives; it stands
  // in for the record that was current before it until it is destroyed.
  CosCopyRecord(CosDoc source, CosDoc target);
  ~CosCopyRecord();
  CosCopyRecord(const CosCopyRecord&) = delete;
  CosCopyRecord& operator=(const CosCopyRecord&) = delete;

  // Keeps copies from now on, or (false) forgets them and keeps none until
  // allowed again.
  void Allow(bool keep);
  // Whatever was kept is stale from now on.
  void Forget();

  // The current record when it keeps copies of source's objects into
  // target, else null.
  static CosCopyRecord* For(CosDoc source, CosDoc target);
  // The current record, kept or not; null when no run keeps one.
  static CosCopyRecord* Current();
  // The target document goes away: the current record forgets its copies
  // into it and keeps none any more.
  static void TargetClosing(CosDoc target);

  // A number, unique over all records, that changes whenever the kept
  // copies are forgotten: a user may keep its own answers under it.
  uint32_t Round() const { return fRound; }
  bool Find(CosObj source, CosObj& copy) const;
  // Keeps the copy of an indirect source object (direct ones are not kept).
  void Enter(CosObj source, CosObj copy);
  size_t Count() const { return fCopies.size(); }

 private:
  CosDoc fSource;
  CosDoc fTarget;
  bool fAllowed = false;
  uint32_t fRound = 0;
  std::unordered_map<CosObj, CosObj, CosObjHash> fCopies;
  CosCopyRecord* fOuter;
};
