// A host with the test plug-in loaded through the handshake, views over fake
// documents, and a log that the fake plug-in procedures write to.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/ViewCalls.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/plugin/TestPlugin.h"

// What the plug-in procedures of a test were called with, in order.
extern std::vector<std::string> gCalls;
void Called(const std::string& what);

// Documents with a page count and one crop box and rotation per page.
struct FakeDocuments {
  struct Doc {
    std::vector<HostPageBox> pages;
    int refs = 0;
    bool needsSave = false;
    int saves = 0;
    std::vector<HostPageAnnot> annots;  // on every page
  };
  std::vector<std::unique_ptr<Doc>> docs;
  PDDoc Add(std::vector<HostPageBox> pages);
  Doc& Of(PDDoc doc) { return *reinterpret_cast<Doc*>(doc); }
  void Install(HostDocumentLayer& layer);
};

class HostAppTest : public testing::Test {
 protected:
  explicit HostAppTest(HostSettings settings = {}) : host_(std::move(settings)) {
    gCalls.clear();
    LoadedPlugin& plugin = LoadTestPlugin(host_);
    EXPECT_TRUE(plugin.loaded);
    fakes_.Install(host_.App().Documents());
  }
  HostApplication& App() { return host_.App(); }
  // Opens a view over a fake document through the plug-in's call.
  AVDoc OpenFake(std::vector<HostPageBox> pages, const char* title = "Fake.pdf") {
    return AVDocOpenFromPDDoc(fakes_.Add(std::move(pages)), title);
  }

  // Made before the host: its alerts' answers and record stay this test's own.
  ScopedWinRoot root_;
  Host host_;
  FakeDocuments fakes_;
};
