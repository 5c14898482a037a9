// The font source: the records of the four font families the folder scan
// finds (Type 1, multiple master Type 1, TrueType, OpenType CFF), one record
// table per family. GFWindowsFontSource is the one installed process-wide.
#pragma once

#include "fonts/GFFontRecordTable.h"

class GFFontRecord;
class GFile;

class GFFontSource {
 public:
  GFFontSource() = default;
  GFFontSource(const GFFontSource&) = delete;
  GFFontSource& operator=(const GFFontSource&) = delete;
  virtual ~GFFontSource();

  // Take the record; an equal one under the name makes it deleted.
  virtual void AddType1(GFFontRecord* record, const GFNormalizedName& name);
  virtual void AddMultipleMasterType1(GFFontRecord* record, const GFNormalizedName& name);
  virtual void AddTrueType(GFFontRecord* record, const GFNormalizedName& name);
  virtual void AddOpenTypeCFF(GFFontRecord* record, const GFNormalizedName& name);
  // Offered every file the scan does not recognise; true takes it.
  virtual bool AcceptFile(const GFile& file, bool flag1, bool flag2) = 0;
  // The four tables, in the order that registering a location switches them.
  enum Table { kType1Table, kMultipleMasterTable, kTrueTypeTable, kOpenTypeCFFTable };
  // Every record of the table whose file lies directly in the folder takes
  // the flag as its active state.
  virtual void SetActiveInFolder(Table table, const GFile& folder, bool active);

  GFFontRecordTable& Type1() { return fType1; }
  GFFontRecordTable& MultipleMaster() { return fMultipleMaster; }
  GFFontRecordTable& TrueType() { return fTrueType; }
  GFFontRecordTable& OpenTypeCFF() { return fOpenTypeCFF; }

  // Deletes the installed source and installs the given one (or none).
  static void Install(GFFontSource* source);
  static GFFontSource* Get();

 private:
  GFFontRecordTable fType1, fMultipleMaster, fTrueType, fOpenTypeCFF;
};

class GFWindowsFontSource : public GFFontSource {
 public:
  bool AcceptFile(const GFile&, bool, bool) override { return false; }
};

// Counted; the first start installs a GFWindowsFontSource and asks once
// whether the font manager is present.
bool GFFontSourceStart();
void GFFontSourceStop();
