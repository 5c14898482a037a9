// Collects the printing plates (process plates and spot colourants) that the
// visited objects print on and, when the run is over, compares their number
// with a limit by one of six comparisons; a failed comparison gives one
// record without location.
#pragma once

#include <vector>

#include "foundation/base/GBytes.h"
#include "operations/checks/XAVCheckScope.h"

class XAColor;

inline constexpr int32_t kCheckNumberOfSeparationsCode = 3159;
// The most names the editor keeps and the settings store.
inline constexpr int32_t kMaxListedSeparationNames = 30;

class XAVCheckNumberOfSeparations : public XAVObjectCheckScope, public XAVImageCheckScope {
 public:
  // compareMode: 0 "<", 1 "<=", 2 "=", 3 "!=", 4 ">", 5 ">=".
  XAVCheckNumberOfSeparations(int32_t compareMode, int32_t separationLimit, bool skipProcessColors, bool skipAll,
                              bool skipListedNames, const std::vector<GBytes>& listedNames);
  XAVCheckNumberOfSeparations(const XAVCheckNumberOfSeparations& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckNumberOfSeparations(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: the comparison, the limit, the three "don't count" boxes
  // and the field of the names not to count.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kElementKind; }
  // The elements' colours, the inherited ones among them: a use in the
  // state of an earlier one adds plates the list holds already.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  bool TakePathWhole(XAElement&) const override { return true; }
  void BeginRun() override;
  // Compares and, when the comparison fails, writes the record.
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // The editor's entry of the names: split at ",", trimmed, empty parts
  // dropped, at most 30 kept; the text the field then shows.
  GText SetListedNames(const GText& fieldText);
  const std::vector<GBytes>& GetListedNames() const { return fListedNames; }
  const std::vector<GBytes>& GetIgnoredNames() const { return fIgnoredNames; }
  // The distinct names met that are not ignored.
  int32_t CountFound() const;
  int32_t GetCompareMode() const { return fCompareMode; }
  int32_t GetSeparationLimit() const { return fSeparationLimit; }
  bool SkipsProcessColors() const { return fSkipProcessColors; }
  bool SkipsAll() const { return fSkipAll; }
  bool SkipsListedNames() const { return fSkipListedNames; }

 private:
  void AddName(const GBytes& name);
  void AddProcessPlates();
  void AddPlatesOfColor(const XAColor& color);
  void AddPlatesOfSpace(const XAColor& color);
  void AddElementPlates(XAElement& element);

  int32_t fCompareMode;
  int32_t fSeparationLimit;
  bool fSkipProcessColors;
  bool fSkipAll;
  bool fSkipListedNames;
  std::vector<GBytes> fListedNames;
  std::vector<GBytes> fIgnoredNames;
  std::vector<GBytes> fFoundNames;
};
