// The Type 1 / Type 2 charstring interpreter with its run context, the
// source interface that supplies subroutines, widths and blend weights, and
// the outline recorder. Charstrings are untrusted: every number and mask is
// read inside the charstring's length, subroutines nest at most 10 deep,
// return at the top level and over-long programs are font errors, the
// transient array is capped, and the floating-point exceptions of the
// integer conversions never leave a run (they become GFPostScriptException).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GFGlyphPath.h"

using GFOutline = GFGlyphPath;
class GFCharstringContext;

struct GFSubrRef {
  const uint8_t* data = nullptr;
  int32_t length = 0;
  int32_t start = 0;
};

// The hint parameters of a source (alignment zones as {bottom, top} pairs).
struct GFHintData {
  int32_t topZones = 0, bottomZones = 0, familyTopZones = 0, familyBottomZones = 0;
  float top[48][2] = {}, bottom[48][2] = {}, familyTop[48][2] = {}, familyBottom[48][2] = {};
  float blueScale = 0, stdHW = 0, stdVW = 0;
  int32_t blueShift = 0, blueFuzz = 0;
  int32_t stemSnapHCount = 0, stemSnapVCount = 0;
  float stemSnapH[48] = {}, stemSnapV[48] = {};
  bool forceBold = false;
  bool present = false;
};

class GFCharstringSource {
 public:
  virtual ~GFCharstringSource() = default;
  virtual GFSubrRef LocalSubr(int32_t n, GFCharstringContext& context) = 0;
  virtual GFSubrRef GlobalSubr(int32_t n, GFCharstringContext& context) = 0;
  virtual GFSubrRef AccentComponent(int32_t code) = 0;
  virtual GFSubrRef LocalSubrRecorded(int32_t n, GFCharstringContext& context) = 0;
  virtual GFSubrRef GlobalSubrRecorded(int32_t n, GFCharstringContext& context) = 0;
  virtual GFSubrRef AccentComponentRecorded(int32_t code) = 0;
  // registry r, registry index i, transient index j, count n.
  virtual void Store(int32_t r, int32_t i, int32_t j, int32_t n, std::vector<float>& transient) = 0;
  virtual void Load(int32_t r, int32_t j, int32_t n, std::vector<float>& transient) = 0;

  float fMatrix[6] = {1, 0, 0, 1, 0, 0};
  GFHintData fHints;
  int32_t fKind = 2;  // 1 Type 1, 2 Type 2
  float fDefaultWidth = 0;
  float fNominalWidth = 0;
  int32_t fMasters = 0;
  const float* fWeights = nullptr;  // fMasters values
};

class GFOutlineRecorder {
 public:
  explicit GFOutlineRecorder(GFOutline* outline) : fOutline(outline) {}
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void ClosePath();
  uint8_t LastOperation() const { return fLast; }

 private:
  GFOutline* fOutline;
  uint8_t fLast = 0;
};

class GFCharstringContext {
 public:
  static constexpr int kStackSize = 48;
  static constexpr int kFrames = 11;
  static constexpr int kMaskSize = 192;
  static constexpr int kMaxEdges = 96;
  static constexpr int kMaxTransient = 256;

  enum State { kRunning = 1, kAccentPending = 4, kFinished = 5 };

  GFCharstringContext(GFOutline* outline, bool forceBold, bool hintData, float defaultWidth, int32_t mode);

  // Hints: stems are snapped to the standard and snap widths, horizontal
  // stems aligned to the alignment zones, and their edges (at most 96 per
  // axis) map character space piecewise onto whole device pixels.
  void AddHStem(float position, float width);
  void AddVStem(float position, float width);
  void AddHStem3(const float v[6]);
  void AddVStem3(const float v[6]);
  void ReplaceHints();
  // Places the vertical stems on whole pixels between the side bearing and
  // the advance width (done before the next mapping after a change).
  void FitVStems();
  // Places the horizontal stems: zone-aligned anchors, the stems between
  // them interpolated onto whole pixels, ghost stems and a baseline edge.
  void FitHStems();
  void FitHints();
  int32_t MoveTo(float x, float y);
  int32_t LineTo(float dx, float dy);
  int32_t CurveTo(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3);
  // Through the hint maps; MapMatrix through the matrix alone.
  void MapPoint(float& x, float& y) const;
  void MapMatrix(float& x, float& y) const;
  // The device position of an edge of the axis (for tests).
  float HDevice(int i) const { return fHDevice[i]; }
  float HEdge(int i) const { return fHEdges[i]; }
  float VDevice(int i) const { return fVDevice[i]; }
  bool ForcedPixel() const { return fForcedPixel; }
  const GFHintData* fHintParams = nullptr;
  int32_t HEdgeCount() const { return fHCount; }
  int32_t VEdgeCount() const { return fVCount; }
  bool IsForceBold() const { return fForceBold; }

