// A document certified as the engine does it, for the tests that drive the
// certification plug-in through plughost.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "certification/engine/SVStampValue.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/CertifiedFileBytes.h"

// The original one-page file, then a revision whose catalog holds the
// certification dictionary with the stamp of the original bytes.
inline std::string CertifiedPdf(std::string* original) {
  *original = OnePagePdf("Certified");
  uint8_t stamp[16];
  const std::string digest = Md4(*original);
  std::memcpy(stamp, digest.data(), 12);
  SetStampLength(stamp, static_cast<uint32_t>(original->size()));
  uint8_t check[4];
  MakeStampCheckValue(stamp, check);
  std::string array;
  for (int i = 0; i < 20; ++i) array += std::to_string(i < 16 ? stamp[i] : check[i - 16]) + " ";
  return AppendRevision(*original, 1,
                        "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /SealvantWF << /Version 1 /Stamp [" + array +
                            "] >> >> >>",
                        6);
}

// A plug-in folder holding both plug-ins and a scratch folder for the
// documents of one test, removed afterwards.
class CertificationPlugHostTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "plughostcert-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    MakePlugInFolder(dir_ / "plug_ins", DV_CERTIFICATION_PLUGIN);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PlugHostResult Run(const std::string& script) { return RunScriptOver(dir_ / "plug_ins", script); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::path dir_;
};
