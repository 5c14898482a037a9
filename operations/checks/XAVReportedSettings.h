// The class-wide list of the settings a check class has reported in the
// current run: entry i stands for record instance i under the class's type
// code, because both grow in the same order. Hits of one setting, from any
// object of the class, thereby share one record. The list is emptied when a
// run begins and when it ends.
#pragma once

#include <cstdint>
#include <vector>

class XAVReportedSettings {
 public:
  // The index of the entry with this mode and limit (equal as numbers), the
  // entry found last tried first; -1 when none.
  int32_t Find(int32_t mode, double limit);
  // Appends the setting; its index becomes the one found last.
  int32_t Add(int32_t mode, double limit);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }

 private:
  struct Entry {
    int32_t mode;
    double limit;
  };
  std::vector<Entry> fEntries;
  int32_t fLast = -1;
};

class GText;
class ReportWriter;
class XACosDict;
class XAElement;
class XARecordDatabase;
class XAVCheck;

// Record keys of the checks that share records per setting.
inline constexpr int32_t kSettingLimitKey = 16;
inline constexpr int32_t kSettingModeKey = 18;

// Records a hit of the check's setting: into the record of the setting when
// the list has it (unless shareInDataMode is false and the run is in report
// data mode), else into a new record that also keeps the limit and mode.
void RecordSettingHit(XAVCheck& check, XAVReportedSettings& settings, XARecordDatabase* report,
                      XAElement& element, int32_t mode, double limit, bool shareInDataMode);

// One counted, located line per record under the type code: the first text
// for mode 1, the second for any other, with %1 = the limit as argumentOf
// writes it. True when every record is a caution.
bool ReportSettingRecords(XACosDict& record, ReportWriter& writer, int32_t typeCode, uint32_t lessText,
                          uint32_t moreText, GText (*argumentOf)(double limit));
// The line text of one record, %1 = the limit written "%f".
void SettingRecordName(const XACosDict& record, uint32_t lessText, uint32_t moreText, GText& out);
