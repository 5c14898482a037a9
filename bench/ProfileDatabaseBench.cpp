// A profile database of 500 current-format profiles, and an Action List
// database of 500 lists, opened, listed and saved through the host's entries,
// each against qpdf opening and saving the same file. Not run by CI: build
// with -DDV_BUILD_BENCH=ON and run by hand.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "platform/host/Host.h"
#include "profiles/ActionListDatabase.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/ProfileStorage.h"
#include "tests/plugin/TestPlugin.h"

namespace {
// Also the number of action lists and the modulus for the selected index, so both databases grow
// together when it changes.
constexpr int kProfiles = 500;

// The folder and the variable are set up once, on the first call. Callers here ask for the folder
// before they make a StorageHost, so DV_WIN_ROOT is in place when the plug-in loads.
std::string BenchFolder() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "profiledbbench").string();
    std::filesystem::create_directories(d);
    setenv("DV_WIN_ROOT", (d + "/win").c_str(), 1);
    return d;
  }();
  return dir;
}

GFile FileOf(const std::string& path) {
  GFile file;
  file.SetNativePath(GText(path.c_str(), UTF8Encoding::Instance()));
  return file;
}

// The host with the storage library running, for one benchmark.
struct StorageHost {
  Host host;
  StorageHost() {
    LoadTestPlugin(host);
    InitLocalization();
    StartCosUtilities();
    ProfileStorageStart();
  }
  // Stops in the reverse order of the constructor. The host is a member, so it is destroyed only
  // after this body has run.
  ~StorageHost() {
    ProfileStorageStop();
    StopCosUtilities();
    FreeLocalization();
  }
};

// 500 profiles upgraded from the old format (about 150 settings each).
const std::string& LargeDatabase() {
  // Built on the first call and kept for the process, so benchmarks that share it pay for it once,
  // outside their timed loops.
  static const std::string path = [] {
    const std::string file = BenchFolder() + "/large.pdf";
    // The folder outlives a run. A file left there would be opened with its profiles, and the new
    // ones would be added to them.
    std::filesystem::remove(file);
    // Declared before the database, so that the database is destroyed while the storage library
    // still runs.
    StorageHost storage;
    JobProfileDatabase db(FileOf(file), false);
    for (int i = 0; i < kProfiles; ++i) {
      JobProfile* profile = db.NewProfile();
      profile->SetName(GText(("Profile " + std::to_string(i)).c_str(), UTF8Encoding::Instance()));
      profile->SetLegacyValue(15000, GText("3"));
      profile->SetLegacyValue(15001, GText("300"));
      // The new profile is the last one, hence the index. The legacy values are set before this
      // upgrade to the current format.
      db.SetProfileMajorVersion(db.GetCount() - 1, 2);
    }
    db.Save();
    return file;
  }();
  return path;
}

void BM_DatabaseOpenListSave(benchmark::State& state) {
  const std::string file = BenchFolder() + "/saved.pdf";
  // Works on a copy, because every pass saves over its file and the qpdf benchmark reads the
  // original. The call also has to come before the StorageHost below: a first call starts and
  // stops one of its own, and the two would otherwise overlap.
  std::filesystem::copy_file(LargeDatabase(), file, std::filesystem::copy_options::overwrite_existing);
  StorageHost storage;
  int selected = 0;
  for (auto _ : state) {
    JobProfileDatabase db(FileOf(file), false);
    size_t letters = 0;
    for (int32_t i = 0; i < db.GetCount(); ++i) {
      GText name;
      db.GetProfile(i)->GetName(name);
      letters += static_cast<size_t>(name.Length()) + static_cast<size_t>(db.GetProfile(i)->GetIdInDatabase());
    }
    // Selects another profile on each pass and stays in range: pass 500 selects 499, pass 501
    // selects 0 again.
    db.SetLastSelected(selected++ % kProfiles);
    db.Save();
    benchmark::DoNotOptimize(letters);
  }
}
BENCHMARK(BM_DatabaseOpenListSave)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Reads the same input on every pass and writes elsewhere, whereas the database benchmarks reopen
// what their previous pass saved.
void QpdfOpenSave(benchmark::State& state, const std::string& file) {
  const std::string out = BenchFolder() + "/qpdf-saved.pdf";
  for (auto _ : state) {
    QPDF q;
    q.processFile(file.c_str());
    QPDFWriter w(q, out.c_str());
    w.write();
  }
}
void BM_QpdfOpenSave(benchmark::State& state) { QpdfOpenSave(state, LargeDatabase()); }
BENCHMARK(BM_QpdfOpenSave)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// 500 lists of three stored actions each (their type codes unknown here:
// the lists are listed and saved, not run).
const std::string& LargeActionListDatabase() {
  static const std::string path = [] {
    const std::string file = BenchFolder() + "/lists.pdf";
    std::filesystem::remove(file);
    StorageHost storage;
    ActionListDatabase db(FileOf(file), false);
    for (int i = 0; i < kProfiles; ++i) {
      ActionList* list = db.NewActionList();
      list->SetName(GText(("Action List " + std::to_string(i)).c_str(), UTF8Encoding::Instance()));
      list->SetDescription(GText("Converts every colour to the output intent"));
      for (int k = 0; k < 3; ++k) {
        XAParamStore store(false, false);
        list->AppendActionStore(store);
        store.SetInt(100000, 4000 + k);
        store.SetInt(100001, 2);
        // A different number for each action: list 2, action 1 gets 7, and the last one gets 1499.
        store.SetInt(1, i * 3 + k);
      }
    }
    db.Save();
    return file;
  }();
  return path;
}

void BM_ActionListDatabaseOpenListSave(benchmark::State& state) {
  const std::string file = BenchFolder() + "/lists-saved.pdf";
  std::filesystem::copy_file(LargeActionListDatabase(), file, std::filesystem::copy_options::overwrite_existing);
  StorageHost storage;
  int selected = 0;
  for (auto _ : state) {
    ActionListDatabase db(FileOf(file), false);
    size_t letters = 0;
    for (int32_t i = 0; i < db.GetCount(); ++i) {
      GText name;
      db.GetActionList(i)->GetName(name);
      letters += static_cast<size_t>(name.Length()) + static_cast<size_t>(db.GetActionList(i)->GetActionCount());
    }
    db.SetLastSelected(selected++ % kProfiles);
    db.Save();
    // Uses the sum, so that the compiler cannot drop the work of listing as unused.
    benchmark::DoNotOptimize(letters);
  }
}
BENCHMARK(BM_ActionListDatabaseOpenListSave)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_QpdfOpenSaveActionLists(benchmark::State& state) { QpdfOpenSave(state, LargeActionListDatabase()); }
BENCHMARK(BM_QpdfOpenSaveActionLists)->Unit(benchmark::kMillisecond)->MinTime(3.0);
}  // namespace

BENCHMARK_MAIN();
