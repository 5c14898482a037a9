// The shading base, the factory and the function-defined shadings.
#include "pdfmodel/resources/XAShading.h"

#include <algorithm>
#include <cmath>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GNumeric.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/resources/XAShadingMesh.h"

namespace {

// Registers the module during static initialisation, before main runs. Instance builds its object
// on first use, so this does not depend on the order in which other static objects are set up.
struct ShadingModuleRegistration {
  ShadingModuleRegistration() { RegisterEngineModule(&XAShadingModule::Instance()); }
} gShadingModuleRegistration;

ASAtom Atom(const char* name) { return ASAtomFromString(name); }

}  // namespace

// ---- Module -----------------------------------------------------------------

XAShadingModule& XAShadingModule::Instance() {
  static XAShadingModule module;
  return module;
}

void XAShadingModule::Init() {
  // The names fill XAShadingAtoms by position, so their order must match the declaration of its
  // members. As all of them are ASAtom, the compiler would not notice two swapped names.
  fAtoms = XAShadingAtoms{Atom("PatternType"), Atom("Matrix"),  Atom("Shading"),   Atom("ShadingType"),
                          Atom("ColorSpace"),  Atom("Background"), Atom("BBox"),   Atom("Function"),
                          Atom("Domain"),      Atom("Coords"),  Atom("Extend"),    Atom("BitsPerCoordinate"),
                          Atom("BitsPerComponent"), Atom("BitsPerFlag"), Atom("VerticesPerRow"), Atom("Decode"),
                          Atom("ExtGState"),   Atom("Resources"), Atom("DeviceCMYK"), Atom("DeviceGray"),
                          Atom("DeviceN"),     Atom("DeviceRGB")};
  // Set last, since ShadingAtoms takes this flag to mean that the atoms are ready.
  SetStarted(true);
}

// The atoms stay in place; with the flag cleared, the next ShadingAtoms call runs Init again.
void XAShadingModule::Exit() { SetStarted(false); }

const XAShadingAtoms& ShadingAtoms() {
  XAShadingModule& module = XAShadingModule::Instance();
  // Callers outside the engine's life (tests of single classes) still get
  // their atoms.
  if (!module.IsInitialised()) module.Init();
  return module.Atoms();
}

// ---- Helpers ----------------------------------------------------------------

bool IsCosDictLike(CosObj obj) {
  const CosType type = CosObjGetType(obj);
  return type == CosDict || type == CosStream;
}

// Appends without clearing, so the caller must pass an empty array for index 0 to be the entry's
// first number.
void ReadShadingReals(CosObj dict, ASAtom key, XARealArray& out) {
  CosObj array = CosDictGet(dict, key);
  if (CosObjGetType(array) != CosArray) return;
  const ASInt32 n = CosArrayLength(array);
  for (ASInt32 i = 0; i < n; ++i) out.Append(CosNumberValue(CosArrayGet(array, i)));
}

// In 16.16 fixed point 0x10000 is 1.0.
ASFixedMatrix IdentityFixedMatrix() { return ASFixedMatrix{0x10000, 0, 0, 0x10000, 0, 0}; }

void ReadFixedMatrix(CosObj dict, ASAtom key, ASFixedMatrix& out) {
  out = IdentityFixedMatrix();
  CosObj array = CosDictGet(dict, key);
  if (CosObjGetType(array) != CosArray) return;
  // The slots follow the order of a PDF matrix, whose last two numbers are the translation: 2 0 0
  // 2 10 20 scales by 2 and gives h = 10, v = 20.
  ASFixed* slots[6] = {&out.a, &out.b, &out.c, &out.d, &out.h, &out.v};
  for (ASInt32 i = 0; i < 6; ++i) *slots[i] = CosFixedValue(CosArrayGet(array, i));
}

void ReadShadingFunctions(CosObj dict, XAFunctionList& out) {
  CosObj entry = CosDictGet(dict, ShadingAtoms().Function);
  if (CosObjGetType(entry) == CosArray) {
    const ASInt32 n = CosArrayLength(entry);
    for (ASInt32 i = 0; i < n; ++i) out.push_back(std::make_unique<XAFunctionRef>(CosArrayGet(entry, i)));
  } else {
    out.push_back(std::make_unique<XAFunctionRef>(entry));
  }
}

void EvaluateShadingFunctions(const XAFunctionList& functions, const XARealArray& in, XARealArray& out) {
  // Cleared first, so an empty function list gives an empty result rather than the previous
  // values.
  out.RemoveAll();
  if (functions.size() == 1) {
    functions[0]->Evaluate(in, out);
    return;
  }
  // Several functions supply one colour component each: three that answer 0.2, 0.5 and 0.9 give
  // the same values as a single function with those three outputs.
  XARealArray one;
  for (const auto& function : functions) {
    function->Evaluate(in, one);
    if (!one.IsEmpty()) out.Append(one[0]);
  }
}

