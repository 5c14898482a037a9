// Each pair of benchmarks does the same work with a foundation type and with
// its standard-library counterpart, so their times can be compared directly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/GBlockPool.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/base/GTextMap.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"

namespace {

// Times text comparison, appending, table insertion and lookup, and block allocation. Inputs are
// built before each timed loop, and results go through DoNotOptimize or ClobberMemory so that the
// compiler cannot drop the work. Words gives the GText, GBytes and std::string tables the same
// keys, so they face the same contents. The BENCHMARK lines only register functions; main installs
// the encodings and platform services first and runs the benchmarks afterwards, so texts made
// inside them find that setup in place.
constexpr int kKeys = 10000;

// Returns the same n words on every run, so timings stay comparable. The words are distinct for
// the sizes used here, because 7919 and the prime 1000003 share no factor. The product is an int,
// so n must stay at or below 271182 to keep it from overflowing.
std::vector<std::string> Words(int n, const char* prefix) {
  std::vector<std::string> words;
  words.reserve(n);
  char buffer[64];
  for (int i = 0; i < n; ++i) {
    // The multiplication comes before the remainder, which scatters the numbers: i = 1 gives
    // k-00007919-key, while i = 127 gives 1005713, which wraps to k-00005710-key. With a
    // one-letter prefix each word has 14 characters, which common std::string implementations hold
    // without a heap allocation.
    std::snprintf(buffer, sizeof buffer, "%s-%08d-key", prefix, i * 7919 % 1000003);
    words.emplace_back(buffer);
  }
  return words;
}

// Text comparison: equality and order of two 40-character ASCII texts that
// differ in their last character.
const char kLeft[] = "Preflight/Checks/Fonts/EmbeddedSubset-01";
// Both stay plain character arrays, so no GText is built during static initialisation, before main
// has set up the encodings.
const char kRight[] = "Preflight/Checks/Fonts/EmbeddedSubset-02";

void BM_EqualGText(benchmark::State& state) {
  const GText a(kLeft), b(kRight);
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
void BM_EqualStdString(benchmark::State& state) {
  const std::string a(kLeft), b(kRight);
  // The lengths are equal, so the answer cannot come from the sizes alone; the characters have to
  // be compared up to the last one.
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
void BM_LessGText(benchmark::State& state) {
  const GText a(kLeft), b(kRight);
  for (auto _ : state) benchmark::DoNotOptimize(a < b);
}
void BM_LessStdString(benchmark::State& state) {
  const std::string a(kLeft), b(kRight);
  for (auto _ : state) benchmark::DoNotOptimize(a < b);
}

// Appending 1000 pieces of 8 characters to an empty text.
void BM_AppendGText(benchmark::State& state) {
  const GText piece("abcdefgh");
  for (auto _ : state) {
    // A fresh text in each iteration puts growth from empty to 8000 characters, and the release of
    // that storage, inside the measured time.
    GText text;
    for (int i = 0; i < 1000; ++i) text.Append(piece);
    benchmark::DoNotOptimize(text.Length());
  }
}
void BM_AppendStdString(benchmark::State& state) {
  const std::string piece("abcdefgh");
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += piece;
    benchmark::DoNotOptimize(text.size());
  }
}

// Inserting 10000 text keys with text values into a fresh table.
void BM_InsertGTextMap(benchmark::State& state) {
  std::vector<GText> keys;
  for (const std::string& w : Words(kKeys, "k")) keys.emplace_back(w.c_str());
  const GText value("value");
  for (auto _ : state) {
    // The table is made and destroyed within the iteration, so its growth and teardown are timed
    // along with the 10000 inserts.
    GTextMap map;
    for (const GText& key : keys) map.Insert(key, value);
    benchmark::DoNotOptimize(map.Count());
  }
}
void BM_InsertGStringMap(benchmark::State& state) {
  std::vector<GBytes> keys;
  for (const std::string& w : Words(kKeys, "k")) keys.emplace_back(w.c_str());
  const GText value("value");
  for (auto _ : state) {
    GStringMap map;
    for (const GBytes& key : keys) map.Insert(key, value);
    benchmark::DoNotOptimize(map.Count());
  }
}
void BM_InsertStdUnorderedMap(benchmark::State& state) {
  const std::vector<std::string> keys = Words(kKeys, "k");
  const std::string value("value");
  for (auto _ : state) {
    std::unordered_map<std::string, std::string> map;
    // Emplacing from const strings copies both key and value into the node. No reserve is made, so
    // rehashing counts as well.
    for (const std::string& key : keys) map.emplace(key, value);
    benchmark::DoNotOptimize(map.size());
  }
}

// Looking up 10000 present and 10000 absent keys in a table of 10000.
void BM_LookupGTextMap(benchmark::State& state) {
  std::vector<GText> keys, absent;
  for (const std::string& w : Words(kKeys, "k")) keys.emplace_back(w.c_str());
  // The absent keys carry the same numbers as the present ones and differ only in the first
  // letter, so a miss cannot be told by length.
  for (const std::string& w : Words(kKeys, "x")) absent.emplace_back(w.c_str());
  GTextMap map;
  for (const GText& key : keys) map.Insert(key, key);
  for (auto _ : state) {
    int found = 0;
    // Each hit adds 1, so a full pass should end with found at 10000: all of the first group and
    // none of the second.
    for (const GText& key : keys) found += map.Find(key) != nullptr;
    for (const GText& key : absent) found += map.Find(key) != nullptr;
    benchmark::DoNotOptimize(found);
  }
}
void BM_LookupGStringMap(benchmark::State& state) {
  std::vector<GBytes> keys, absent;
  for (const std::string& w : Words(kKeys, "k")) keys.emplace_back(w.c_str());
  for (const std::string& w : Words(kKeys, "x")) absent.emplace_back(w.c_str());
  GStringMap map;
  const GText value("value");
  for (const GBytes& key : keys) map.Insert(key, value);
  for (auto _ : state) {
    int found = 0;
    for (const GBytes& key : keys) found += map.Find(key) != nullptr;
    for (const GBytes& key : absent) found += map.Find(key) != nullptr;
    benchmark::DoNotOptimize(found);
  }
}
void BM_LookupStdUnorderedMap(benchmark::State& state) {
  const std::vector<std::string> keys = Words(kKeys, "k");
  const std::vector<std::string> absent = Words(kKeys, "x");
  std::unordered_map<std::string, std::string> map;
  for (const std::string& key : keys) map.emplace(key, key);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& key : keys) found += map.find(key) != map.end();
    for (const std::string& key : absent) found += map.find(key) != map.end();
    benchmark::DoNotOptimize(found);
  }
}

