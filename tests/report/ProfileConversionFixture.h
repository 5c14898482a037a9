// Profiles in a document of the host stand-in, converted into action
// sequences, and the sequences written down one item per word: "ALL", "OR",
// "AND", "NOT" for the selection operators, else the type code, with
// "@<severity>" for a check and "+" (logged) or "-" (not logged) for a fix.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/system/GFolderTable.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XAEngine.h"
#include "report/ProfileConversion.h"
#include "tests/profiles/ProfileFixture.h"
#include "tests/support/ToolOutput.h"

class ConversionTest : public ProfileTest {
 public:
  using Builder = void (*)(XAVActionSequence&, const JobProfile&);
  // One table row: settings in, the described items out.
  struct Case {
    const char* name;
    Builder builder;
    std::vector<std::pair<int32_t, std::string>> settings;
    const char* items;
  };

 protected:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Build(c.builder, c.settings), c.items) << c.name;
  }
  // One of the system's ICC profiles, copied into the test's folder.
  GFile IccFile(const std::string& name) {
    std::filesystem::copy_file(kIccFolder + name, root.Path() / name);
    return FileAt(name);
  }
  static std::string IccBytes(const std::string& name) { return FileBytes(kIccFolder + name); }
  static inline const std::string kIccFolder = "/usr/share/color/icc/ghostscript/";
  void SetUp() override {
    ProfileTest::SetUp();
    PrototypeRegistry::Create();
  }
  void TearDown() override {
    PrototypeRegistry::Destroy();
    ProfileTest::TearDown();
  }

  // A new profile of the major version holding only the settings.
  JobProfile& Profile(int32_t major, const std::vector<std::pair<int32_t, std::string>>& settings) {
    profiles_.emplace_back(std::make_unique<JobProfile>(NewDict(), major, true, 1));
    JobProfile& profile = *profiles_.back();
    profile.RemoveAllValues();
    for (const auto& [key, value] : settings) profile.SetLegacyValue(key, T(value.c_str()));
    return profile;
  }

  std::string Build(Builder builder, const std::vector<std::pair<int32_t, std::string>>& settings) {
    XAVActionSequence sequence(0, 0, -1, -1);
    builder(sequence, Profile(2, settings));
    return Describe(sequence);
  }

  static std::string Describe(const XAVActionSequence& sequence) {
    std::string out;
    for (int32_t i = 0; i < sequence.Count(); ++i) {
      if (!out.empty()) out += ' ';
      out += DescribeItem(*sequence.At(i));
    }
    return out;
  }

  static std::string DescribeItem(const XAVOperation& op) {
    if (dynamic_cast<const XAVKindSelection*>(&op)) return "KIND";
    const int32_t code = op.GetTypeCode();
    if (code >= 1215 && code <= 1218) {
      static const char* const kOperators[] = {"ALL", "OR", "AND", "NOT"};
      return kOperators[code - 1215];
    }
    std::string word = std::to_string(code);
    if (op.GetKind() == 3) word += "@" + std::to_string(op.GetSeverity());
    if (op.GetKind() == 2) word += op.IsEnabled() ? "+" : "-";
    return word;
  }

  // The stored parameters of item i, as the item writes them.
  XAVPropertyDictionary Properties(const XAVActionSequence& sequence, int32_t i) {
    XAVPropertyDictionary dict(CosNewDict(cos, false, 8));
    sequence.At(i)->WriteProperties(dict, nullptr);
    return dict;
  }

  std::vector<std::unique_ptr<JobProfile>> profiles_;
};

// The PDF engine's modules (the ICC space cache among them) for one test.
class EngineRun {
 public:
  EngineRun() : started_(StartEngine()) {}
  ~EngineRun() {
    if (started_) StopEngine();
  }
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;
  bool Started() const { return started_; }

 private:
  bool started_;
};
