// A host with the test plug-in loaded, the foundation, the Cos utilities and
// the engine started (so the colour module has its atoms and process
// colours), and one document in which the tests build colour spaces.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFoundation.h"
#include "foundation/system/GOSVersion.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "tests/plugin/TestPlugin.h"

// Gives a test a scratch directory and an open document, with short builders for Cos objects in
// it. The builders stack: numbers and names go into arrays and dictionaries, these into streams
// and sampled functions, and the finished space goes through Make to become a colour. They create
// objects through the cos handle that SetUp obtains, so they work only between SetUp and TearDown.
// The reading helpers turn streams and names back into strings for comparison.
class ColorValueTest : public ::testing::Test {
 protected:
  // The directory tree, the placeholder executable and both environment variables are in place
  // before the foundation starts and the plug-in loads. The engine comes last, once host, Cos
  // utilities and document exist.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvcolvalue-XXXXXX").string();
    // mkdtemp rewrites the X characters in the buffer itself, so the buffer must be writable and
    // root can be taken from it only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    setenv("DV_WIN_ROOT", (root / "win").c_str(), 1);
    const std::filesystem::path exe = root / "win" / "Program Files" / "Host" / "Acrobat.exe";
    std::filesystem::create_directories(exe.parent_path() / "Resources");
    std::ofstream(exe) << "MZ";
    setenv("DV_WIN_HOST_EXE", exe.c_str(), 1);
    SetModuleInstance(nullptr);
    ASSERT_TRUE(GFoundationStart());
    ASSERT_TRUE(LoadTestPlugin(host).loaded);
    StartCosUtilities();
    doc = PDDocCreate();
    cos = PDDocGetCosDoc(doc);
    ASSERT_TRUE(StartEngine());
  }
  // Goes in reverse order of SetUp. The foundation counts its uses, so it is stopped until the
  // count reaches zero and the next test starts afresh.
  void TearDown() override {
    StopEngine();
    PDDocClose(doc);
    StopCosUtilities();
    while (GetFoundationUseCount() > 0) GFoundationStop();
    unsetenv("DV_WIN_HOST_EXE");
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Cos objects in the test document.
  CosObj Int(ASInt32 v) { return CosNewInteger(cos, false, v); }
  CosObj Num(double v) { return CosNewFixed(cos, false, DoubleToFixed(v)); }
  CosObj Name(const char* n) { return CosNewName(cos, false, ASAtomFromString(n)); }
  CosObj Dict(bool indirect = false) { return CosNewDict(cos, indirect, 4); }
  void Put(CosObj dict, const char* key, CosObj value) { CosDictPut(dict, ASAtomFromString(key), value); }
  CosObj Get(CosObj dict, const char* key) { return CosDictGet(dict, ASAtomFromString(key)); }
  CosObj Array(std::initializer_list<CosObj> items, bool indirect = false) {
    CosObj a = CosNewArray(cos, indirect, static_cast<ASInt32>(items.size()));
    ASInt32 i = 0;
    for (CosObj item : items) CosArrayPut(a, i++, item);
    return a;
  }
  CosObj Nums(std::initializer_list<double> values) {
    CosObj a = CosNewArray(cos, false, static_cast<ASInt32>(values.size()));
    ASInt32 i = 0;
    for (double v : values) CosArrayPut(a, i++, Num(v));
    return a;
  }
  CosObj Stream(const std::string& bytes, CosObj dict) {
    ASStm stm = ASMemStmRdOpen(bytes.data(), static_cast<ASUns32>(bytes.size()));
    CosObj s = CosNewStream(cos, true, stm, 0, false, dict, CosNewNull(), -1);
    ASStmClose(stm);
    return s;
  }
  // A sampled function of one input over 8-bit samples of the given outputs.
  CosObj Sampled(const std::string& samples, std::initializer_list<double> range) {
    // Size 2 places one group of samples at input 0 and one at input 1, with interpolation between
    // them. The range pairs set the number of outputs: four pairs need 2 * 4 = 8 bytes. With no
    // Decode entry, a byte of 255 means the upper limit of its range.
    CosObj d = Dict();
    Put(d, "FunctionType", Int(0));
    Put(d, "Domain", Array({Int(0), Int(1)}));
    Put(d, "Range", Nums(range));
    Put(d, "Size", Array({Int(2)}));
    Put(d, "BitsPerSample", Int(8));
    return Stream(samples, d);
  }
  // [/Separation name /DeviceCMYK f] where f takes tint t to t * (c, m, y, k).
  CosObj SeparationCMYK(const char* name, double c, double m, double y, double k) {
    // The samples are only 0 and 255, and the ranges carry the colour: with m = 0.6, tint 0.5
    // gives 0.3. The explicit length 8 keeps the NUL bytes, where a bare literal would end.
    return Array({Name("Separation"), Name(name), Name("DeviceCMYK"),
                  Sampled(std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8), {0, c, 0, m, 0, y, 0, k})});
  }
  std::string Bytes(CosObj stream) {
    ASStm stm = CosStreamOpenStm(stream, cosOpenFiltered);
    std::string out;
    char buf[4096];
    for (ASInt32 n; (n = ASStmRead(buf, 1, sizeof buf, stm)) > 0;) out.append(buf, static_cast<size_t>(n));
    ASStmClose(stm);
    return out;
  }
  std::string NameOf(CosObj name) { return ASAtomGetString(CosNameValue(name)); }
  double Number(CosObj obj) {
    return CosObjGetType(obj) == CosInteger ? CosIntegerValue(obj) : CosFixedValue(obj) / 65536.0;
  }

  // A colour over a space built from a Cos object, with its components.
  XAColor Make(CosObj space, std::initializer_list<double> components = {}, PDEPattern pattern = nullptr) {
    // Releases its own reference to the space and also the caller's reference to the pattern, so a
    // pattern can be built in the argument list but must not be released again. The components
    // must fit in spec.value, as the loop does not check.
    XAColorSpec spec;
    spec.space = PDEColorSpaceCreateFromCosObj(&space);
    int i = 0;
    for (double v : components) spec.value[i++] = DoubleToFixed(v);
    spec.pattern = pattern;
    XAColor color(-1.0);
    color.InitFrom(spec);
    PDERelease(spec.space);
    if (pattern) PDERelease(pattern);
    return color;
  }
  // A pattern object over a pattern dictionary of the given types.
  PDEPattern Pattern(int patternType, int paintType, CosObj shading = CosObj{}) {
    // A paintType of 0 and a null shading leave their entries out; any other shading value is
    // stored as given, even one of the wrong type.
    CosObj d = Dict(true);
    Put(d, "PatternType", Int(patternType));
    if (paintType) Put(d, "PaintType", Int(paintType));
    if (shading != CosObj{}) Put(d, "Shading", shading);
    return PDEPatternCreate(d);
  }

  GFile FileAt(const std::filesystem::path& p) {
    GFile f;
    f.SetNativePath(GText(p.string().c_str(), UTF8Encoding::Instance()));
    return f;
  }
  std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = root / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

  Host host;
  std::filesystem::path root;
  PDDoc doc = nullptr;
  CosDoc cos = nullptr;
};
