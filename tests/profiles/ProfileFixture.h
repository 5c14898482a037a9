// Profiles in documents of the host stand-in: the test plug-in loaded, the
// Cos utilities and the profile storage library started, and helpers that
// read and write profile dictionaries as plain Cos.
#pragma once

#include <string>

#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileStorage.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

class ProfileTest : public CosTest {
 protected:
  void SetUp() override {
    CosTest::SetUp();
    ASSERT_TRUE(ProfileStorageStart());
  }
  void TearDown() override {
    ProfileStorageStop();
    CosTest::TearDown();
  }
  // A new, empty dictionary of the test document.
  CosObj NewDict() { return CosNewDict(cos, true, 4); }
  // A plain profile dictionary as a file would hold it.
  CosObj StoredProfile(double version, const char* name = "Stored") {
    CosObj dict = NewDict();
    Put(dict, "Type", Name("JobProfile"));
    Put(dict, "Creator", Name("Dorvane"));
    Put(dict, "Version", Fixed(version));
    CosObj info = Dict(true);
    Put(info, "Name", Str(name));
    Put(info, "LastChanged", Str("D:20240102030405Z"));
    Put(dict, "Info", info);
    return dict;
  }
  static std::string Utf8(const GText& text) {
    GBytes bytes;
    text.ConvertTo(bytes, UTF8Encoding::Instance());
    return bytes.IsEmpty() ? std::string() : std::string(bytes.CStr());
  }
  static GText T(const char* utf8) { return GText(utf8, UTF8Encoding::Instance()); }
  GFile FileAt(const std::string& name) {
    GFile file;
    file.SetNativePath(T((root.Path() / name).c_str()));
    return file;
  }
};
