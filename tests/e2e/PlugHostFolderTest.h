// A test that runs plughost over a plug-in folder of its own in a temporary
// folder: the staged main plug-in beside the certification plug-in
// (DV_CERTIFICATION_PLUGIN).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/e2e/PlugHostRun.h"

class PlugHostFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "plughostrun-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    MakePlugInFolder(dir_ / "plug_ins", DV_CERTIFICATION_PLUGIN);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PlugHostResult Run(const std::string& script) { return RunScriptOver(dir_ / "plug_ins", script); }

  std::filesystem::path dir_;
};
