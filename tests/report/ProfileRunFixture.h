// Current-format PDF Profiles run over small documents written by hand: the
// profile's settings turned into operations by the dispatcher, the sequence
// run as one edit of an editing session with a report database, and the
// report writer's lines of the records it left.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base/UTF8Encoding.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVActionSequence.h"
#include "pdfmodel/cos/CosObjRepository.h"
#include "pdfmodel/cos/XACosDict.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileStorage.h"
#include "report/ProfileConversion.h"
#include "report/RunAndReport.h"
#include "session/XAEditCommand.h"
#include "tests/operations/actions/ActionFixture.h"

namespace profile_run_test {

using Settings = std::vector<std::pair<int32_t, std::string>>;
using Lines = std::vector<std::string>;
using action_test::OnePage;
using action_test::Stream;

class ProfileRunTest : public action_test::ActionTest {
 protected:
  void SetUp() override {
    action_test::ActionTest::SetUp();
    ASSERT_TRUE(ProfileStorageStart());
    RegisterCheckPrototypes();
    RegisterSelectionPrototypes();
    StartCosObjRepository();
    profileDoc_ = PDDocCreate();
  }
  void TearDown() override {
    profiles_.clear();
    PDDocClose(profileDoc_);
    ReportWriter::Get().Reset();
    ReportWriter::SetRecordMode(false);
    SetReportDataMode(false);
    StopCosObjRepository();
    ProfileStorageStop();
    action_test::ActionTest::TearDown();
  }

  // A profile of the major version (2: the current format) holding only
  // the settings.
  JobProfile& Profile(const Settings& settings, int32_t major = 2) {
    const CosObj dict = CosNewDict(PDDocGetCosDoc(profileDoc_), true, 4);
    profiles_.push_back(std::make_unique<JobProfile>(dict, major, true, 1));
    JobProfile& profile = *profiles_.back();
    profile.RemoveAllValues();
    for (const auto& [key, value] : settings) profile.SetLegacyValue(key, GText(value.c_str()));
    return profile;
  }

  // Runs the profile as a run does: the standard items first, then what the
  // settings call for, as one edit of the open document. A fresh report
  // database takes the results.
  void RunProfile(const JobProfile& profile) {
    XAVActionSequence sequence(1095, 0, -1, -1);
    AddStandardRunItems(sequence);
    ConvertSettingsToActions(sequence, &profile);
    RunSequence(sequence);
  }
  // Runs the sequence as one edit, which takes over its items.
  void RunSequence(XAVActionSequence& sequence) {
    records_ = std::make_unique<ReportDatabase>(PDDocGetCosDoc(pd_), CosNewDict(PDDocGetCosDoc(pd_), true, 4));
    ASSERT_EQ(RunEditCommandFor(&sequence, session_, records_.get()), 0);
  }

  // The report writer's lines of the last run's records: cautions, changes,
  // then the rest.
  Lines ReportLines() {
    ReportWriter& writer = ReportWriter::Get();
    writer.Reset();
    if (records_) writer.ReportRecords(*records_);
    Lines out;
    for (const GTextArray* list : {&writer.GetCautionLines(), &writer.GetFixedLines(), &writer.GetGeneralLines()})
      for (int i = 0; i < list->Count(); ++i) out.push_back(Utf8(*list->At(i)));
    return out;
  }

  static std::string Utf8(const GText& text) {
    GBytes bytes;
    text.ConvertTo(bytes, UTF8Encoding::Instance());
    std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  }

  PDDoc profileDoc_ = nullptr;
  std::vector<std::unique_ptr<JobProfile>> profiles_;
};

}  // namespace profile_run_test