// ---- Base -------------------------------------------------------------------

XAShading::XAShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox) {
  XAShadingModule::Instance().Touch();
  const XAShadingAtoms& atoms = ShadingAtoms();
  // PatternType is tested first because a pattern holds its shading one level down and brings a
  // Matrix. That matrix maps pattern space outwards, while points arrive from outside, hence the
  // inverse. A shading given directly has no such step and gets the identity.
  if (IsCosDictLike(start) && CosDictKnown(start, atoms.PatternType)) {
    ASFixedMatrix m;
    ReadFixedMatrix(start, atoms.Matrix, m);
    ASFixedMatrixInvert(&matrix, &m);
    shading = CosDictGet(start, atoms.Shading);
  } else if (IsCosDictLike(start) && CosDictKnown(start, atoms.ShadingType)) {
    shading = start;
    matrix = IdentityFixedMatrix();
  } else {
    shading = CosNewNull();
  }
  // Dict() stays unset on this path. The derived constructors here test it again before they read
  // their own entries.
  if (!IsCosDictLike(shading)) return;
  fDict = shading;

  CosObj space = CosDictGet(shading, atoms.ColorSpace);
  if (CosObjGetType(space) != CosNull) {
    XAColorSpec spec;
    spec.space = PDEColorSpaceCreateFromCosObj(&space);
    XAColor color(-1.0);
    color.InitFrom(spec);
    // The created colour space comes with a reference that has to be given back, and only after
    // InitFrom has read the space.
    PDERelease(spec.space);
    fColor.Assign(color);
  }
  ReadShadingReals(shading, atoms.Background, fBackground);
  XARealArray box;
  ReadShadingReals(shading, atoms.BBox, box);
  // The corners are put in ascending order, as IsOutsideBBox relies on it. The values are
  // appended, so bbox must arrive empty: with eight values IsOutsideBBox would find a count other
  // than four and clip nothing.
  if (box.Count() >= 4) {
    bbox.Append(std::min(box[0], box[2]));
    bbox.Append(std::min(box[1], box[3]));
    bbox.Append(std::max(box[0], box[2]));
    bbox.Append(std::max(box[1], box[3]));
  }
}

XAColor XAShading::MakeColor(const XARealArray& values) {
  // Only the components change; the colour space set up by the constructor stays. GetWorkingColor
  // therefore shows the colour made last.
  fColor.SetComponents(values.Data(), values.Count());
  return fColor;
}

bool XAShading::IsOutsideBBox(const XARealArray& bbox, double x, double y) {
  if (bbox.Count() != 4) return false;
  // Written as a negated inside test, so a comparison with NaN counts as outside.
  return !(bbox[0] <= x && x <= bbox[2] && bbox[1] <= y && y <= bbox[3]);
}

bool XAShading::Answer(bool found, const XARealArray& values, XAColor& out) {
  if (found) {
    out.Assign(MakeColor(values));
    return true;
  }
  // The function-based and axial ColorAt return before calling Answer for a point outside BBox, so
  // their Background does not spread beyond the box.
  if (!fBackground.IsEmpty()) {
    out.Assign(MakeColor(fBackground));
    return true;
  }
  return false;
}

void XAShading::TransformPoint(const ASFixedMatrix& m, const ASFixedPoint& p, double& x, double& y) {
  ASFixedPoint q;
  ASFixedMatrixTransform(&q, &m, &p);
  x = FixedToDouble(q.h);
  y = FixedToDouble(q.v);
}

// The out parameters are filled by the XAShading constructor, which each class runs first. For an
// unlisted type no constructor runs and they keep what the caller put there.
std::unique_ptr<XAShading> CreateShading(int32_t type, CosObj start, CosObj& shading, ASFixedMatrix& matrix,
                                         XARealArray& bbox) {
  switch (type) {
    case 1: return std::make_unique<XAFunctionShading>(start, shading, matrix, bbox);
    case 2: return std::make_unique<XAAxialShading>(start, shading, matrix, bbox);
    case 3: return std::make_unique<XARadialShading>(start, shading, matrix, bbox);
    case 4: return std::make_unique<XAFreeFormMeshShading>(start, shading, matrix, bbox);
    case 5: return std::make_unique<XALatticeMeshShading>(start, shading, matrix, bbox);
    case 6:
    case 7: return std::make_unique<XAPatchMeshShading>(start, shading, matrix, bbox);
    default: return nullptr;
  }
}

// ---- Function-based shading ---------------------------------------------------

