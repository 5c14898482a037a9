// One item of a profile conversion: the operation's type code and the stored
// parameters it is given, as the property dictionary of a profile or an
// Action List would hold them. The item is made through the prototype
// registry, so a class takes part as soon as its prototype is registered;
// until then the item is kept as a stored operation (ProfileStoredOperation)
// that carries the same type code and parameters and acts on nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/Cos.h"

class XAVActionSequence;
class XAVOperation;
class XAVPropertyDictionary;

class ProfileItem {
 public:
  // Kind as the root interface names it: 1 selection, 2 action, 3 check.
  ProfileItem(int32_t typeCode, int32_t kind, bool light) : fTypeCode(typeCode), fKind(kind), fLight(light) {}

  ProfileItem& Int(int32_t key, int32_t value);
  ProfileItem& Real(int32_t key, double value);
  ProfileItem& Bool(int32_t key, bool value);
  // A byte string stored as a PDF string (names in the system encoding).
  ProfileItem& Bytes(int32_t key, const GBytes& value);
  ProfileItem& Text(int32_t key, const GText& value);
  // A byte string stored as a PDF name (a string in string mode).
  ProfileItem& NameBytes(int32_t key, const GBytes& value);
  // A pair of numbers (a size).
  ProfileItem& Size(int32_t key, double first, double second);
  ProfileItem& IntList(int32_t key, const GArray<int32_t>& value);
  ProfileItem& Rect(int32_t key, const double value[4]);
  // Checks: 1 off, 2 caution, 3 error.
  ProfileItem& Severity(int32_t level);
  // Fixes and actions: whether their changes go to the report.
  ProfileItem& LogFlag(bool on);
  // Fixes that report a failure: 1 as "Fixed", 2 as "Error".
  ProfileItem& ReportKind(int32_t kind);

  int32_t TypeCode() const { return fTypeCode; }
  int32_t Kind() const { return fKind; }
  bool IsLight() const { return fLight; }
  int32_t GetSeverity() const { return fSeverity; }
  int32_t GetLogFlag() const { return fLogFlag; }
  int32_t GetReportKind() const { return fReportKind; }
  // Whether the item gives parameters of the class (beside the common keys).
  bool HasParameters() const { return !fValues.empty(); }

  // The common keys (type code, kind, enabled, severity) and the parameters.
  void WriteTo(XAVPropertyDictionary& dict) const;

 private:
  enum class ValueType { kInt, kReal, kBool, kBytes, kName, kText, kIntList, kRect, kSize };
  struct Value {
    int32_t key;
    ValueType type;
    int32_t i = 0;
    double r[4] = {0, 0, 0, 0};
    GBytes bytes;
    GText text;
    std::vector<int32_t> list;
  };
  Value& Add(int32_t key, ValueType type);

  int32_t fTypeCode;
  int32_t fKind;
  bool fLight;
  int32_t fSeverity = -1;
  int32_t fLogFlag = -1;
  int32_t fReportKind = 0;
  std::vector<Value> fValues;
};

// Appends converted items to a sequence. The parameters are written into
// dictionaries of the profile's Cos document; they are direct objects that
// nothing refers to, so the profile itself is not changed.
class ProfileItemAppender {
 public:
  ProfileItemAppender(XAVActionSequence& sequence, CosDoc doc) : fSequence(sequence), fDoc(doc) {}

  // Makes the operation of the item's type code and appends it; without a
  // registered prototype a stored operation takes its place.
  void Append(const ProfileItem& item);
  // The selection operators: 1 Select All, 2 OR, 3 AND, 4 NOT.
  void Operator(int32_t op);
  void SelectAll() { Operator(1); }
  void Or() { Operator(2); }
  void And() { Operator(3); }
  void Not() { Operator(4); }
  // Select Object Type with an element-kind mask.
  void SelectKind(uint32_t mask);
  void SelectText() { SelectKind(0x4000); }
  void SelectLineArt() { SelectKind(0x800); }
  void SelectImages() { SelectKind(0x8000); }
  // Every element whose kind meets the mask (0x4800 text and line art).
  void SelectKindMask(uint32_t mask);

  XAVActionSequence& Sequence() { return fSequence; }
  // How many items went in as stored operations for want of a prototype.
  int32_t StoredCount() const { return fStored; }

 private:
  XAVOperation* Make(const ProfileItem& item);

  XAVActionSequence& fSequence;
  CosDoc fDoc;
  int32_t fStored = 0;
};
