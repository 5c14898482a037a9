// The system report service slot and the Windows report service as the
// system services install it.
#include "foundation/system/GSystemReportService.h"

#include <string>

#include "foundation/system/GFoundation.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "tests/support/VersionBlockWriter.h"

namespace {

namespace fs = std::filesystem;

// Counts its deletions, so that a double or missing delete shows.
class CountingService : public GSystemReportService {
 public:
  // The counter is held by reference and is raised in the destructor, so it must outlive the
  // service.
  explicit CountingService(int& deletions) : deletions_(deletions) {}
  ~CountingService() override { ++deletions_; }
  void ReportProcessors(GText&) override {}
  void ReportWindowsVersion(GText&) override {}
  void ReportMemory(GText&) override {}
  GFile FindModule(const GFile&, const GText&) override { return GFile(); }
  GText GetFileVersionText(const GFile&) override { return GText(); }

 private:
  int& deletions_;
};

TEST(SystemReportSlotTest, InstallingDeletesTheHeldServiceOnce) {
  // Clears whatever the slot held before, so that the test starts from a known state.
  InstallSystemReportService(nullptr);
  InstallSystemReportService(nullptr);  // null into the empty slot
  EXPECT_EQ(GetSystemReportService(), nullptr);

  int firstDeleted = 0, secondDeleted = 0;
  auto* first = new CountingService(firstDeleted);
  auto* second = new CountingService(secondDeleted);
  InstallSystemReportService(first);
  EXPECT_EQ(GetSystemReportService(), first);
  InstallSystemReportService(second);
  // Installing a service deletes the one it replaces, so the slot owns what it is given: the test
  // never deletes either service, and first must not be used from here on.
  EXPECT_EQ(firstDeleted, 1);
  EXPECT_EQ(secondDeleted, 0);
  EXPECT_EQ(GetSystemReportService(), second);
  InstallSystemReportService(nullptr);
  // Still 1: emptying the slot deletes the second service and does not touch the first again.
  EXPECT_EQ(firstDeleted, 1);
  EXPECT_EQ(secondDeleted, 1);
  EXPECT_EQ(GetSystemReportService(), nullptr);
}

using SystemReportServiceTest = StartedFoundation;

TEST_F(SystemReportServiceTest, SystemServicesInstallTheWindowsServiceAndRemoveIt) {
  ASSERT_TRUE(GSystemServicesStart());
  // A second start adds a user and does not replace the service. Each start needs its own stop,
  // and only the stop that brings the users from 1 to 0 empties the slot.
  ASSERT_TRUE(GSystemServicesStart());
  GSystemReportService* service = GetSystemReportService();
  // The cast is null for an empty slot as well as for a service of another type, so one check
  // covers both.
  ASSERT_NE(dynamic_cast<GWinSystemReportService*>(service), nullptr);
  GSystemServicesStop();
  EXPECT_EQ(GetSystemReportService(), service);  // still one user
  GSystemServicesStop();
  EXPECT_EQ(GetSystemReportService(), nullptr);
  ASSERT_TRUE(GSystemServicesStart());  // a later start installs a new one
  // Only the presence is checked, not a different address, as a new object may be placed where the
  // deleted one was.
  EXPECT_NE(GetSystemReportService(), nullptr);
  GSystemServicesStop();
  EXPECT_EQ(GetSystemReportService(), nullptr);
}

TEST_F(SystemReportServiceTest, ReportsEndWithAnEmptyLine) {
  // The service is a local object that never enters the slot, so the reports are tested without
  // starting the system services.
  GWinSystemReportService service;
  using Report = void (GSystemReportService::*)(GText&);
  // The pointers name methods of the base class, but calls through them are still virtual and
  // reach the Windows service.
  const struct {
    Report report;
    const char* firstLabel;
  } cases[] = {
      {&GSystemReportService::ReportProcessors, "Num Processors:\t"},
      {&GSystemReportService::ReportWindowsVersion, "Windows Major Version:\t"},
      {&GSystemReportService::ReportMemory, "Memory Total physical:\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLabel);
    GText text = T("kept\n");
    (service.*c.report)(text);
    const std::string s = S(text);
    // rfind with position 0 can match only at the start, so this is a starts-with test. It shows
    // that the earlier text is kept and that the report is added right behind it.
    EXPECT_EQ(s.rfind(std::string("kept\n") + c.firstLabel, 0), 0u) << s;
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.substr(s.size() - 3), "\n\t\n");
  }
}

TEST_F(SystemReportServiceTest, FindModuleFallsBackToTheWindowsFolder) {
  GWinSystemReportService service;
  const fs::path win = root_ / "win" / "Windows";
  const fs::path own = root_ / "own";
  Write(win / "wininet.dll", "x");
  Write(own / "version.dll", "x");
  fs::create_directories(own);
  const GFile folder = Native(own.string() + "/");
  EXPECT_EQ(NativeOf(service.FindModule(folder, T("wininet"))), (win / "wininet.dll").string());
  EXPECT_EQ(NativeOf(service.FindModule(folder, T("version"))), (own / "version.dll").string());
  // The result for a name found in neither folder is an empty handle, not a path that was merely
  // tried.
  EXPECT_TRUE(service.FindModule(folder, T("ws2_32")).IsEmpty());
}

// A module file whose version block holds the fixed information.
std::string VersionBlock(uint32_t fileMS, uint32_t fileLS, uint32_t productMS, uint32_t productLS) {
  // The 2 + 10 bytes in front put the block at offset 12, a multiple of four.
  return "MZ" + std::string(10, '\0') + FixedVersionBlock(fileMS, fileLS, productMS, productLS);
}

TEST_F(SystemReportServiceTest, FileVersionTextByValue) {
  GWinSystemReportService service;
  const struct {
    uint32_t fileLS;
    const char* text;
  } cases[] = {
      {0x00030004, "1.2.3.4"},
      {0x00030005, "1.2.3.4 / 1.2.3.5"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets a file of its own, so no result can come from the file of the case before.
    const fs::path file = root_ / ("m" + std::to_string(n++) + ".dll");
    Write(file, VersionBlock(0x00010002, c.fileLS, 0x00010002, 0x00030004));
    EXPECT_EQ(S(service.GetFileVersionText(Native(file))), c.text);
  }
  Write(root_ / "plain.dll", "no version resource");
  // A file without version information gives an empty text, so callers can test the length and
  // need no separate error result.
  EXPECT_EQ(service.GetFileVersionText(Native(root_ / "plain.dll")).Length(), 0);
}

}  // namespace
