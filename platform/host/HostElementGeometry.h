// Geometry of editing-layer elements: bounding boxes, character quads and
// advances from the fonts' widths and the text state, and the hit tests of
// points and rectangles against painted areas (fill rules, stroke widths,
// text quads, image unit squares), clips respected. A text element's layout
// is made in one pass and kept until the text or a font changes, so that
// each query of a character or run answers at once.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/HostElements.h"

struct HostPoint {
  double x = 0, y = 0;
};

struct HostCharGeometry {
  ASInt32 run = 0;
  ASInt32 offset = 0;  // byte offset in the run's codes
  ASInt32 length = 1;
  HostPoint quad[4];   // bottom-left, bottom-right, top-right, top-left, in the element's space
  HostPoint advance;   // in text space (before the text matrix)
  HostPoint origin;    // where the character starts in its run's text space
};

// A text element's characters in order, and per run its first character,
// its character count, the quad of its characters and its advance.
struct HostTextLayout {
  struct Run {
    ASInt32 first = 0, count = 0;
    HostPoint quad[4];
    HostPoint advance;
  };
  std::vector<HostCharGeometry> chars;
  std::vector<Run> runs;
};
const HostTextLayout& HostTextLayoutOf(const HostPDEObj& text);
// How many layouts were made since the host started (each text element is
// laid out once until it changes).
size_t HostTextLayoutCount();

// The characters of a text element in order, with their quads in the space
// the element's matrix maps into.
const std::vector<HostCharGeometry>& HostTextCharacters(const HostPDEObj& text);

// The box (left, bottom, right, top) of what a Type 3 font's glyph paints, in
// glyph space: its procedure's painted elements, else the box d1 declares;
// false for a glyph that shows nothing. Measured once and kept with the font.
bool HostType3GlyphBox(PDEId font, unsigned code, double box[4]);

// The box of an element in the space its matrix maps into: left, bottom,
// right, top; false for an element without area (an empty path or text).
bool HostElementBox(const HostPDEObj& elem, double box[4]);

// Whether the element paints at the point / in the rectangle (left, bottom,
// right, top), its clip respected.
bool HostElementAtPoint(const HostPDEObj& elem, HostPoint p);
bool HostElementAtRect(const HostPDEObj& elem, const double rect[4]);
