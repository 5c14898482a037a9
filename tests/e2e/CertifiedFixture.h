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
  return CertifiedRevision(*original);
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