XAFunctionShading::XAFunctionShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox)
    : XAShading(start, shading, matrix, bbox) {
  // This member is separate from the matrix parameter: the parameter leads from the caller's space
  // into the shading's, the member from there into the function's domain.
  fMatrix = IdentityFixedMatrix();
  if (!IsCosDictLike(Dict())) return;
  const XAShadingAtoms& atoms = ShadingAtoms();
  ReadShadingFunctions(Dict(), fFunctions);
  CosObj domain = CosDictGet(Dict(), atoms.Domain);
  if (CosObjGetType(domain) == CosArray) {
    // The entry lists x min, x max, y min, y max, while fDomain keeps both minima first: 0 2 0 5
    // is stored as 0, 0, 2, 5.
    fDomain[0] = CosFixedValue(CosArrayGet(domain, 0));
    fDomain[2] = CosFixedValue(CosArrayGet(domain, 1));
    fDomain[1] = CosFixedValue(CosArrayGet(domain, 2));
    fDomain[3] = CosFixedValue(CosArrayGet(domain, 3));
  }
  ASFixedMatrix m;
  ReadFixedMatrix(Dict(), atoms.Matrix, m);
  // The shading's own Matrix maps the domain into shading space; ColorAt needs the way back.
  ASFixedMatrixInvert(&fMatrix, &m);
}

bool XAFunctionShading::ColorAt(CosObj, const ASFixedMatrix& matrix, const XARealArray& bbox,
                                const ASFixedPoint& point, XAColor& out) {
  XAShadingModule::Instance().Touch();
  ASFixedPoint p;
  ASFixedMatrixTransform(&p, &matrix, &point);
  // The box is given in shading space, so it is tested after the first transform and before the
  // second one.
  if (IsOutsideBBox(bbox, FixedToDouble(p.h), FixedToDouble(p.v))) return false;
  ASFixedPoint d;
  ASFixedMatrixTransform(&d, &fMatrix, &p);
  XARealArray values;
  // Compared as fixed values, so a point exactly on an edge of the domain still belongs to it.
  const bool inside = fDomain[0] <= d.h && d.h <= fDomain[2] && fDomain[1] <= d.v && d.v <= fDomain[3];
  if (inside) {
    XARealArray in;
    in.Append(FixedToDouble(d.h));
    in.Append(FixedToDouble(d.v));
    EvaluateShadingFunctions(fFunctions, in, values);
  }
  return Answer(inside, values, out);
}

// ---- Axial shading ----------------------------------------------------------

XAAxialShading::XAAxialShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox)
    : XAShading(start, shading, matrix, bbox) {
  if (!IsCosDictLike(Dict())) return;
  const XAShadingAtoms& atoms = ShadingAtoms();
  ReadShadingFunctions(Dict(), fFunctions);
  ReadShadingReals(Dict(), atoms.Coords, fCoords);
  CosObj domain = CosDictGet(Dict(), atoms.Domain);
  // Without the entry fDomain stays empty, and ValuesAt uses 0 to 1.
  if (CosObjGetType(domain) == CosArray) {
    fDomain.Append(CosNumberValue(CosArrayGet(domain, 0)));
    fDomain.Append(CosNumberValue(CosArrayGet(domain, 1)));
  }
  CosObj extend = CosDictGet(Dict(), atoms.Extend);
  if (CosObjGetType(extend) == CosArray) {
    fExtend[0] = CosBooleanValue(CosArrayGet(extend, 0)) != 0;
    fExtend[1] = CosBooleanValue(CosArrayGet(extend, 1)) != 0;
  }
}

bool XAAxialShading::ValuesAt(double s, XARealArray& values) const {
  const double t0 = fDomain.Count() >= 2 ? fDomain[0] : 0.0;
  const double t1 = fDomain.Count() >= 2 ? fDomain[1] : 1.0;
  // With a domain of 2 to 6, s = 0.25 gives t = 3. For s = -0.5, t would be 0, below the start: it
  // becomes 2 if the start is extended, otherwise there is no colour.
  double t = t0 + s * (t1 - t0);
  // A NaN would pass both range tests below and reach the functions.
  if (!std::isfinite(t)) return false;
  if (t < t0) {
    if (!fExtend[0]) return false;
    t = t0;
  }
  if (t > t1) {
    if (!fExtend[1]) return false;
    t = t1;
  }
  XARealArray in;
  in.Append(t);
  EvaluateShadingFunctions(fFunctions, in, values);
  return true;
}

