// A test whose stand-in folders lie under a temporary root and for which the
// foundation is started as the plug-in starts it, and stopped afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/base/GText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "tests/foundation/system/FoundationRoot.h"

class StartedFoundation : public FoundationRoot {
 protected:
  void SetUp() override {
    FoundationRoot::SetUp();
    ASSERT_TRUE(GFoundationStart());
  }

  static GText T(const std::string& s) { return GText(s.c_str(), UTF8Encoding::Instance()); }
  static std::string S(const GText& t) {
    GBytes b;
    t.ConvertTo(b, UTF8Encoding::Instance());
    return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
  }
  static GFile Native(const std::filesystem::path& p) {
    GFile f;
    f.SetNativePath(T(p.string()));
    return f;
  }
  static std::string NativeOf(const GFile& f) {
    GText t;
    f.GetNativePath(t);
    return S(t);
  }
  static void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

};
