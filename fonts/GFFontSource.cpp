/*
 * Sorts font records into one table per family and keeps a single process-wide source behind a
 * start count. Records belong to the tables, so replacing or removing the source deletes them all.
 */
#include "fonts/GFFontSource.h"

#include "fonts/GFATM.h"
#include "fonts/GFFontRecord.h"

namespace {
GFFontSource* gSource = nullptr;
int gStartCount = 0;
}  // namespace

GFFontSource::~GFFontSource() {
  fType1.Clear();
  fMultipleMaster.Clear();
  fTrueType.Clear();
  fOpenTypeCFF.Clear();
}

void GFFontSource::AddType1(GFFontRecord* r, const GFNormalizedName& n) { fType1.Add(r, n); }
void GFFontSource::AddMultipleMasterType1(GFFontRecord* r, const GFNormalizedName& n) { fMultipleMaster.Add(r, n); }
void GFFontSource::AddTrueType(GFFontRecord* r, const GFNormalizedName& n) { fTrueType.Add(r, n); }
void GFFontSource::AddOpenTypeCFF(GFFontRecord* r, const GFNormalizedName& n) { fOpenTypeCFF.Add(r, n); }
void GFFontSource::SetActiveInFolder(Table table, const GFile& folder, bool active) {
  // The order must match the Table enum, whose value is the index here.
  GFFontRecordTable* tables[] = {&fType1, &fMultipleMaster, &fTrueType, &fOpenTypeCFF};
  tables[table]->SetActiveAt(folder, active);
}

void GFFontSource::Install(GFFontSource* source) {
  // Installing the current source again must do nothing, or it would be deleted and then kept as a
  // dangling pointer.
  if (source == gSource) return;
  delete gSource;
  gSource = source;
}

GFFontSource* GFFontSource::Get() { return gSource; }

bool GFFontSourceStart() {
  if (gStartCount++ == 0) {
    GFFontSource::Install(new GFWindowsFontSource);
    GFATMInfo::Get();
  }
  return true;
}

void GFFontSourceStop() {
  if (gStartCount <= 0 || --gStartCount > 0) return;
  GFFontSource::Install(nullptr);
  GFATMInfo::Release();
}
