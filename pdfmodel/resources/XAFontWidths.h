// Width tables of fonts: the simple-font entries ("FirstChar", "LastChar",
// "Widths") and the CID-font entries ("DW", "W", "DW2", "W2" of the
// descendant). A table is read from a font dictionary, compared, hashed and
// written into the dictionary of another font; RefHolder shares it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/GInterface.h"
#include "platform/hostapi/Cos.h"

class XAFontWidths : public GInterface {
 public:
  virtual int Kind() const = 0;  // 1 simple, 2 CID
  virtual void WriteTo(CosObj fontDict) const = 0;
  virtual uint32_t Hash() const = 0;
};

// A simple font's codes run from 0 to 255; more widths than this are never
// read, whatever "LastChar" says.
inline constexpr int32_t kMaxSimpleWidths = 256;

class XASimpleFontWidths : public XAFontWidths {
 public:
  explicit XASimpleFontWidths(CosObj fontDict);
  int Kind() const override { return 1; }
  void WriteTo(CosObj fontDict) const override;
  uint32_t Hash() const override;
  bool operator==(const XASimpleFontWidths& other) const;

  int32_t firstChar = -1;
  int32_t lastChar = -1;
  std::vector<int32_t> widths;
};

// A group of "W": a range of CIDs with one width (kind 1) or a run of CIDs
// with a width each (kind 0).
class CIDWidthEntry {
 public:
  virtual ~CIDWidthEntry() = default;
  virtual int Kind() const = 0;
  int32_t first = 0;
};
class CIDWidthRange : public CIDWidthEntry {
 public:
  int Kind() const override { return 1; }
  int32_t last = 0, width = 0;
};
class CIDWidthList : public CIDWidthEntry {
 public:
  int Kind() const override { return 0; }
  std::vector<int32_t> widths;
};

// A group of "W2": a range of CIDs with one vertical metric (kind 1) or a run
// of CIDs with three numbers each (kind 0: advance, origin x, origin y).
class CIDVerticalEntry {
 public:
  virtual ~CIDVerticalEntry() = default;
  virtual int Kind() const = 0;
  int32_t first = 0;
};
class CIDVerticalRange : public CIDVerticalEntry {
 public:
  int Kind() const override { return 1; }
  int32_t last = 0, advance = 0, originX = 0, originY = 0;
};
class CIDVerticalList : public CIDVerticalEntry {
 public:
  int Kind() const override { return 0; }
  std::vector<int32_t> numbers;
};

class XACIDFontWidths : public XAFontWidths {
 public:
  explicit XACIDFontWidths(CosObj fontDict);
  int Kind() const override { return 2; }
  void WriteTo(CosObj fontDict) const override;
  uint32_t Hash() const override;
  bool operator==(const XACIDFontWidths& other) const;

  int32_t defaultWidth = 0;
  std::vector<std::unique_ptr<CIDWidthEntry>> horizontal;
  int32_t verticalOriginY = 880;
  int32_t verticalAdvance = -1000;
  std::vector<std::unique_ptr<CIDVerticalEntry>> vertical;
};

class RefHolder {
 public:
  RefHolder() = default;
  RefHolder(const RefHolder& other);
  RefHolder& operator=(const RefHolder& other);
  ~RefHolder();
  // Forgets the table without releasing it.
  void Clear() { fTable = nullptr; }
  void SetFromFontDict(CosObj fontDict, int kind);
  int Kind() const { return fTable == nullptr ? 0 : fTable->Kind(); }
  void WriteTo(CosObj fontDict) const;
  bool operator==(const RefHolder& other) const;
  uint32_t Hash() const { return fTable == nullptr ? 0 : fTable->Hash(); }
  const XAFontWidths* Table() const { return fTable; }

 private:
  void Release();
  XAFontWidths* fTable = nullptr;
};
