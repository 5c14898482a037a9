// A host with the test plug-in loaded through the real handshake, the
// Cos-utilities library started, and a new document made through the host.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/EncodingEnvironment.h"
#include "tests/support/HandWrittenPdf.h"

// The stand-in's folders under a temporary root of the test's own while it
// lives: starting the Cos utilities starts the foundation, which makes them.
class CosTestRoot {
 public:
  CosTestRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvcos-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    setenv("DV_WIN_ROOT", (root_ / "win").c_str(), 1);
  }
  ~CosTestRoot() {
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& Path() const { return root_; }

 private:
  std::filesystem::path root_;
};

class CosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadTestPlugin(host).loaded);
    InitLocalization();
    StartCosUtilities();
    doc = PDDocCreate();
    cos = PDDocGetCosDoc(doc);
  }
  void TearDown() override {
    for (PDDoc opened : openedDocs) PDDocClose(opened);
    PDDocClose(doc);
    StopCosUtilities();
    FreeLocalization();
  }

  CosObj Int(ASInt32 v, bool indirect = false) { return CosNewInteger(cos, indirect, v); }
  CosObj Fixed(double v) { return CosNewFixed(cos, 0, DoubleToFixed(v)); }
  CosObj Name(const char* n) { return CosNewName(cos, 0, ASAtomFromString(n)); }
  CosObj Str(const char* s, ASInt32 n = -1) { return CosNewString(cos, 0, s, n < 0 ? ASInt32(strlen(s)) : n); }
  CosObj Dict(bool indirect = false) { return CosNewDict(cos, indirect, 1); }
  CosObj Array(bool indirect = false) { return CosNewArray(cos, indirect, 1); }
  void Put(CosObj dict, const char* key, CosObj value) { CosDictPut(dict, ASAtomFromString(key), value); }
  CosObj Get(CosObj dict, const char* key) { return CosDictGet(dict, ASAtomFromString(key)); }
  CosObj Stream(const char* bytes, CosObj dict, CosDoc in = nullptr) {
    ASStm stm = ASMemStmRdOpen(bytes, static_cast<ASUns32>(strlen(bytes)));
    CosObj s = CosNewStream(in ? in : cos, 1, stm, 0, 0, dict, CosNewNull(), -1);
    ASStmClose(stm);
    return s;
  }
  // A dictionary of a document on disk, one of whose streams the host can no
  // longer read: the document is opened and the stream's dictionary read,
  // then the file is cut short inside that stream's data (as when the file
  // changes under an open document). The dictionary holds /Bad (that
  // stream), /Good (a readable stream), /Fine 1, /Name /Kept and /List
  // [7 <Bad> (after)].
  CosObj DamagedHolder() {
    const std::string good = "good data", bad(200000, 'x');  // beyond what a file read keeps buffered
    const std::string pdf = HandWrittenPdf({
        "<< /Type /Catalog /Pages 2 0 R /Holder 3 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
        "<< /Bad 5 0 R /Good 4 0 R /Fine 1 /Name /Kept /List [7 5 0 R (after)] >>",
        "<< /Length " + std::to_string(good.size()) + " >>\nstream\n" + good + "\nendstream",
        "<< /Length " + std::to_string(bad.size()) + " >>\nstream\n" + bad + "\nendstream",
    });
    const std::string fileName = "damaged" + std::to_string(openedDocs.size()) + ".pdf";
    PDDoc opened = OpenWrittenPdf(fileName, pdf);
    if (opened == nullptr) return CosNewNull();
    const std::filesystem::path file = root.Path() / fileName;
    const CosObj holder = CosDictGet(CosDocGetRoot(PDDocGetCosDoc(opened)), ASAtomFromString("Holder"));
    CosStreamDict(CosDictGet(holder, ASAtomFromString("Bad")));
    std::filesystem::resize_file(file, pdf.find("xxxx") + 10);
    return holder;
  }
  // A document written by hand into the test's root and opened through the
  // host; it is closed when the test ends. Null when the host refuses it.
  PDDoc OpenWrittenPdf(const std::string& fileName, const std::string& pdf) {
    const std::filesystem::path file = root.Path() / fileName;
    std::ofstream(file, std::ios::binary) << pdf;
    ASFileSys fs = ASGetDefaultFileSys();
    ASPathName name = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), file.c_str(), nullptr);
    PDDoc opened = PDDocOpen(name, fs, nullptr, true);
    ASFileSysReleasePath(fs, name);
    if (opened != nullptr) openedDocs.push_back(opened);
    return opened;
  }
  std::string Text(CosObj str) {
    ASInt32 n = 0;
    const char* s = CosStringValue(str, &n);
    return std::string(s, n);
  }

  CosTestRoot root;
  Host host;
  std::vector<PDDoc> openedDocs;
  PDDoc doc = nullptr;
  CosDoc cos = nullptr;
};
