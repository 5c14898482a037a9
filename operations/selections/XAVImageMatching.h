// The operations behind the Image Matching panel: a collector that lists
// every image of a document with its colour, a selection of the images whose
// entry the panel has flagged, and the command that keeps the entries'
// colours in step when the panel changes the images' colour space.
//
// An image is known by its page and a location key of three lists, one
// value per level from the outermost form inwards, which all three build
// the same way while the document is walked.
#pragma once

#include <cstdint>
#include <vector>

#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"
#include "operations/selections/XAVSelectionBases.h"

// One image of the document as the panel lists it.
struct ImageMatchEntry {
  // The image's colour, Indexed and Pattern resolved to their base.
  XAColor color{-1.0};
  int32_t pageIndex = -1;
  // Per level: the value of the parent container and the two position
  // values of the item.
  std::vector<int32_t> containerValues;
  std::vector<int32_t> firstPositionValues;
  std::vector<int32_t> secondPositionValues;
  // Set by the panel on the images to change.
  uint8_t flag = 0;
};

using ImageMatchEntryList = std::vector<ImageMatchEntry>;

// The location key of the item the walk is at. A page starts it afresh and
// so does an item directly in the page's content; a form or an image adds
// its own level. Nothing removes a level, so the second image of a form
// has one level more than the first: the key stays the same on every walk
// of the same document, which is all that matching needs.
class XAVImageMatchLocation {
 public:
  void Clear();
  // Starts afresh for an item of the page's own content, then adds the
  // item's level.
  void Enter(const XAElement& item);
  bool Matches(const ImageMatchEntry& entry, int32_t pageIndex) const;
  // Copies the key into the entry.
  void StoreIn(ImageMatchEntry& entry) const;

 private:
  std::vector<int32_t> fContainerValues, fFirstPositionValues, fSecondPositionValues;
};

// Appends one entry (flag 0) per image to the panel's list.
class XAVImageEntryCollector : public XAVOperation {
 public:
  explicit XAVImageEntryCollector(ImageMatchEntryList& entries) : fEntries(entries) {}
  uint32_t GetObjectMask() const override { return kPageKind | kImageKind | kFormKind; }
  void VisitPage(XANode&) override { fLocation.Clear(); }
  void VisitForm(XAElement& form) override { fLocation.Enter(form); }
  void VisitImage(XAElement& image) override;

 private:
  ImageMatchEntryList& fEntries;
  XAVImageMatchLocation fLocation;
};

// Selects exactly the images whose entry is flagged, and clears the flag.
// The walk visits the images in the order they were collected, so each
// search starts after the entry found last.
class XAVSelectMatchedImages : public XAVImageSelectionBase {
 public:
  explicit XAVSelectMatchedImages(ImageMatchEntryList& entries) : fEntries(entries) {}
  void BeginRun() override;
  void VisitPage(XANode& page) override;
  void VisitForm(XAElement& form) override;
  void VisitImage(XAElement& image) override;

 private:
  ImageMatchEntryList& fEntries;
  size_t fNextEntry = 0;
  XAVImageMatchLocation fLocation;
};

inline constexpr int32_t kImageMatchCommandCode = 2096;

// Keeps the entry of each selected image in step with the change of its
// colour space: the entry's colour becomes the device colour its profile
// stands for and, with convert set, is tagged with the target colour's
// profile; undo tags it with the previous colour's profile instead.
class XAVImageMatchCommand : public XAVImageChange {
 public:
  XAVImageMatchCommand(ImageMatchEntryList& entries, const XAColor& target, bool convert, bool keepPrevious);
  XAVImageMatchCommand(const XAVImageMatchCommand& other);
  XAVOperation* Clone() const override { return new XAVImageMatchCommand(*this); }
  uint32_t GetObjectMask() const override { return kPageKind | kImageKind | kFormKind; }
  void VisitPage(XANode&) override { fLocation.Clear(); }
  void VisitForm(XAElement& form) override { fLocation.Enter(form); }
  void VisitImage(XAElement& image) override;

  bool ApplyNewValue(XANode& image) override;
  // Undo puts the previous profile back whenever there was one (also after
  // a removal, which converts nothing on its way forward).
  void RestoreOldValue(XANode& image) override { RetagMatches(image, fPrevious, fPreviousTaken != 0); }
  void ReapplyNewValue(XANode& image) override { RetagMatches(image, fTarget, fConvert != 0); }

  // The first changed entry's colour before the change, once taken.
  const XAColor& GetPreviousColor() const { return fPrevious; }
  bool HasPreviousColor() const { return fPreviousTaken != 0; }

 private:
  // Every matching entry to its device colour and, with convert set, into
  // the space of the colour.
  void RetagMatches(XANode& image, const XAColor& space, bool convert);
  static void Retag(ImageMatchEntry& entry, const XAColor& space, bool convert);

  ImageMatchEntryList& fEntries;
  XAColor fPrevious{-1.0};
  XAColor fTarget;
  uint8_t fConvert;
  uint8_t fKeepPrevious;
  uint8_t fPreviousTaken = 0;
  XAVImageMatchLocation fLocation;
};
