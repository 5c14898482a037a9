// "Check required Color Set": a document may use only tints of a set of
// process and spot colours, and optionally of black; images must have the
// colour space the set names. Every graphic element or image that breaks the
// rule is a hit; all hits share one record. The snap fix uses the same set,
// tests and stored settings.
#pragma once

#include <string>
#include <vector>

#include "operations/checks/XAVCheckScope.h"
#include "ui/toolkit/XAVEditorTable.h"

class XAColor;

inline constexpr int32_t kCheckRequiredColorSetCode = 3193;
// Image mappings besides an entry index.
inline constexpr int32_t kMapImagesToBlack = -1;
inline constexpr int32_t kMapImagesToCMYK = -2;
// Stored sets are read up to this many entries.
inline constexpr int32_t kMaxColorSetEntries = 1000;

// One colour of the set: C, M, Y, K in percent; a spot colour has a name
// (bytes of the system code page).
struct XAVColorSetEntry {
  double C = 0, M = 0, Y = 0, K = 0;
  bool isSpot = false;
  std::string spotName;
};

// The squared distance of the colour x from the tints of the entry p (both
// CMYK from 0 to 1) and the tint of the nearest point (at most 1); 1e37 for
// an all-zero entry.
double TintLineDistance(const double x[4], const double p[4], double& tint);
// Resolves the colour to its base and tells whether it lies outside the set.
bool IsColorOutsideSet(XAColor& color, bool black, const std::vector<XAVColorSetEntry>& entries);
// Resolves the image's colour to its base and tells whether its space breaks
// the mapping.
bool ImageOutsideMapping(XAColor& color, int32_t imageMapping, const std::vector<XAVColorSetEntry>& entries);

// Replaces a colour outside the set by the nearest tint of black (when
// allowed) or of a set colour: gray for black, CMYK for a process entry, a
// Separation for a spot entry. Ties go to black, then to the earlier entry.
// False when the colour is inside, cannot be taken to CMYK, or nothing is
// near enough to name (no black and only all-zero entries).
bool SnapColorToSet(XAColor& color, bool black, const std::vector<XAVColorSetEntry>& entries);

// The settings shared with the snap fix: written after the common keys and
// read back with the entry count and the image mapping checked, so that a
// damaged setting cannot run away or name an entry that is not there.
struct XAVColorSet {
  bool black = true;
  std::vector<XAVColorSetEntry> entries;
  int32_t imageMapping = kMapImagesToBlack;

  void Write(XAVPropertyDictionary& dict) const;
  void Read(const XAVPropertyDictionary& dict);
  // Editor steps: a new empty entry; removing entry s moves or resets the
  // image mapping; values are kept within 0 to 100; making a mapped spot
  // entry a process entry maps images to black again.
  void AddEntry();
  void RemoveEntry(int32_t s);
  void SetValue(int32_t s, int32_t component, double percent);
  void SetSpot(int32_t s, bool spot);
};

// The editor of the set, shared with the snap fix: the set's lines in list
// 2 with the selected entry's values in fields 5 to 10, black in check box
// 1, the image mapping in pop-up 11; buttons 3 and 4 add and remove entries.
void ColorSetToEditor(const XAVColorSet& set, UIDialog& dialog);
void ColorSetFromEditor(XAVColorSet& set, UIDialog& dialog, int32_t control);
// The editor's layout: the check's (view 500152) or, with snap, the snap
// fix's (500153, headed by its own caption).
const XAVEditorTable& GetColorSetEditorTable(bool snap);

class XAVCheckRequiredColorSet : public XAVObjectCheckScope, public XAVImageCheckScope {
 public:
  XAVCheckRequiredColorSet() { SetTypeCode(kCheckRequiredColorSetCode); }
  XAVCheckRequiredColorSet(const XAVCheckRequiredColorSet& other)
      : XAVOperation(other), XAVCheck(other), XAVObjectCheckScope(other), XAVImageCheckScope(other),
        fSet(other.fSet) {}

  XAVOperation* Clone() const override { return new XAVCheckRequiredColorSet(*this); }
  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  // The elements' colours, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  // Images against the mapping, every other graphic element against the set.
  void TestObject(XANode& item, XARecordDatabase* report) override;
  // A hit when the fill or stroke colour lies outside the set.
  void ColorSetTestObject(XAElement& element, XARecordDatabase* report);
  // A hit when the image's colour space breaks the mapping.
  void ColorSetTestImage(XAElement& image, XARecordDatabase* report);
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override { ColorSetToEditor(fSet, dialog); }
  void FromEditor(UIDialog& dialog, int32_t control) override { ColorSetFromEditor(fSet, dialog, control); }

  XAVColorSet& GetSet() { return fSet; }

 private:
  XAVColorSet fSet;
};
