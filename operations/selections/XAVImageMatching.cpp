/*
 * Ties each image met on a document walk to its entry in one shared list, by page number and a
 * three-list location key. The collector appends the entries, the selection turns their flags into
 * selection bits, and the command recolours them on apply, undo and redo. All three hold a
 * reference to the same list, so it must outlive them. Keys only agree if pages, forms and images
 * reach the location in the same order on each walk.
 */
#include "operations/selections/XAVImageMatching.h"

#include "pdfmodel/elements/XAContainer.h"

void XAVImageMatchLocation::Clear() {
  fContainerValues.clear();
  fFirstPositionValues.clear();
  fSecondPositionValues.clear();
}

void XAVImageMatchLocation::Enter(const XAElement& item) {
  if (!item.IsInFormContent()) Clear();
  // The same three values per level as the element's object reference.
  XAContainer* parent = item.GetParent();
  // Without a parent -1 is stored, so the three lists still grow together by one value per level.
  fContainerValues.push_back(parent != nullptr ? parent->IndexOf(&item) : -1);
  fFirstPositionValues.push_back(item.GetIndex());
  fSecondPositionValues.push_back(item.GetSubIndex());
}

bool XAVImageMatchLocation::Matches(const ImageMatchEntry& entry, int32_t pageIndex) const {
  return entry.pageIndex == pageIndex && entry.containerValues == fContainerValues &&
         entry.firstPositionValues == fFirstPositionValues && entry.secondPositionValues == fSecondPositionValues;
}

void XAVImageMatchLocation::StoreIn(ImageMatchEntry& entry) const {
  entry.containerValues = fContainerValues;
  entry.firstPositionValues = fFirstPositionValues;
  entry.secondPositionValues = fSecondPositionValues;
}

// ---- Collector -------------------------------------------------------------

void XAVImageEntryCollector::VisitImage(XAElement& image) {
  fLocation.Enter(image);
  ImageMatchEntry entry;
  image.GetFillColor(entry.color);
  const int32_t family = entry.color.GetFamily();
  if (family == kColorFamilyIndexed || family == kColorFamilyPattern) entry.color.ResolveToBase(false);
  entry.pageIndex = image.GetPageNumber();
  fLocation.StoreIn(entry);
  fEntries.push_back(entry);
}

// ---- Selection -------------------------------------------------------------

void XAVSelectMatchedImages::BeginRun() {
  // A new run has to search from the first entry again; entries before the last hit would
  // otherwise never be found.
  fNextEntry = 0;
  fLocation.Clear();
}

// Pages and forms only move the location, but get their 0 like every item
// that a selection is given, so that the bit stacks stay level for the
// operators that combine them.
void XAVSelectMatchedImages::VisitPage(XANode& page) {
  fLocation.Clear();
  page.PushBit(false);
}

void XAVSelectMatchedImages::VisitForm(XAElement& form) {
  fLocation.Enter(form);
  form.PushBit(false);
}

void XAVSelectMatchedImages::VisitImage(XAElement& image) {
  fLocation.Enter(image);
  const int32_t page = image.GetPageNumber();
  // After a hit on entry 4 the next search begins at 5. A miss leaves fNextEntry alone, so an
  // image without an entry does not lose the place for those that follow.
  for (size_t i = fNextEntry; i < fEntries.size(); ++i) {
    ImageMatchEntry& entry = fEntries[i];
    if (!fLocation.Matches(entry, page)) continue;
    fNextEntry = i + 1;
    image.PushBit(entry.flag != 0);
    // The flag serves once: another run selects nothing until flags are set again.
    entry.flag = 0;
    return;
  }
  // An image without an entry is not selected.
  image.PushBit(false);
}

// ---- Command ---------------------------------------------------------------

XAVImageMatchCommand::XAVImageMatchCommand(ImageMatchEntryList& entries, const XAColor& target, bool convert,
                                           bool keepPrevious)
    : fEntries(entries), fTarget(target), fConvert(convert ? 1 : 0), fKeepPrevious(keepPrevious ? 1 : 0) {
  SetTypeCode(kImageMatchCommandCode);
}

// XAVOperation, XAVTarget and XAVCommandChange are virtual bases, so this class must pass them
// other itself or they would be default-constructed. The copy works on the same entry list.
XAVImageMatchCommand::XAVImageMatchCommand(const XAVImageMatchCommand& other)
    : XAVOperation(other),
      XAVTarget(other),
      XAVCommandChange(other),
      XAVImageChange(other),
      fEntries(other.fEntries),
      fPrevious(other.fPrevious),
      fTarget(other.fTarget),
      fConvert(other.fConvert),
      fKeepPrevious(other.fKeepPrevious),
      fPreviousTaken(other.fPreviousTaken),
      fLocation(other.fLocation) {}

// The image's level must be in the key before the base class handles the image, because the apply,
// undo and redo methods match against fLocation.
void XAVImageMatchCommand::VisitImage(XAElement& image) {
  fLocation.Enter(image);
  XAVImageChange::VisitImage(image);
}

bool XAVImageMatchCommand::ApplyNewValue(XANode& image) {
  const int32_t page = image.GetPageNumber();
  for (ImageMatchEntry& entry : fEntries) {
    if (!fLocation.Matches(entry, page)) continue;
    // The colour is taken before Retag overwrites it, and only from the first entry matched; undo
    // uses this one colour for every entry it restores.
    if (fKeepPrevious != 0 && fPreviousTaken == 0) {
      fPrevious.Assign(entry.color);
      fPreviousTaken = 1;
    }
    Retag(entry, fTarget, fConvert != 0);
    return true;
  }
  return false;
}

void XAVImageMatchCommand::RetagMatches(XANode& image, const XAColor& space, bool convert) {
  const int32_t page = image.GetPageNumber();
  for (ImageMatchEntry& entry : fEntries)
    if (fLocation.Matches(entry, page)) Retag(entry, space, convert);
}

// A colour without a profile keeps its space through the device step.
void XAVImageMatchCommand::Retag(ImageMatchEntry& entry, const XAColor& space, bool convert) {
  entry.color.ConvertICCToDevice();
  if (convert) entry.color.ConvertToSpaceOf(space);
}
