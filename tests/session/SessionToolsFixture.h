// Documents opened in the host stand-in with the test plug-in's shell in
// place: its host tool, notifications and selection server, so that the
// host's tool events reach the sessions the way they do in the product.
#pragma once

#include <string>

#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinStandIn.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "plugin/Notifications.h"
#include "plugin/PluginSelectionServer.h"
#include "plugin/PluginTool.h"
#include "plugin/StringTables.h"
#include "plugin/services/CurrentTool.h"
#include "plugin/services/EngineLink.h"
#include "plugin/services/PageBoxTool.h"
#include "pdfmodel/cos/HostVersion.h"
#include "session/XADocSession.h"
#include "tests/plugin/PresentLink.h"
#include "tests/session/OpenViewsFixture.h"

class SessionToolsTest : public OpenViewsTest {
 protected:
  void SetUp() override {
    OpenViewsTest::SetUp();
    RegisterBuiltinStringTables();
    ASSERT_TRUE(Notifications::Install());
    DetectHostVersion();
    EnginePrivateLink::Set(new PresentLink());
    RegisterPluginTool();
    RegisterSelectionServer();
    // As the plug-in does at its start: edits of actions begin by selecting
    // all.
    RegisterSelectionOperatorMaker();
  }
  void TearDown() override {
    SetPageBoxToolEngaged(false);
    StandInResetKeys();
    DeactivatePluginTool();
    ForgetPluginTool();
    // The views go while the shell still hears of it; the host goes last.
    for (AVDoc view : views_) {
      RemoveDocumentRecord(GetDocumentRecordOfView(view));
      AVDocClose(view, true);
    }
    views_.clear();
    EnginePrivateLink::Set(nullptr);
    Notifications::Unregister();
    ClearHostVersion();
    OpenViewsTest::TearDown();
  }
  // Writes the file and opens it in a view; the host's notification makes
  // its session.
  XADocSession* Open(const std::string& name, const std::string& bytes) {
    Write(Path(name), bytes);
    ASPathName p =
        ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), Path(name).c_str(), nullptr);
    AVDoc view = AVDocOpenFromFile(p, ASGetDefaultFileSys(), nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    if (view == nullptr) return nullptr;
    views_.push_back(view);
    return dynamic_cast<XADocSession*>(GetDocumentRecordOfView(view));
  }
  HostTools& Tools() { return host_->App().Tools(); }
};
