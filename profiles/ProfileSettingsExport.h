// Writes a profile's settings as text through the user's template: every
// line of the template is copied, and each escape "#$(key, command, ...)"
// is replaced by the profile's value of the key (named as in the profile
// key name table, or by number) in the format its commands ask for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/system/GFile.h"
#include "profiles/ProfileKeyNames.h"

class JobProfile;

class ProfileSettingsExport {
 public:
  using Arguments = std::vector<std::u16string>;

  ProfileSettingsExport(const GFile& templateFile, const GFile& outputFile, const JobProfile& profile);
  // Writes the output file; throws the output stream's exception when it
  // cannot be opened.
  void Run();
  void ExpandEscapes(GText& line) const;
  void RunCommand(const Arguments& arguments, std::u16string& result) const;
  std::u16string GetValueText(int32_t key) const;
  bool FormatValue(const Arguments& arguments, size_t& position, bool& stop, std::u16string& result) const;
  bool FormatRequired(const Arguments& arguments, size_t& position, bool& stop, std::u16string& result) const;

 private:
  // A key as an escape names it. The information texts are reached by their
  // own names or by a bare number 10000 to 10003; the settings that share
  // those numbers in the key name table keep their own values.
  struct Key {
    int32_t number = 0;
    bool info = false;
  };
  Key ResolveKey(const std::u16string& argument) const;
  std::u16string ValueOf(const Key& key) const;

  GFile fTemplate;
  GFile fOutput;
  const JobProfile& fProfile;
  ProfileKeyNameTable fKeyNames;
};
