// The gatherers run over documents written by hand the way a report run
// runs them: a published edit with a report database, Select All, every
// page walked by every operation. The records they write are read back
// key by key in a compact text form.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding/CosCalls.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/selections/XAVInfoRecord.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "tests/operations/checks/CheckRun.h"

// A Cos value as text: integers and reals (three decimals at most), true and
// false, (strings), /names, [arrays].
inline std::string ValueText(CosObj v) {
  switch (CosObjGetType(v)) {
    case CosInteger:
      return std::to_string(CosIntegerValue(v));
    case CosFixed: {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.3f", CosNumberValue(v));
      std::string s = buffer;
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
      return s == "-0" ? "0" : s;
    }
    case CosBoolean:
      return CosBooleanValue(v) ? "true" : "false";
    case CosName:
      return std::string("/") + ASAtomGetString(CosNameValue(v));
    case CosString: {
      ASInt32 n = 0;
      const char* s = CosStringValue(v, &n);
      return "(" + std::string(s, static_cast<size_t>(n)) + ")";
    }
    case CosArray: {
      std::string out = "[";
      for (ASInt32 i = 0, n = CosArrayLength(v); i < n; ++i) out += (i ? " " : "") + ValueText(CosArrayGet(v, i));
      return out + "]";
    }
    default:
      return "?";
  }
}

// The entries of a record from the given key up (key 11, the object
// reference, left out; from key 15 the object kind and the version list
// too), in key order: "15=3 17=[1 2] 20=true".
inline std::string Entries(const XACosDict& record, int32_t fromKey = 15) {
  std::vector<std::pair<int32_t, std::string>> entries;
  for (const CosDictEntry& e : CosDictEntriesOf(record.Dict())) {
    const int32_t key = ParamKeyFromAtom(static_cast<ASAtom>(e.key));
    if (key < fromKey || key == 11 || (fromKey >= 15 && (key == 28 || key == 29))) continue;
    entries.emplace_back(key, ValueText(e.value));
  }
  std::sort(entries.begin(), entries.end());
  std::string out;
  for (const auto& [key, value] : entries) out += (out.empty() ? "" : " ") + std::to_string(key) + "=" + value;
  return out;
}

class GathererTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(InitOperationLibrary());
    // Records are read by the report versions of the registered operations.
    RegisterGathererPrototypes();
    ReportWriter::Get().Reset();
  }
  void TearDown() override {
    ReportWriter::Get().Reset();
    ReportWriter::SetRecordMode(false);
    XAEditContext::SetCurrent(nullptr);
    runner.records.reset();
    TermOperationLibrary();
    DocumentTest::TearDown();
  }
  // Runs the light gatherers (taken) after Select All.
  void Gather(PDDoc pdf, std::vector<XAVLightOperation*> gatherers, RunOptions options = {}) {
    std::vector<std::unique_ptr<XAVOperation>> wrapped;
    std::vector<XAVOperation*> list;
    for (XAVLightOperation* g : gatherers) {
      wrapped.push_back(std::make_unique<XAVItemWrapper>(g));
      list.push_back(wrapped.back().get());
    }
    runner.Run(pdf, list, options);
  }
  int32_t Count(int32_t typeCode) {
    if (!runner.records) return 0;
    XACosDict record = XACosDict::OpenChildRef(runner.records.get(), typeCode);
    return record.CountChildren(typeCode);
  }
  XACosDict Record(int32_t typeCode, int32_t n = 0) {
    return XACosDict::OpenChildAt(runner.records.get(), typeCode, n);
  }
  // Every record under the type code as Entries gives it.
  std::vector<std::string> All(int32_t typeCode) {
    std::vector<std::string> out;
    for (int32_t i = 0, n = Count(typeCode); i < n; ++i) out.push_back(Entries(Record(typeCode, i)));
    return out;
  }
  // The page (from 1) and box of a record's object reference.
  std::string Where(const XACosDict& record) {
    XAObjectRef ref;
    if (!record.GetObjectRef(11, ref)) return "none";
    double box[4];
    ref.GetBBox(box);
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "p%d %.4g %.4g %.4g %.4g", ref.page + 1, box[0], box[1], box[2], box[3]);
    return buffer;
  }

  CheckRunner runner;
};
