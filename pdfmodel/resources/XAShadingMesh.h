// Mesh shadings: free-form and lattice triangle meshes and Coons and
// tensor-product patch meshes. Their geometry lies in the shading's stream as
// packed records; every answer reads the decoded stream from its start, one
// whole record per read, and tests the point against each triangle or patch.
//
// Documents are not trusted: the bit sizes must be ones a mesh may use,
// Decode must hold a pair for x, y and every value, and no field is read
// beyond the record that was read; a shading that fails this paints nothing
// (Background when it has one).
#pragma once

#include <cstdint>
#include <vector>

#include "pdfmodel/resources/XAShading.h"

// One decoded vertex: coordinates and its values.
struct XAMeshVertex {
  double x = 0;
  double y = 0;
  std::vector<double> values;
};

// The values at (x, y) inside the triangle of the three vertices, by the
// edge-crossing interpolation the meshes use.
void InterpolateTriangle(const XAMeshVertex* v[3], double x, double y, std::vector<double>& out);

class XAMeshShading : public XAShading {
 public:
  XAMeshShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox, bool lattice);

  // Values per vertex: 1 with functions, else the colour's component count.
  int32_t ValuesPerVertex() const;
  // Whether the entries describe records that can be read.
  bool HasValidLayout() const { return fValid; }
  int32_t GetBitsPerCoordinate() const { return fBitsPerCoordinate; }
  int32_t GetBitsPerComponent() const { return fBitsPerComponent; }

 protected:
  // Decodes the coordinates and values of a vertex starting at bit `bit` of
  // the record; answers the bit after it.
  size_t ReadVertex(const uint8_t* record, size_t bit, XAMeshVertex& out) const;
  // Evaluates the functions (when there are any) on interpolated values.
  void Evaluate(const std::vector<double>& values, XARealArray& out) const;
  // Opens the decoded stream of the shading; null when it is no stream.
  static ASStm OpenData(CosObj shading);

  XAFunctionList fFunctions;
  int32_t fBitsPerCoordinate = 0;
  int32_t fBitsPerComponent = 0;
  int32_t fBitsPerFlag = 0;  // VerticesPerRow for the lattice
  XARealArray fDecode;
  bool fValid = false;
};

// ShadingType 4.
class XAFreeFormMeshShading : public XAMeshShading {
 public:
  XAFreeFormMeshShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox);
  int32_t GetShadingType() const override { return 4; }
  bool ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray& bbox, const ASFixedPoint& point,
               XAColor& out) override;
};

// ShadingType 5.
class XALatticeMeshShading : public XAMeshShading {
 public:
  XALatticeMeshShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox);
  int32_t GetShadingType() const override { return 5; }
  bool ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray& bbox, const ASFixedPoint& point,
               XAColor& out) override;
  int32_t GetVerticesPerRow() const { return fBitsPerFlag; }
};

// ShadingType 6 (Coons) and 7 (tensor-product).
class XAPatchMeshShading : public XAMeshShading {
 public:
  XAPatchMeshShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox);
  // The tensor flag: 0 for type 6, 1 for type 7.
  int32_t GetShadingType() const override { return fTensor; }
  bool ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray& bbox, const ASFixedPoint& point,
               XAColor& out) override;

  struct Point {
    double x, y;
  };
  using Grid = Point[4][4];
  // The point on the Coons surface of the grid's boundary at (u, v).
  static Point CoonsPoint(const Grid& p, double u, double v);
  // Subdivision search for the parameters of (x, y) in the patch.
  bool Search(const Grid& p, double u, double v, double size, int depth, double& uOut, double& vOut) const;
  void SetSearchPoint(double x, double y, double tolU, double tolV);
  static void Tolerances(const ASFixedMatrix& matrix, double& tolU, double& tolV);

 private:
  int32_t fTensor = 0;
  Grid fGrid{};
  std::vector<double> fCorner[4];  // c00, c03, c33, c30
  double fTolU = 0, fTolV = 0;
  double fX = 0, fY = 0;
};
