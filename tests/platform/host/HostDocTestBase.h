// A host with the test plug-in loaded through the real handshake: the tests
// call the document, Cos and file entries by their selectors, as plug-ins do.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "platform/host/Host.h"
#include "tests/platform/host/PdfFixtures.h"
#include "tests/plugin/TestPlugin.h"

class HostDocTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadTestPlugin(host_).loaded);
    dir_ = FixtureTempDir();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string TempPath(const std::string& name) const { return dir_ + "/" + name; }
  ASPathName PathName(const std::string& path) {
    return ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), path.c_str(), nullptr);
  }
  PDDoc Open(const std::string& path) {
    ASPathName p = PathName(path);
    PDDoc doc = PDDocOpen(p, ASGetDefaultFileSys(), nullptr, true);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    return doc;
  }
  // The host error an entry raises inside a frame, 0 when none.
  template <class F>
  ASInt32 ErrorOf(F&& body) {
    return RunInHostFrame(std::forward<F>(body));
  }
  void Save(PDDoc doc, ASUns16 flags, const std::string& path = {}) {
    ASPathName p = path.empty() ? nullptr : PathName(path);
    PDDocSave(doc, flags, p, ASGetDefaultFileSys(), nullptr, nullptr);
    if (p) ASFileSysReleasePath(ASGetDefaultFileSys(), p);
  }
  // A new text element of one run of `codes` in `font`, 40 points high,
  // starting at (20, 100) in the default graphics state.
  PDEText NewTextRun(PDEFont font, const std::string& codes) {
    PDEText text = PDETextCreate();
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    PDETextState ts;
    ts.fontSize = 40 * fixedOne;
    ASFixedMatrix tm{fixedOne, 0, 0, fixedOne, 20 * fixedOne, 100 * fixedOne}, id{fixedOne, 0, 0, fixedOne, 0, 0};
    PDETextAdd(text, kPDETextRun, 0, reinterpret_cast<const ASUns8*>(codes.data()), static_cast<ASInt32>(codes.size()), font,
               &gs, sizeof gs, &ts, sizeof ts, &tm, &id);
    return text;
  }
  // Writes the page's edited content into it, releases the page, saves the
  // document whole as `name` in the test folder and closes it: the saved
  // file's path.
  std::string WriteContentAndSave(PDDoc doc, PDPage page, const std::string& name) {
    EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    std::string out = TempPath(name);
    Save(doc, PDSaveFull, out);
    PDDocClose(doc);
    return out;
  }
  ASAtom A(const char* text) { return ASAtomFromString(text); }

  Host host_;
  std::string dir_;
};
