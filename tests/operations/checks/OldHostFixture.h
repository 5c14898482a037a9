// Checks run on a host of version 5: the operation library started over
// the test plug-in, a folder for the documents, and the documents opened,
// closed at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XAEngine.h"
#include "tests/operations/checks/CheckRun.h"
#include "tests/plugin/TestPlugin.h"

inline HostSettings Version5() {
  HostSettings s;
  s.appMajor = 5;
  s.appMinor = 0;
  return s;
}

class OldHostCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadTestPlugin(host).loaded);
    InitLocalization();
    StartCosUtilities();
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(InitOperationLibrary());
    RegisterCheckPrototypes();
    ASSERT_FALSE(HostIsAtLeast6());
  }
  void TearDown() override {
    ReportWriter::Get().Reset();
    runner.records.reset();
    for (PDDoc d : docs) PDDocClose(d);
    TermOperationLibrary();
    StopEngine();
    StopCosUtilities();
    FreeLocalization();
  }
  // Opens the file; the fixture closes it.
  PDDoc OpenFile(const std::filesystem::path& file) {
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), file.c_str(), nullptr);
    PDDoc opened = PDDocOpen(name, fs, nullptr, true);
    ASFileSysReleasePath(fs, name);
    if (opened) docs.push_back(opened);
    return opened;
  }

  CosTestRoot root;
  Host host{Version5()};
  CheckRunner runner;
  std::vector<PDDoc> docs;
};
