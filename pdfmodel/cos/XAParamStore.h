// Integer keys written as Cos names in base 62 (least significant digit
// first), and the parameter store: typed settings in one Cos dictionary,
// natively or, in string mode, as text.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GRangeList.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/Cos.h"

// Base-62 key names, least significant digit first. These names are stored
// in documents and exchanged files, so negative keys keep their stored form
// too: each negative remainder is the byte that many codes below the digit 0,
// and such a name does not read back as its key (-1 is written "/" and reads
// as -14).
void ParamKeyName(int32_t key, GBytes& out);
int32_t ParseParamKey(const GBytes& name);
ASAtom ParamKeyToAtom(int32_t key);
int32_t ParamKeyFromAtom(ASAtom atom);

// A key stored as a Cos name; -1 when none.
struct ParamKeyRef {
  int32_t key = -1;
  ASAtom ToAtom() const { return ParamKeyToAtom(key); }
  void SetFromAtom(ASAtom atom) { key = ParamKeyFromAtom(atom); }
};

class XAParamStore {
 public:
  XAParamStore(CosObj dict, bool integerKeys, bool stringMode);
  XAParamStore(bool integerKeys, bool stringMode);
  void SetDict(CosObj dict);
  CosObj Dict() const { return fDict; }
  bool StringMode() const { return fStringMode; }

  void FormatKey(int32_t key, GBytes& out) const;

  bool Has(int32_t key) const;
  void Remove(int32_t key);
  bool GetValue(int32_t key, CosObj& out) const;
  void SetValue(int32_t key, CosObj value);

  bool GetBool(int32_t key, bool& out) const;
  bool GetInt(int32_t key, int32_t& out) const;
  bool GetReal(int32_t key, double& out) const;
  bool GetString(int32_t key, GBytes& out) const;
  bool GetText(int32_t key, GText& out) const;
  bool GetIntList(int32_t key, GArray<int32_t>& out) const;
  bool GetRect(int32_t key, double out[4]) const;
  bool GetPoint(int32_t key, double out[2]) const;
  bool GetMatrix(int32_t key, double out[6]) const;
  bool GetSize(int32_t key, double out[2]) const;
  bool GetRangeList(int32_t key, GRangeList& out) const;

  void SetBool(int32_t key, bool value);
  void SetInt(int32_t key, int32_t value);
  void SetReal(int32_t key, double value);
  void SetString(int32_t key, const GBytes& value, bool asString);
  void SetText(int32_t key, const GText& value);
  // Not stored in string mode: the list has no text form.
  void SetIntList(int32_t key, const GArray<int32_t>& value);
  void SetRect(int32_t key, const double value[4]);
  void SetPoint(int32_t key, const double value[2]);
  void SetMatrix(int32_t key, const double value[6]);
  void SetSize(int32_t key, const double value[2]);
  void SetRangeList(int32_t key, const GRangeList& value);

  bool GetNamed(const GBytes& name, CosObj& out) const;
  void PutNamed(const GBytes& name, CosObj value);
  void RemoveNamed(const GBytes& name);
  bool GetValueByName(const GBytes& name, CosObj& out) const { return GetNamed(name, out); }
  void SetValueByName(const GBytes& name, CosObj value) { PutNamed(name, value); }
  bool GetBoolByName(const GBytes& name, bool& out) const;
  bool GetDateByName(const GBytes& name, GDayTime& out) const;
  bool GetTextByName(const GBytes& name, GText& out) const;
  void SetBoolByName(const GBytes& name, bool value);
  void SetDateByName(const GBytes& name, const GDayTime& value);
  void SetTextByName(const GBytes& name, const GText& value);

  bool ReadBool(CosObj value, bool& out) const;
  bool ReadInt(CosObj value, int32_t& out) const;
  bool ReadReal(CosObj value, double& out) const;
  bool ReadString(CosObj value, GBytes& out) const;
  bool ReadText(CosObj value, GText& out) const;
  bool ReadDate(CosObj value, GDayTime& out) const;
  bool ReadIntList(CosObj value, GArray<int32_t>& out) const;
  bool ReadRect(CosObj value, double out[4]) const;
  bool ReadPoint(CosObj value, double out[2]) const;
  bool ReadMatrix(CosObj value, double out[6]) const;
  bool ReadSize(CosObj value, double out[2]) const;

  CosObj MakeBool(bool value) const;
  CosObj MakeInt(int32_t value) const;
  CosObj MakeReal(double value) const;
  CosObj MakeString(const GBytes& value, bool asString) const;
  CosObj MakeText(const GText& value) const;
  CosObj MakeDate(const GDayTime& value) const;
  CosObj MakeIntList(const GArray<int32_t>& value) const;
  CosObj MakeRect(const double value[4]) const;
  CosObj MakePoint(const double value[2]) const;
  CosObj MakeMatrix(const double value[6]) const;
  CosObj MakeSize(const double value[2]) const;

 private:
  ASAtom KeyAtom(int32_t key) const;
  // Native: an array of exactly n numbers. String mode: any text, its numbers
  // scanned into the fields in order (the others keep their defaults).
  bool ReadNumbers(CosObj value, double* out, int n, const double* empty) const;
  CosObj MakeNumbers(const double* values, int n, const char* format) const;

  CosObj fDict;
  CosDoc fDoc = nullptr;
  bool fIntegerKeys;
  bool fStringMode;
};
