// A form XObject drawn many times (a figure placed on page after page) is
// walked by every operation once per use. While an XAVFormFindings exists,
// an operation that says what its visits of a form's inner elements depend
// on (XAVOperation::GetFormDependence) walks a use only when no earlier use
// of the same form agreed with it on that and on the inner elements'
// selected flags; otherwise the findings of the earlier walk are placed on
// this use: the flags it left and the hits it counted into the records, in
// their order, each on this use's page. A walk whose record writes were
// anything but counted hits (a new record, a first hit's reference) is
// kept for nothing and the next use is walked again. The recording of a
// form's first use is kept while its page lasts, and for good once another
// use takes it: most forms are drawn once, and a walk may hold many hits.
//
// In a run whose items change elements, every use is walked by the items
// that change, and each walk that changed a use's content is numbered by
// what it depended on (as above, with the changes the use held before):
// uses whose numbers agree hold equal content, and the findings of the
// items after go on being kept and placed for them. A change that lies
// outside the page's content (an object the file holds, changed in place),
// or inside a form without a walk that numbered it, ends the keeping for
// the rest of the run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"

class XAForm;
class XAVOperation;

class XAVFormFindings {
 public:
  // enabled false: every use is walked. untilChanged (a run with items
  // that change elements): findings are kept and placed while every change
  // the run made is one a use's numbers tell (above); from any other change
  // on every use is walked, as the elements' contents, and what their
  // forms' objects hold, may no longer be as they were read.
  explicit XAVFormFindings(bool enabled, bool untilChanged = false);
  ~XAVFormFindings();
  XAVFormFindings(const XAVFormFindings&) = delete;
  XAVFormFindings& operator=(const XAVFormFindings&) = delete;

  // The walk of a form's inner content by the operation.
  static void Walk(XAVOperation& item, XAForm& form);

  // The walk being recorded found something a later use cannot be given
  // by placing the recording again (a count kept as a value, which each use
  // adds to): the walk is kept for nothing, and the next use is walked.
  static void WalkNotPlaceable();

  // An answer about a form's whole content (not its placement), kept under
  // the asker's tag for the later uses of the same form that give it the
  // same inherited state, while the items of a run only read. Kept asks
  // for an earlier answer (false: none, or nothing is kept), Keep stores
  // one. A form inside another form is never kept.
  static bool Kept(const void* tag, const XAForm& form, uint32_t& answer);
  static void Keep(const void* tag, const XAForm& form, uint32_t answer);

  // The boxes of a form's inner nodes (by their place in the form's node
  // list) as one use measured them, with that use's placement offset. A
  // use of the same form in the same inherited state and at the same
  // placement scale has its elements moved by the difference of the
  // offsets, up to the rounding of their coordinates.
  struct PlacedBoxes {
    double offset[2] = {0, 0};
    std::vector<ASFixedRect> boxes;
    // The kind of the node measured at each place; 0 where none was.
    std::vector<uint32_t> kinds;
    // Whether the use that measured measured every element it tested (so
    // that the boxes stand for the whole use), how many, and their union.
    bool whole = true;
    int32_t measured = 0;
    ASFixedRect all{};
  };
  // The boxes kept under the asker's tag for this use's form, empty and
  // made for this use to fill when none were (made true); null while
  // nothing is kept (a run with items that change elements, a form in a
  // form).
  static PlacedBoxes* Boxes(const void* tag, const XAForm& form, bool& made);

  struct Recording;
  struct Context;
  struct FlagRuns;

 private:
  void WalkOrPlace(XAVOperation& item, XAForm& form);
  // The walk of a use by an item that changes elements, numbered when it
  // changed the use.
  void WalkChanging(XAVOperation& item, XAForm& form);
  // Reads the changes recorded since last time: made inside a numbered
  // walk (inForm) or not; false (and nothing kept from now on) when one
  // cannot be told.
  bool ChangesTold(bool inForm);
  // Lets go the first uses' recordings no other use took, as the walk
  // reaches another page.
  void DropProvisional(int32_t page);

  // Whether findings are kept and placed now (false from a change on, in
  // a run that keeps them until its first change).
  static bool Active();

  bool fEnabled;
  bool fUntilChanged;
  // The changes the run had recorded when it began, and up to where they
  // were read.
  int32_t fChangesAtStart = 0;
  int32_t fChangesRead = 0;
  // The numbered walks under way.
  int32_t fNumberedWalks = 0;
  // The numbers given to the walks that changed a use, by what they
  // depended on.
  std::map<std::vector<int64_t>, uint32_t> fChangeWalks;
  XAVFormFindings* fOuter;
  // The recording of the walk under way, if any.
  Recording* fWalking = nullptr;
  std::unordered_map<uint64_t, std::vector<std::unique_ptr<Recording>>> fRecordings;
  // The contexts of the first uses' recordings on the page being walked.
  std::vector<uint64_t> fProvisional;
  int32_t fProvisionalPage = -1;
  // Each form's first use (by the form object), recorded for its page only:
  // its element and page (a later page's element may take the same address
  // once the first page's content is let go).
  std::unordered_map<uint64_t, std::pair<const XAForm*, int32_t>> fFirstUses;
  // The answers kept by Keep, by the hash of their context.
  std::unordered_map<uint64_t, std::vector<std::pair<std::vector<int64_t>, uint32_t>>> fAnswers;
  // The boxes kept by Boxes, by the hash of their context.
  std::unordered_map<uint64_t, std::vector<std::pair<std::vector<int64_t>, std::unique_ptr<PlacedBoxes>>>> fBoxes;
  // Each use's inherited state as context words (none: it is not
  // compared), read once in a round of the elements' shared reads for
  // every item that asks about the use.
  std::unordered_map<const XAForm*, std::pair<bool, std::vector<int64_t>>> fInherited;
  uint32_t fInheritedRound = 0;
};