// Taking 1000 blocks of one size and giving them back, first to last.
void BM_AllocFreeBlockPool(benchmark::State& state) {
  const uint32_t size = static_cast<uint32_t>(state.range(0));
  std::vector<void*> blocks(1000);
  for (auto _ : state) {
    for (void*& block : blocks) block = PoolAlloc(size);
    // The pool is told the size again on release, so it must be the same value that was passed to
    // PoolAlloc.
    for (void* block : blocks) PoolFree(block, size);
    benchmark::ClobberMemory();
  }
}
void BM_AllocFreeMalloc(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<void*> blocks(1000);
  for (auto _ : state) {
    for (void*& block : blocks) block = std::malloc(size);
    for (void* block : blocks) std::free(block);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_EqualGText);
BENCHMARK(BM_EqualStdString);
BENCHMARK(BM_LessGText);
BENCHMARK(BM_LessStdString);
BENCHMARK(BM_AppendGText);
BENCHMARK(BM_AppendStdString);
BENCHMARK(BM_InsertGTextMap);
BENCHMARK(BM_InsertGStringMap);
BENCHMARK(BM_InsertStdUnorderedMap);
BENCHMARK(BM_LookupGTextMap);
BENCHMARK(BM_LookupGStringMap);
BENCHMARK(BM_LookupStdUnorderedMap);
// Each Arg becomes state.range(0), the block size in bytes; the malloc benchmark takes the same
// three sizes so that the rows pair up.
BENCHMARK(BM_AllocFreeBlockPool)->Arg(16)->Arg(100)->Arg(2000);
BENCHMARK(BM_AllocFreeMalloc)->Arg(16)->Arg(100)->Arg(2000);

// The shared encodings must exist before texts are made, as after the
// foundation's start.
int main(int argc, char** argv) {
  // This setup is why the program has its own main instead of BENCHMARK_MAIN; it must stay ahead
  // of RunSpecifiedBenchmarks, where the first texts are made.
  BuildSingleByteReverseMaps();
  WinAnsiEncoding::BuildTables();
  PDFDocEncoding::BuildTables();
  MacRomanEncoding::BuildTables();
  ASCIIEncoding::SetInstance(new ASCIIEncoding);
  MacRomanEncoding::SetInstance(new MacRomanEncoding);
  PDFDocEncoding::SetInstance(new PDFDocEncoding);
  UnicodeEncoding::SetInstance(new UnicodeEncoding);
  UTF8Encoding::SetInstance(new UTF8Encoding);
  WinAnsiEncoding::SetInstance(new WinAnsiEncoding);
  SetPlatformServices(new WinPlatformServices);
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so anything left is a mistyped option and
  // ends the program with 1 before any timing.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
