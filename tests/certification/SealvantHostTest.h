// A host with the certification plug-in loaded in process through its real
// handshake and export, import and init callbacks, in a temporary root of
// its own; PDF files are written there and opened through the host.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVPluginLifecycle.h"
#include "platform/host/Host.h"
#include "tests/support/CertifiedFileBytes.h"

class SealvantHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "sealvant-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", (root_ / "win").c_str(), 1);
    host_ = std::make_unique<Host>();
    LoadedPlugin& plugin = host_->Plugins().LoadEntry("SealvantPDF", &PlugInMain, nullptr);
    ASSERT_TRUE(plugin.loaded) << plugin.failure;
    host_->Plugins().StartAll();
  }
  void TearDown() override {
    for (PDDoc doc : opened_) PDDocClose(doc);
    host_->Plugins().UnloadAll();
    host_.reset();
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Null when the host refuses the file.
  PDDoc Open(const std::filesystem::path& path) {
    PDDoc doc = nullptr;
    RunInHostFrame([&] {
      ASFileSys fs = ASGetDefaultFileSys();
      ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), path.c_str(), nullptr);
      doc = PDDocOpen(name, fs, nullptr, true);
      ASFileSysReleasePath(fs, name);
    });
    if (doc) opened_.push_back(doc);
    return doc;
  }
  // The file shown in a document view; null when the host refuses it.
  AVDoc OpenView(const std::filesystem::path& path) {
    AVDoc view = nullptr;
    RunInHostFrame([&] {
      ASFileSys fs = ASGetDefaultFileSys();
      ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), path.c_str(), nullptr);
      view = AVDocOpenFromFile(name, fs, nullptr);
      ASFileSysReleasePath(fs, name);
    });
    return view;
  }
  // Saves the document into its own file: a revision appended.
  void SaveIncremental(PDDoc doc) { PDDocSave(doc, PDSaveIncremental, nullptr, ASGetDefaultFileSys(), nullptr, nullptr); }
  SVCertData& CertData(PDDoc doc) { return *GetCertDataOf(CreateDocumentRecordIfMissing(doc)); }
  std::filesystem::path root_;
  std::unique_ptr<Host> host_;
  std::vector<PDDoc> opened_;
};