// Projects the point onto the axis to get s, which is 0 at the start and 1 at the end. For an axis
// from (0, 0) to (10, 0) the point (4, 7) gives 40 / 100 = 0.4; its distance from the axis does
// not matter. The variable length holds the squared length, so no root is needed.
bool XAAxialShading::ColorAt(CosObj, const ASFixedMatrix& matrix, const XARealArray& bbox,
                             const ASFixedPoint& point, XAColor& out) {
  XAShadingModule::Instance().Touch();
  double x, y;
  TransformPoint(matrix, point, x, y);
  if (IsOutsideBBox(bbox, x, y)) return false;
  XARealArray values;
  bool found = false;
  if (fCoords.Count() >= 4) {
    const double dx = fCoords[2] - fCoords[0];
    const double dy = fCoords[3] - fCoords[1];
    const double length = dx * dx + dy * dy;
    // An axis of no length has no direction to measure along.
    if (length > 0) found = ValuesAt((dx * (x - fCoords[0]) + dy * (y - fCoords[1])) / length, values);
  }
  return Answer(found, values, out);
}

// ---- Radial shading ---------------------------------------------------------

XARadialShading::XARadialShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox)
    : XAAxialShading(start, shading, matrix, bbox) {}

bool XARadialShading::ColorAt(CosObj, const ASFixedMatrix& matrix, const XARealArray&,
                              const ASFixedPoint& point, XAColor& out) {
  XAShadingModule::Instance().Touch();
  double x, y;
  TransformPoint(matrix, point, x, y);
  XARealArray values;
  bool found = false;
  // The six numbers are centre and radius of the first circle, then of the last. With fewer, only
  // Background can answer.
  if (fCoords.Count() >= 6) {
    const double x0 = fCoords[0], y0 = fCoords[1], r0 = fCoords[2];
    const double x1 = fCoords[3], y1 = fCoords[4], r1 = fCoords[5];
    const double dx = x0 - x1, dy = y0 - y1;
    if (r0 != r1) {
      // Solves for the radius r of a circle through the point, whose centre is c0 + (r - r0) / g *
      // (c1 - c0). Multiplied by g, the condition reads |(p, q) + r (dx, dy)|^2 = (r g)^2. With
      // both centres at the origin and radii 0 and 10, the point (3, 4) gives p = 30, q = 40 and
      // roots 5 and -5; radius 5 means s = 0.5.
      const double g = r1 - r0;
      const double p = x * g + x1 * r0 - r1 * x0;
      const double q = y * g + y1 * r0 - r1 * y0;
      double q1 = 0, q2 = 0;
      const int n = SolveQuadratic(dx * dx + dy * dy - g * g, 2 * (dx * p + dy * q), p * p + q * q, q1, q2);
      double radius = 0;
      bool have = true;
      if (n == 2) {
        // A negative root is no circle. Of two positive roots the one further along the axis is
        // taken, as it is painted later: roots 4 and 6 give 6 when the radii grow from 0 to 10,
        // but 4 when they shrink from 10 to 0, and s is 0.6 both times.
        if (q1 < 0 && q2 < 0) {
          have = false;
        } else {
          radius = q2 > 0 ? q2 : q1;
          if (q1 >= 0 && q2 >= 0 && ((r0 > r1 && q1 < q2) || (r0 < r1 && q1 > q2))) radius = q1;
        }
      } else if (n == 1) {
        radius = q1;
        have = radius >= 0;
      } else if (n == -1) {
        // Every radius solves it (the point is the common centre of
        // circles that all touch it): the last circle paints it.
        radius = r1;
      } else {
        have = false;
      }
      if (have) found = ValuesAt((radius - r0) / g, values);
    } else if (dx == 0 && dy == 0) {
      const double inside = (x - x0) * (x - x0) + (y - y0) * (y - y0) - r0 * r0;
      found = ValuesAt(inside < 0 ? 0.0 : 1.0, values);
    } else {
      // Circles of one radius moving along the axis: the point lies on the
      // circle of s when |p - c0 - s (c1 - c0)|^2 = r0^2. Later circles
      // paint over earlier ones, so the larger usable s wins.
      double s1 = 0, s2 = 0;
      const double a = dx * dx + dy * dy;
      // dx and dy run from the last centre to the first, which is why this term has a plus sign.
      const double b = 2 * ((x - x0) * dx + (y - y0) * dy);
      const double c = (x - x0) * (x - x0) + (y - y0) * (y - y0) - r0 * r0;
      const int n = SolveQuadratic(a, b, c, s1, s2);
      if (n >= 1) {
        double hi = n == 2 ? std::max(s1, s2) : s1;
        double lo = n == 2 ? std::min(s1, s2) : s1;
        // The smaller s is tried when the larger one lies past an end that is not extended.
        // Centres (0, 0) and (10, 0) with radius 5 give 1.2 and 0.4 for the point (8, 3): without
        // Extend at the end 0.4 colours it, with Extend 1.2 is clamped to the end.
        found = ValuesAt(hi, values) || ValuesAt(lo, values);
      }
    }
  }
  return Answer(found, values, out);
}
