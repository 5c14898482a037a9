// The command guards of the main plug-in's shell, in process: the shared
// binding loaded as a test plug-in into a host stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "platform/host/HostApplication.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/EngineLink.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/plugin/PresentLink.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/AlertToolkit.h"

namespace {
// A private link whose table counts as found.
struct OwnServer {
  // Static because the selection server calls go through plain function pointers with no object to
  // count in. The value outlives a test, so a test that checks it has to zero it first.
  static inline int gettings = 0;
  static ASAtom GetType() { return DorvaneSelectionType(); }
  static void Getting(AVDoc, void*, ASBool) { ++gettings; }
};
struct OtherServer {
  static ASAtom GetType() { return ASAtomFromString("Text"); }
};

class CommandGuardsTest : public StartedFoundation {
 protected:
  // The foundation starts first and the host next, since the test plug-in is loaded into that
  // host. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    StartedFoundation::SetUp();
    host_ = std::make_unique<Host>();
    ASSERT_TRUE(LoadTestPlugin(*host_).loaded);
    ASSERT_TRUE(toolkit_.Start());
    RegisterCommandGuardStrings();
  }
  void TearDown() override {
    // The link is kept outside the fixture, so one left set here would reach the next test.
    EnginePrivateLink::Set(nullptr);
    toolkit_.Stop();
    host_.reset();
    StartedFoundation::TearDown();
  }
  const std::vector<HostAlerts::Alert>& Alerts() { return host_->App().Alerts().Shown(); }
  std::unique_ptr<Host> host_;
  AlertToolkit toolkit_;
};
}  // namespace

TEST_F(CommandGuardsTest, MissingCertificationPluginAlertsOncePerUseAndRefuses) {
  const std::string expected =
      "Required plug-in missing\n\nNo valid \"Sealvant PDF.api\" plugin could be found. Please reinstall Dorvane";
  // No link at all, then a link whose table was not found.
  EnginePrivateLink::Set(nullptr);
  EXPECT_FALSE(RequireCertificationPlugin());
  // A plain link is set but does not count as found, so the guard must ask the link itself and not
  // only test for null.
  EnginePrivateLink::Set(new EnginePrivateLink());
  EXPECT_FALSE(RequireCertificationPlugin());
  // Two refused calls give two alerts: the guard does not fall silent after its first warning.
  ASSERT_EQ(Alerts().size(), 2u);
  for (const HostAlerts::Alert& a : Alerts()) EXPECT_EQ(a.text, expected);
}

TEST_F(CommandGuardsTest, PresentCertificationPluginPassesSilently) {
  EnginePrivateLink::Set(new PresentLink());
  EXPECT_TRUE(RequireCertificationPlugin());
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(CommandGuardsTest, ClaimingTakesTheSelectionFromAnotherServerOnlyOnce) {
  AVDocSelectionServerRec own;
  // The cast hides the signature from the compiler, so each callback must match what the host
  // calls through that slot.
  own.getType = reinterpret_cast<ASCallback>(&OwnServer::GetType);
  own.gettingSelection = reinterpret_cast<ASCallback>(&OwnServer::Getting);
  AVDocSelectionServerRec other;
  other.getType = reinterpret_cast<ASCallback>(&OtherServer::GetType);
  ASSERT_TRUE(AVDocRegisterSelectionServer(&own));
  ASSERT_TRUE(AVDocRegisterSelectionServer(&other));
  PDDoc pd = PDDocCreate();
  AVDoc doc = HostApplication::Handle(&host_->App().OpenDoc(pd, "guards"));
  ASSERT_TRUE(AVDocSetSelection(doc, ASAtomFromString("Text"), nullptr, false));
  // Zeroed after the set-up selection, so that only the two claims below are counted.
  OwnServer::gettings = 0;
  // The current type is "Text", which differs from the plug-in's own, so this claim switches the
  // type and runs Getting once. The second claim finds the types equal and leaves the count at 1.
  ClaimDocumentSelection(doc);
  EXPECT_EQ(AVDocGetSelectionType(doc), DorvaneSelectionType());
  EXPECT_EQ(AVDocGetSelection(doc), nullptr);
  ClaimDocumentSelection(doc);  // already current: nothing happens
  EXPECT_EQ(OwnServer::gettings, 1);
  // The view goes before the document it shows.
  host_->App().Close(host_->App().Doc(doc), true);
  PDDocClose(pd);
}
