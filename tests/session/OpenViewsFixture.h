// A started foundation with a host, the test plug-in and the Cos utilities
// loaded, a folder for the test's documents, and the views the test opened,
// whose records are removed and views closed at the end.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/ViewCalls.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "session/XADocSession.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/AlertToolkit.h"

class OpenViewsTest : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    ASSERT_TRUE(toolkit_.Start());
    InitPrefsStores(GText("Dorvane"));
    // As the plug-in does: the page model's modules and Cos caches (atoms,
    // colour spaces) belong to this host and go with it.
    ASSERT_TRUE(StartEngine());
    ASSERT_TRUE(StartCosUtilities());
    std::filesystem::create_directories(root_ / "docs");
  }
  void TearDown() override {
    for (AVDoc view : views_) {
      RemoveDocumentRecord(GetDocumentRecordOfView(view));
      AVDocClose(view, true);
    }
    StopCosUtilities();
    StopEngine();
    toolkit_.Stop();
    host_.reset();
    StartedFoundation::TearDown();
  }
  std::string Path(const std::string& name) { return (root_ / "docs" / name).string(); }

  std::unique_ptr<Host> host_;
  AlertToolkit toolkit_;
  std::vector<AVDoc> views_;
};
