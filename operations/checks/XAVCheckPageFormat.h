// Reports pages whose chosen box is not a whole number of columns and rows
// of a given size with a given spacing, within a tolerance. One record per
// failing page; the report gives their number in one line.
#pragma once

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckPageFormatCode = 3123;

struct XAVPageFormat {
  double columnWidth = 1.0;
  double columnSpacing = 0.0;
  double rowHeight = 1.0;
  double rowSpacing = 0.0;
  bool checkColumns = true;
  bool checkRows = true;
  double tolerance = 0.25;
  int32_t box = 1;
};

class XAVCheckPageFormat : public XAVPageCheckScope {
 public:
  explicit XAVCheckPageFormat(const XAVPageFormat& format);
  XAVCheckPageFormat(const XAVCheckPageFormat& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckPageFormat(*this); }
  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The editor: columns and rows, each with its check box and its two
  // lengths in the user's unit; a negative length becomes 0.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  const XAVPageFormat& GetFormat() const { return fFormat; }
  // Whether a length fits a whole number of cells of the size with the
  // spacing between them; a zero period always fits.
  static bool Fits(double length, double size, double spacing, double tolerance);

 private:
  XAVPageFormat fFormat;
};
