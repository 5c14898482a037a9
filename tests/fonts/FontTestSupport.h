// Helpers of the font tests: byte strings from text, memory streams, and a
// fixture with its own temporary folder and a started font system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/system/GStream.h"
#include "fonts/GFFontSystem.h"
#include "tests/foundation/system/FileTestSupport.h"
#include "tests/support/EncodingEnvironment.h"

inline GBytes B(const std::string& s) { return GBytes(s.data(), static_cast<int32_t>(s.size())); }
inline std::string S(const GBytes& b) {
  return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
}
inline std::string Ascii(const GText& t) {
  GBytes b;
  t.ConvertTo(b, ASCIIEncoding::Instance());
  return S(b);
}
// A stream that owns a copy of the bytes.
inline std::unique_ptr<GStream> Mem(const std::string& s) {
  return std::unique_ptr<GStream>(GMemoryStream::Owning(new GBytes(B(s))));
}
inline std::string ReadFileBytes(const std::string& path) { return FileTest::Read(path); }

class FontFileTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    GFFontSystemStart();
  }
  void TearDown() override {
    GFFontSystemStop();
    FileTest::TearDown();
  }
};