  int32_t fState = kRunning;
  // Accent record.
  float fAccentSB = 0, fAccentX = 0, fAccentY = 0;
  int32_t fBaseCode = 0, fAccentCode = 0;
  bool fAccentMode = false;
  // Operand stack and call frames.
  float fStack[kStackSize] = {};
  int32_t fSP = 0;
  struct Frame {
    const uint8_t* data = nullptr;
    int32_t length = 0;
    int32_t offset = 0;
  } fFrames[kFrames];
  int32_t fDepth = 0;
  float fX = 0, fY = 0;
  bool fJustMoved = false;
  int32_t fHStems = 0, fVStems = 0;
  uint8_t fHintMask[kMaskSize] = {};
  uint8_t fCounterMask[kMaskSize] = {};
  float fSBX = 0, fSBY = 0, fAdvX = 0, fAdvY = 0;
  bool fWidthPending = false;
  float fMatrix[6] = {1, 0, 0, 1, 0, 0};
  GFOutlineRecorder fRecorder;
  std::vector<float> fTransient;

 private:
  bool AddEdges(float* edges, float* device, int32_t& count, float low, float high, float devLow, float devHigh,
                float* adjusted = nullptr, float adjLow = 0, float adjHigh = 0, uint8_t* marks = nullptr,
                uint8_t markLow = 0, uint8_t markHigh = 0);
  void DropBaseline();
  void AddStem3(const float v[6], bool vertical);
  float MapAxis(float v, const float* edges, const float* device, int32_t count, float s, float t) const;
  void Map(float& x, float& y) const {
    if (fHintData) MapMatrix(x, y);
    else MapPoint(x, y);
  }
  float fDeviceX = 0, fDeviceY = 0;
  bool fForceBold;
  bool fHintData;
  float fHEdges[kMaxEdges] = {}, fVEdges[kMaxEdges] = {};
  float fHDevice[kMaxEdges] = {}, fVDevice[kMaxEdges] = {};
  float fVAdjusted[kMaxEdges] = {};  // the vertical stems with their snapped widths
  bool fHintsChanged = false;
  uint8_t fHMarks[kMaxEdges] = {};  // 1 a zone-aligned top, 2 a zone-aligned bottom
  bool fHBaseline = false;         // the first horizontal edge is the added baseline
  // The previous hint set of each axis and the vertical edges of all earlier
  // sets, so that stems repeated across hint replacements keep their pixels.
  struct EdgeSet {
    float edges[kMaxEdges] = {}, device[kMaxEdges] = {};
    int32_t count = 0;
  };
  EdgeSet fPrevH, fPrevV, fMerged;
  bool fSaved = false;
  static bool ReusePrevious(const float* edges, float* device, int32_t count, const EdgeSet& previous);
  bool fForcedPixel = false;
  int32_t fHCount = 0, fVCount = 0;
};

class GFCharstringInterpreter {
 public:
  explicit GFCharstringInterpreter(GFCharstringSource* source) : fSource(source) {}
  // Runs a plain program over the operands; on return they hold what the
  // program left on the stack. Answers the offset past the last top-level
  // operator. More than 48 operands throw GFType1StackOverflow.
  int32_t RunProgram(const GFSubrRef& program, std::vector<float>& operands);
  // Runs the current charstring until its state leaves "running".
  int32_t Run(GFCharstringContext& context);
  int32_t CallSubr(GFCharstringContext& context, int32_t number);
  int32_t AlternatingCurves(GFCharstringContext& context, int32_t count, bool horizontalFirst);

 private:
  void Enter(GFCharstringContext& context, const GFSubrRef& ref);
  void Step(GFCharstringContext& c);
  void Escape(GFCharstringContext& c, int op);
  GFCharstringSource* fSource;
};

// The integer part of a float clamped into the 32-bit range (0 for NaN), so
// that no operand can make an undefined conversion.
int32_t GFTruncate(float value);
