// The system services install the colour management's ICC profile service
// with their own services and remove them all together.
#include "color/GWinICCProfileService.h"
#include "foundation/system/GClipboardService.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GSystemReportService.h"
#include "tests/foundation/system/StartedFoundation.h"

namespace {

using SystemReportServiceTest = StartedFoundation;

TEST_F(SystemReportServiceTest, RegisteringInstallsEveryServiceAndUnregisteringRemovesThem) {
  GRegisterServices();
  EXPECT_NE(dynamic_cast<GWinICCProfileService*>(GICCProfileService::Get()), nullptr);
  EXPECT_NE(GetSupportClipboardService(), nullptr);
  EXPECT_NE(dynamic_cast<GWinSystemReportService*>(GetSystemReportService()), nullptr);
  EXPECT_EQ(GetServicesRefCount(), 0);  // the count is the callers' business
  GUnregisterServices();
  EXPECT_EQ(GICCProfileService::Get(), nullptr);
  EXPECT_EQ(GetSupportClipboardService(), nullptr);
  EXPECT_EQ(GetSystemReportService(), nullptr);
}

}  // namespace
