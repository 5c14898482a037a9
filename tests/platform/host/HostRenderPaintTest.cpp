// Shadings, patterns, text, forms, transparency and optional content drawn
// by the host as poppler renders them.
#include <cmath>
#include <map>

#include "platform/host/HostFontPrograms.h"
#include "platform/host/HostRasterizer.h"
#include "platform/host/HostType1Font.h"
#include "tests/platform/host/HostRenderPageTest.h"

namespace {
// Mesh data: values of so many bits, most significant first.
class Bits {
 public:
  // Appends the low `bits` bits of v, highest first, so Put(2, 8) adds 00000010. The cast drops a
  // fraction, so v has to be a whole number that is not negative; Value rounds before it calls
  // here. For example Value(50, 0, 100, 16) is 0.5 * 65535 = 32767.5, rounded to 32768.
  Bits& Put(double v, int bits) {
    for (int i = bits - 1; i >= 0; --i) Bit((static_cast<uint64_t>(v) >> i) & 1);
    return *this;
  }
  // A coordinate or component through a Decode range, into `bits` bits.
  Bits& Value(double v, double lo, double hi, int bits) { return Put(std::lround((v - lo) / (hi - lo) * (std::ldexp(1.0, bits) - 1)), bits); }
  // Fills the last byte with zero bits and does nothing on a byte boundary. Mesh vertices and
  // patches start on whole bytes in a PDF stream, so a record whose widths do not add up to a
  // multiple of eight needs this before the next one.
  Bits& Align() {
    while (n_ % 8) Bit(0);
    return *this;
  }
  // Pads the last byte before copying the data out, so bits put after a call to Data start on a
  // fresh byte.
  std::string Data() {
    Align();
    return out_;
  }

 private:
  // A zero byte is added whenever n_ is a multiple of 8, so out_ holds just enough bytes for the
  // n_ bits written and out_.back() is the byte being filled. The tenth bit has n_ = 9: it goes
  // into the second byte at 0x80 >> 1 = 0x40. Zero bits need no write, as the byte began as zero.
  void Bit(uint64_t b) {
    if (n_ % 8 == 0) out_ += '\0';
    if (b) out_.back() = static_cast<char>(out_.back() | (0x80 >> (n_ % 8)));
    ++n_;
  }
  std::string out_;
  int n_ = 0;
};

// A vertex of a mesh with 16-bit coordinates over [0 100] and 8-bit RGB.
Bits& Vertex(Bits& b, double x, double y, double r, double g, double bl) {
  // Adds 56 bits, or 7 bytes, without an edge flag. Free-form triangles put their 8-bit flag
  // first, which makes 8 bytes a vertex; a lattice has no flags and calls this directly. The order
  // x, y, red, green, blue is the order of the pairs in /Decode.
  return b.Value(x, 0, 100, 16).Value(y, 0, 100, 16).Value(r, 0, 1, 8).Value(g, 0, 1, 8).Value(bl, 0, 1, 8);
}
// These ranges and widths describe what Vertex and the patch loops write, so a change to the bits
// on either side has to be made on both. Flags are written as whole bytes with Put(flag, 8). The
// lattice spells out its own entries, since it has no /BitsPerFlag.
const char kMeshDecode[] = "/Decode [0 100 0 100 0 1 0 1 0 1] /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8";

// The face tables of an sfnt font file, and what the fixtures need of
// them: the glyph of a character and its advance in thousandths.
struct Sfnt {
  // The whole file, since the offsets in the table directory count from its start.
  std::string bytes;
  std::string Table(const char* tag) const {
    // Reads n bytes as one big-endian number, the byte order of sfnt files whatever the machine's
    // own. Going through unsigned char keeps bytes above 0x7F from being sign-extended.
    auto u = [&](size_t at, int n) {
      unsigned v = 0;
      for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
      return v;
    };
    // The number of tables is the two bytes at 4, and the directory starts at byte 12 with 16
    // bytes a table: the tag, a checksum, the offset at +8 and the length at +12. For i = 2 the
    // record is at 44, so the offset is read at 52 and the length at 56.
    for (unsigned i = 0, n = u(4, 2); i < n; ++i)
      if (bytes.compare(12 + 16 * i, 4, tag) == 0) return bytes.substr(u(12 + 16 * i + 8, 4), u(12 + 16 * i + 12, 4));
    // A tag that is not in the directory gives an empty string.
    return {};
  }
  // Looks the character up in the cmap subtable of platform 3, encoding 1, which is Windows
  // Unicode. The result of the call is not looked at: g begins as 0, the glyph for missing
  // characters, and that is returned if the lookup leaves it alone.
  unsigned Glyph(char32_t c) const {
    unsigned g = 0;
    HostSfntCmapGlyph(Table("cmap"), 3, 1, c, g);
    return g;
  }
  // Divides the advance in font units by the units per em (head, byte 18) to get the thousandths
  // that PDF width arrays use. With 2048 units an em, an advance of 1229 becomes 600.1 and is
  // rounded to 600.
  int Advance(unsigned glyph) const {
    std::string head = Table("head"), hhea = Table("hhea"), hmtx = Table("hmtx");
    auto u = [](const std::string& s, size_t at) { return static_cast<unsigned char>(s[at]) << 8 | static_cast<unsigned char>(s[at + 1]); };
    unsigned upem = u(head, 18), metrics = u(hhea, 34);
    // An hmtx record is four bytes, the advance and then the left side bearing. Glyphs past the
    // count in hhea share the last record's advance, hence the limit: with 3 records, glyph 7
    // reads record 2 at byte 8.
    unsigned adv = u(hmtx, 4 * std::min(glyph, metrics - 1));
    return static_cast<int>(std::lround(adv * 1000.0 / upem));
  }
};

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class HostRenderPaintTest : public HostRenderPageTest {};

// Builds the data of the mesh types first, then a table of pages that covers shading types 1 to 7.
// The mesh bytes become stream @0 of their page, and the resources name that stream as the shading
// /Sh.
TEST_F(HostRenderPaintTest, ShadingsOfEveryType) {
  // With /N 1 the colour runs in a straight line from C0 to C1: at 0.5 it is 0.5, 0.25, 0.5. The
  // axial, radial and parametric pages share it.
  const std::string rgbRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0.2 0] /C1 [0 0.3 1] /N 1 >>";
  // The axis goes from (30, 20) to (70, 60) on a page of 100 points, so there is page left beyond
  // both ends and each choice of /Extend gives a different picture.
  auto axial = [&](const char* extend) {
    return "<< /Shading << /Sh << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [30 20 70 60] /Function " + rgbRamp +
           " /Extend " + extend + " >> >> >>";
  };
  // Flag 0 begins a new triangle, which takes three vertices; the second and third still carry a
  // flag of their own in the data.
  Bits triangles;
  Vertex(triangles.Put(0, 8), 10, 10, 1, 0, 0).Align();
  Vertex(triangles.Put(0, 8), 50, 90, 0, 1, 0).Align();
  Vertex(triangles.Put(0, 8), 90, 10, 0, 0, 1).Align();
  Vertex(triangles.Put(1, 8), 95, 80, 1, 1, 0).Align();  // with the last edge
  // The triangle before this one is (50, 90), (90, 10), (95, 80). Flag 2 keeps its first and last
  // vertices, so the new triangle is (50, 90), (95, 80), (60, 99). Flag 1 on the vertex above kept
  // the last two of the first triangle.
  Vertex(triangles.Put(2, 8), 60, 99, 0, 1, 1).Align();  // with the first vertex and the last
  // Nine vertices row by row, matching /VerticesPerRow 3. The middle row is pushed 8 points to the
  // right so that the cells are not rectangles: the centre vertex is at (58, 50) with colour 0.5,
  // 0.5, 0.
  Bits lattice;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) Vertex(lattice, 10 + 40 * col + (row == 1 ? 8 : 0), 10 + 40 * row, col / 2.0, row / 2.0, (col + row) % 2);
  // A Coons patch and a second one sharing its right side (flag 1).
  Bits coons;
  // The twelve control points go round the patch's edge. The corners are the first, fourth,
  // seventh and tenth: (10, 10), (10, 70), (50, 70) and (50, 10). The four colours belong to them
  // in that order: red, green, blue, yellow.
  const double first[12][2] = {{10, 10}, {10, 30}, {20, 50}, {10, 70}, {20, 75}, {35, 60}, {50, 70}, {55, 50}, {40, 30}, {50, 10}, {35, 20}, {20, 0}};
  coons.Put(0, 8);
  for (const auto& p : first) coons.Value(p[0], 0, 100, 16).Value(p[1], 0, 100, 16);
  const double firstColors[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  for (const auto& c : firstColors) coons.Value(c[0], 0, 1, 8).Value(c[1], 0, 1, 8).Value(c[2], 0, 1, 8);
  // Flag 2 takes points 7 to 10 of the patch before as the new patch's points 1 to 4. These run
  // from (50, 70) to (50, 10), the right side, and bring the corner colours blue and yellow along.
  // That is why just eight points and two colours follow.
  coons.Align().Put(2, 8);
  // Points 5 to 12 of the second patch. Its new corners are (95, 10), coloured cyan, and (90, 75),
  // coloured magenta; the last two points lead the edge back to the shared corner (50, 70).
  const double second[8][2] = {{70, 20}, {80, 30}, {95, 10}, {95, 40}, {98, 70}, {90, 75}, {75, 60}, {50, 70}};
  for (const auto& p : second) coons.Value(p[0], 0, 100, 16).Value(p[1], 0, 100, 16);
  const double secondColors[2][3] = {{0, 1, 1}, {1, 0, 1}};
  for (const auto& c : secondColors) coons.Value(c[0], 0, 1, 8).Value(c[1], 0, 1, 8).Value(c[2], 0, 1, 8);
  // A tensor-product patch with its inner points pulled apart.
  Bits tensor;
  const double edge[12][2] = {{10, 10}, {10, 40}, {10, 60}, {10, 90}, {40, 95}, {60, 85}, {90, 90}, {95, 60}, {85, 40}, {90, 10}, {60, 5}, {40, 15}};
  // The inner points follow the twelve of the edge and go round in the same order as the corners,
  // so (20, 20) belongs to the corner (10, 10) and (70, 20) to (90, 10). In another order the
  // surface would fold over itself.
  const double inner[4][2] = {{20, 20}, {30, 80}, {80, 80}, {70, 20}};
  // A patch with flag 0 shares nothing, so all sixteen points and four colours are written: 1 + 64
  // + 12 = 77 bytes.
  tensor.Put(0, 8);
  for (const auto& p : edge) tensor.Value(p[0], 0, 100, 16).Value(p[1], 0, 100, 16);
  for (const auto& p : inner) tensor.Value(p[0], 0, 100, 16).Value(p[1], 0, 100, 16);
  const double tensorColors[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (const auto& c : tensorColors) tensor.Value(c[0], 0, 1, 8).Value(c[1], 0, 1, 8).Value(c[2], 0, 1, 8);
  // Triangles whose vertices carry a parameter of a function.
  Bits param;
  // The third number is the function's parameter, written as one 16-bit value in place of three
  // colour components. A vertex is therefore 7 bytes with its flag, and the page's /Decode has
  // three pairs and /BitsPerComponent 16.
  const double paramVertices[3][3] = {{10, 10, 0}, {90, 20, 0.5}, {40, 90, 1}};
  for (const auto& v : paramVertices)
    param.Put(0, 8).Value(v[0], 0, 100, 16).Value(v[1], 0, 100, 16).Value(v[2], 0, 1, 16).Align();

  // Two of the functions, worked through. Stitching: at x = 70 the parameter is 0.7, past the
  // bound 0.4, so the second function gets (0.7 - 0.4) / 0.6 = 0.5; squared by /N 2 that is 0.25,
  // giving CMYK 0, 0.75, 0.75, 0.25. Function-based: the PostScript program turns x, y into x * y,
  // 1 - x, y, so 0.5, 0.25 gives 0.125, 0.5, 0.25.
  const HostTestPage pages[] = {
      {"an axial shading extended at both ends", "/Sh sh", axial("[true true]")},
      {"an axial shading not extended", "/Sh sh", axial("[false false]")},
      {"an axial shading extended at its start only", "/Sh sh", axial("[true false]")},
      {"an axial shading in CMYK through a stitching function, in a clip",
       "q 10 10 m 90 30 l 50 90 l h W n /Sh sh Q",
       "<< /Shading << /Sh << /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 100 0] /Extend [true true] /Function "
       "<< /FunctionType 3 /Domain [0 1] /Bounds [0.4] /Encode [0 1 0 1] /Functions [<< /FunctionType 2 /Domain [0 1] "
       "/C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [0 1 1 0] /C1 [0 0 0 1] /N 2 >>] >> >> >> >>"},
      {"a radial shading of a circle in a circle, extended",
       "/Sh sh",
       "<< /Shading << /Sh << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [45 55 5 50 50 40] /Function " + rgbRamp +
           " /Extend [true true] >> >> >>"},
      {"a radial shading of two circles apart",
       "/Sh sh",
       "<< /Shading << /Sh << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [25 25 8 70 70 25] /Function " + rgbRamp +
           " /Extend [false false] >> >> >>"},
      {"a function-based shading",
       "/Sh sh",
       "<< /Shading << /Sh << /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] /Matrix [80 0 0 80 10 10] /Function @0 >> >> >>",
       {{"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>", "{ 2 copy mul 3 1 roll exch 1 exch sub exch }"}}},
      {"free-form triangles", "/Sh sh", "<< /Shading << /Sh @0 >> >>",
       {{std::string("<< /ShadingType 4 /ColorSpace /DeviceRGB ") + kMeshDecode + " >>", triangles.Data()}}},
      {"a lattice of triangles", "/Sh sh", "<< /Shading << /Sh @0 >> >>",
       {{"<< /ShadingType 5 /ColorSpace /DeviceRGB /VerticesPerRow 3 /Decode [0 100 0 100 0 1 0 1 0 1] "
         "/BitsPerCoordinate 16 /BitsPerComponent 8 >>", lattice.Data()}}},
      {"Coons patches sharing a side", "/Sh sh", "<< /Shading << /Sh @0 >> >>",
       {{std::string("<< /ShadingType 6 /ColorSpace /DeviceRGB ") + kMeshDecode + " >>", coons.Data()}}},
      {"a tensor-product patch", "/Sh sh", "<< /Shading << /Sh @0 >> >>",
       {{std::string("<< /ShadingType 7 /ColorSpace /DeviceRGB ") + kMeshDecode + " >>", tensor.Data()}}},
      {"triangles of a parametric function", "/Sh sh", "<< /Shading << /Sh @0 >> >>",
       {{"<< /ShadingType 4 /ColorSpace /DeviceRGB /Decode [0 100 0 100 0 1] /BitsPerCoordinate 16 /BitsPerComponent 16 "
         "/BitsPerFlag 8 /Function " + rgbRamp + " >>", param.Data()}}},
      {"a shading pattern with a background and a box fills a path",
       "/Pattern cs /P scn 5 5 90 90 re f",
       "<< /Pattern << /P << /PatternType 2 /Matrix [1 0 0 1 10 0] /Shading << /ShadingType 2 /ColorSpace /DeviceRGB "
       "/Coords [20 0 60 0] /Function " + rgbRamp + " /BBox [0 10 70 80] /Background [0.9 0.9 0.2] >> >> >> >>"},
  };
  // A failed ASSERT in ExpectLikePoppler leaves that call alone, so the pages after it are still
  // compared, and its trace names the page that failed.
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

TEST_F(HostRenderPaintTest, TilingPatterns) {
  // Red in the lower left quarter and blue in the upper right. The other two quarters stay
  // unpainted and let the page show through, so a cell that is shifted or mirrored looks
  // different.
  const std::string cell = "1 0 0 rg 0 0 5 5 re f 0 0 1 rg 5 5 5 5 re f";
  // `extra` carries the box, the steps and any matrix. Paint type 2 is for a cell whose content
  // sets no colour: the colour then comes from the operands of scn, through the /PC colour space
  // of its page.
  auto tiling = [&](const std::string& extra, int paintType = 1) {
    return "<< /Type /Pattern /PatternType 1 /PaintType " + std::to_string(paintType) + " /TilingType 1 " + extra +
           " /Resources << >> >>";
  };
  // A pattern's matrix starts from the space of the content that holds it, not from the current
  // matrix. In the form's page the scale of 2 and the shift of 5 do apply: the 10-unit cell is 20
  // points wide and the fill covers 9 to 81 points. In the stencil's page the cm that stretches
  // the mask to 80 points leaves the cells at 10. Cells /A leave gaps of 5 and 3 points between
  // them, while /B, 16 wide at steps of 10, overlap by 6.
  const HostTestPage pages[] = {
      // Areas whose edges do not meet the cells' edges: poppler's cells lie
      // a pixel away from the host's.
      {"a coloured tiling pattern", "/Pattern cs /P scn 3 3 94 94 re f", "<< /Pattern << /P @0 >> >>",
       {{tiling("/BBox [0 0 10 10] /XStep 10 /YStep 10"), cell}}},
      {"a tiling pattern under a turned and scaled matrix", "/Pattern cs /P scn 5 5 m 95 20 l 50 95 l h f",
       "<< /Pattern << /P @0 >> >>", {{tiling("/BBox [0 0 10 10] /XStep 10 /YStep 10 /Matrix [1.5 0.8 -0.8 1.5 3 7]"), cell}}},
      {"an uncoloured tiling pattern in two colours",
       "/PC cs 1 0 0 /P scn 5 5 40 90 re f /PC cs 0 0.5 1 /P scn 55 5 40 90 re f",
       "<< /ColorSpace << /PC [/Pattern /DeviceRGB] >> /Pattern << /P @0 >> >>",
       {{tiling("/BBox [0 0 8 8] /XStep 8 /YStep 8", 2), "0 0 m 8 4 l 0 8 l f 6 6 2 2 re f"}}},
      {"pattern cells smaller and larger than their steps",
       "/Pattern cs /A scn 5 5 40 90 re f /B scn 55 5 40 90 re f", "<< /Pattern << /A @0 /B @1 >> >>",
       {{tiling("/BBox [0 0 4 4] /XStep 9 /YStep 7"), "0 1 0 rg 0 0 4 4 re f"},
        {tiling("/BBox [-3 -3 13 13] /XStep 10 /YStep 10"), "0 0 1 RG 1.5 w -2 -2 m 12 12 l S"}}},
      {"a form's pattern follows the form's matrix", "1 0 0 1 5 5 cm /Fm Do",
       "<< /XObject << /Fm @1 >> >>",
       {{tiling("/BBox [0 0 10 10] /XStep 10 /YStep 10"), cell},
        {"<< /Type /XObject /Subtype /Form /BBox [0 0 40 40] /Matrix [2 0 0 2 0 0] /Resources << /Pattern << /P @0 >> >> >>",
         "/Pattern cs /P scn 2 2 36 36 re f"}}},
      {"a stencil mask painted with a pattern",
       "/Pattern cs /P scn q 80 0 0 80 13 13 cm BI /W 4 /H 4 /IM true ID \x0f\x0f\xf0\xf0 EI Q",
       "<< /Pattern << /P @0 >> >>", {{tiling("/BBox [0 0 10 10] /XStep 10 /YStep 10"), "1 1 0 rg 0 0 10 10 re f " + cell}}},
  };
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

// Covers fonts with no program in the document, both standard and under other names, and embedded
// TrueType and Type 1 programs. The embedded ones are read from fonts installed on the machine,
// and their widths are computed from the same files, so text spacing agrees with the program.
TEST_F(HostRenderPaintTest, TextInItsFonts) {
  auto standard = [](const char* name, const char* extra = "") {
    return std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + name + " " + extra + " >>";
  };
  // A number in /Differences sets the code of the name after it, and further names take the codes
  // that follow. In /HD, A is therefore eacute, B is germandbls and d is Euro, while /HW shows the
  // plain letters from the same font and base encoding.
  const std::string std14 =
      "<< /Font << /TR " + standard("Times-Roman", "/Encoding /WinAnsiEncoding") + " /HB " + standard("Helvetica-Bold") +
      " /CO " + standard("Courier-Oblique") + " /TB " + standard("Times-BoldItalic") + " /SY " + standard("Symbol") +
      " /ZD " + standard("ZapfDingbats") + " /HW " + standard("Helvetica", "/Encoding /WinAnsiEncoding") + " /HD " +
      standard("Helvetica", "/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /eacute /germandbls 100 /Euro] >>") +
      " >> >>";
  // DejaVu Sans embedded: as a simple font through WinAnsi, and as a CID
  // font whose codes are its glyph ids.
  Sfnt dejavu{FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")};
  std::string widths;
  // One width for each code from 32 to 126, 95 in all, which has to match the /FirstChar and
  // /LastChar of the page using them. In this range a WinAnsi code equals its Unicode value, so
  // the code can be looked up as a character.
  for (int c = 32; c <= 126; ++c) widths += std::to_string(dejavu.Advance(dejavu.Glyph(static_cast<char32_t>(c)))) + " ";
  // `gids` is the text as two-byte codes and `w` the matching /W entries, one glyph at a time.
  // Under the Identity encodings and /CIDToGIDMap /Identity, a code is the glyph id itself. Glyph
  // 44 with advance 600 would add the bytes 00 2c and the entry 44 [600].
  std::string gids, w;
  for (char32_t c : std::u32string(U"Glyph ids \u00e9\u03a9")) {
    unsigned g = dejavu.Glyph(c);
    gids += static_cast<char>(g >> 8), gids += static_cast<char>(g & 0xFF);
    w += std::to_string(g) + " [" + std::to_string(dejavu.Advance(g)) + "] ";
  }
  // As a hexadecimal string the codes can go into the content stream whatever bytes they hold; in
  // a literal string a parenthesis or backslash would need escaping. The loop variable is
  // unsigned, so c >> 4 stays within 0 to 15.
  std::string gidHex;
  for (unsigned char c : gids) gidHex += "0123456789abcdef"[c >> 4], gidHex += "0123456789abcdef"[c & 15];
  // Shared by the simple font and the CID font. The @0 is replaced when Write substitutes the
  // page's resources, so each page using it has to give the font file as its first stream.
  const std::string descriptor = "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
                                 "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 @0 >>";
  // The encoding decides the writing direction: Identity-H goes across, Identity-V down. There is
  // no /W2 or /DW2, so downward text uses the default vertical metrics and moves down one em a
  // glyph.
  auto cidFont = [&](const char* encoding) {
    return std::string("<< /Font << /F << /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /") + encoding +
           " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo << /Registry "
           "(Adobe) /Ordering (Identity) /Supplement 0 >> /CIDToGIDMap /Identity /W [" + w + "] /FontDescriptor " +
           descriptor + " >>] >> >> >>";
  };
  // A URW Type 1 program embedded, its codes renamed.
  const std::string t1 = FileBytes("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1");
  // The same file is used twice: `embedded` provides the bytes and the three section lengths that
  // the font stream's dictionary has to state, and `program` is parsed to measure the glyphs.
  HostType1Font::Embedded embedded = HostType1Font::ForDocument(t1);
  auto program = HostType1Font::Parse(t1);
  // The program is dereferenced below, so the test has to stop here if parsing failed.
  ASSERT_NE(program, nullptr);
  std::string t1Widths;
  // In the order of codes 97 to 103, so "abcdefg" shows Hello, an ampersand and Aring. The list
  // has to agree with the page's /Differences, since the widths built from it are matched to codes
  // by position; l is there twice because two codes show it.
  const char* names[] = {"H", "e", "l", "l", "o", "ampersand", "Aring"};
  for (const char* n : names) {
    HostGlyphPath path;
    double width = 0;
    // The outline is thrown away; the call is made for the width, which goes into /Widths
    // unscaled.
    program->Glyph(n, path, &width);
    t1Widths += std::to_string(std::lround(width)) + " ";
  }
  // Numbers after the streams are the page's width and height, for text that needs more than 100
  // points. In the render modes page the moves put "Clip" at (5, 13). Mode 7 adds its letters to
  // the clip when ET is reached, so the green rectangle painted afterwards, up to y = 30, shows
  // inside those letters alone.
  const HostTestPage pages[] = {
      {"the standard fonts",
       "BT /TR 14 Tf 5 80 Td (Times \xe9t\xe9 \x80 \x95) Tj /HB 14 Tf 0 -18 Td (Helvetica Bold) Tj /CO 12 Tf 0 -18 Td "
       "(Courier Oblique) Tj /TB 14 Tf 0 -18 Td (Bold Italic) Tj /HD 14 Tf 0 -18 Td (ABd differs) Tj ET",
       std14},
      // The same font and base encoding with and without differences: the
      // widths each shows are its own, whichever was read first.
      {"one font with and without differences",
       "BT /HW 14 Tf 5 80 Td (AABBdd) Tj /HD 14 Tf 0 -18 Td (AABBdd) Tj /HW 14 Tf 0 -18 Td (AABBdd) Tj ET", std14},
      {"Symbol and ZapfDingbats", "BT /SY 20 Tf 5 60 Td (abgdp\xa5) Tj /ZD 20 Tf 0 -40 Td (3456nH) Tj ET", std14},
      {"text render modes",
       "BT /HB 22 Tf 1 0 0 rg 0 0 1 RG 1 w 5 75 Td (Fill) Tj 1 Tr 55 0 Td (Line) Tj 2 Tr -55 -30 Td (Both) Tj "
       "3 Tr 55 0 Td (Hidden) Tj 7 Tr -55 -32 Td (Clip) Tj ET 0 0.6 0 rg 0 0 100 30 re f",
       std14},
      {"spacing, scaling, rise and matrices",
       "BT /TR 12 Tf 2 Tc 5 Tw 5 85 Td (word space) Tj 0 Tc 0 Tw 150 Tz 0 -15 Td (wide) Tj 100 Tz 4 Ts (up) Tj -3 Ts (down) Tj "
       "0 Ts 0.866 0.5 -0.5 0.866 20 20 Tm (turned text) Tj 1 0 0.4 1 50 10 Tm (skewed) Tj ET",
       std14},
      {"unembedded fonts under other names stand in",
       "BT /A 16 Tf 5 70 Td (Arial stands in) Tj /T 16 Tf 0 -30 Td (Times New Bold) Tj ET",
       "<< /Font << /A << /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding >> /T << /Type /Font "
       "/Subtype /TrueType /BaseFont /TimesNewRoman,Bold /Encoding /WinAnsiEncoding >> >> >>",
       {}, 150},
      {"an embedded TrueType font",
       "BT /F 14 Tf 5 60 Td (DejaVu Sans, embedded {}) Tj ET",
       "<< /Font << /F << /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126 /Widths [" + widths +
           "] /Encoding /WinAnsiEncoding /FontDescriptor " + descriptor + " >> >> >>",
       {{"<< >>", dejavu.bytes}}, 220},
      {"an embedded TrueType font as a CID font",
       "BT /F 16 Tf 5 60 Td <" + gidHex + "> Tj ET",
       cidFont("Identity-H"),
       {{"<< >>", dejavu.bytes}}, 150},
      {"an embedded TrueType font as a CID font written downwards",
       "BT /F 14 Tf 60 140 Td <" + gidHex + "> Tj ET",
       cidFont("Identity-V"),
       {{"<< >>", dejavu.bytes}}, 150, 150},
      {"an embedded Type 1 font with its codes renamed",
       "BT /F 20 Tf 5 50 Td (abcdefg) Tj ET",
       "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /NimbusRoman-Regular /FirstChar 97 /LastChar 103 /Widths [" +
           t1Widths + "] /Encoding << /Differences [97 /H /e /l /l /o /ampersand /Aring] >> /FontDescriptor << /Type "
           "/FontDescriptor /FontName /NimbusRoman-Regular /Flags 34 /FontBBox [-168 -281 1031 924] /ItalicAngle 0 /Ascent 683 "
           "/Descent -217 /CapHeight 662 /StemV 85 /FontFile @0 >> >> >> >>",
       {{"<< /Length1 " + std::to_string(embedded.length1) + " /Length2 " + std::to_string(embedded.length2) + " /Length3 " +
             std::to_string(embedded.length3) + " >>",
         embedded.bytes}}},
  };
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

TEST_F(HostRenderPaintTest, Type3TextThroughItsGlyphProcedures) {
  // Glyphs: a triangle, a square and a stroked line that declare their box
  // (shapes in the text's colour), a glyph in colours of its own, and one
  // that sets no colour and strokes in the text's stroke colour and width.
  auto font = [](const char* matrix) {
    // Codes 97 to 101 select tri, sq, own, bare and line, and the @ numbers follow the order of
    // `procs`, so the two have to change together. With a matrix of 0.01, a width of 110 at size
    // 20 moves the pen 22 points.
    return std::string("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 100 100] /FontMatrix ") + matrix +
           " /CharProcs << /tri @0 /sq @1 /own @2 /bare @3 /line @4 >> /Encoding << /Type /Encoding /Differences [97 /tri "
           "/sq /own /bare /line] >> /FirstChar 97 /LastChar 101 /Widths [110 110 110 110 110] /Resources << >> >>";
  };
  // Procedures that start with d1 give a box and take their colour from the text; those that start
  // with d0 may set colours themselves, as the third does.
  const std::vector<std::pair<std::string, std::string>> procs = {
      {"<< >>", "100 0 0 0 100 100 d1 10 10 m 90 10 l 50 90 l f"},
      {"<< >>", "100 0 0 0 100 100 d1 20 20 60 60 re f"},
      {"<< >>", "100 0 d0 1 0 0 rg 10 10 80 80 re f 0 0 1 RG 10 w 10 10 m 90 90 l S"},
      {"<< >>", "100 0 d0 20 20 m 80 80 l 20 80 l h S"},
      {"<< >>", "100 0 0 0 100 100 d1 15 w 10 50 m 90 50 l S"}};
  const std::string plain = "<< /Font << /T " + font("[0.01 0 0 0.01 0 0]") + " >> >>";
  // In the alpha page the first row is opaque on white. The second lies at y = 20 on the blue
  // half, where red at 0.5 over blue gives 0.5, 0, 0.5. Both /ca and /CA are set because some
  // glyphs fill and others stroke.
  const HostTestPage pages[] = {
      {"Type 3 glyphs in the text's colour and in their own",
       "BT /T 20 Tf 0 0.5 0 rg 0.6 0 0.6 RG 3 w 5 70 Td (abcde) Tj 0 0 1 rg 0 -30 Td (edcba) Tj ET", plain, procs},
      {"Type 3 glyphs through a turned and skewed font matrix",
       "BT /T 24 Tf 0.8 0.2 0 rg 10 55 Td (abcd) Tj ET",
       "<< /Font << /T " + font("[0.008 0.004 0.003 0.009 0 0]") + " >> >>", procs},
      {"Type 3 glyphs under constant alpha",
       "0 0 1 rg 0 0 100 50 re f BT /T 20 Tf 1 0 0 rg 5 60 Td (ab) Tj /A gs 0 -40 Td (abcd) Tj ET",
       "<< /Font << /T " + font("[0.01 0 0 0.01 0 0]") + " >> /ExtGState << /A << /ca 0.5 /CA 0.5 >> >> >>", procs},
  };
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

TEST_F(HostRenderPaintTest, FormsAndTransparency) {
  // Left open on purpose: each use adds its own entries and the closing brackets.
  const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] ";
  std::string blends, names;
  // Hue is left to HostRasterizerTest: poppler 22 gives it a colour of its
  // own.
  const char* modes[] = {"Normal", "Multiply", "Screen", "Overlay", "Darken", "Lighten", "ColorDodge", "ColorBurn",
                         "HardLight", "SoftLight", "Difference", "Exclusion", "Saturation", "Color", "Luminosity"};
  // The bound is the number of entries in `modes`. Squares of 20 points stand four to a row, 23
  // points apart: i = 6 lands at (51, 28). The page's backdrop changes at y = 50, so modes 0 to 7
  // blend with orange and 8 to 14 with dark blue.
  for (int i = 0; i < 15; ++i) {
    names += std::string("/B") + std::to_string(i) + " << /BM /" + modes[i] + " >> ";
    blends += "/B" + std::to_string(i) + " gs 0.2 0.8 0.4 rg " + std::to_string(5 + 23 * (i % 4)) + " " +
              std::to_string(5 + 23 * (i / 4)) + " 20 20 re f ";
  }
  // /G is a group, so alpha 0.5 applies once and its overlapping squares look like one shape. /B
  // is a plain form: each fill is blended by itself, and the overlap from 55 to 70 ends up 0.75
  // covered. In the soft mask page, /BC [0.3] lets 30 percent of the red through where the
  // luminosity group paints nothing, and the transfer function squares the alpha mask, so 0.7
  // becomes 0.49.
  const HostTestPage pages[] = {
      {"forms take the colour, width and dash of their Do",
       "1 0 0 rg 0 0 1 RG 4 w [6 3] 0 d /Fm Do 0 1 0 rg q 1 0 0 1 50 0 cm /Fm Do Q",
       "<< /XObject << /Fm @0 >> >>",
       {{form + ">>", "10 10 30 30 re f 10 50 m 40 90 l S 0.5 g 10 45 10 5 re f"}}},
      {"nested forms with matrices and boxes",
       "0 0 1 rg /Outer Do", "<< /XObject << /Outer @1 >> >>",
       {{"<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [1 0 0 1 2 2] >>", "0 0 20 20 re f"},
        {"<< /Type /XObject /Subtype /Form /BBox [0 0 40 40] /Matrix [2 0.5 -0.5 2 30 5] /Resources << /XObject << /In @0 >> >> >>",
         "1 0 0 rg 0 0 40 40 re f /In Do 0 g 1 0 0 1 20 10 cm /In Do"}}},
      {"constant alpha of fills and strokes",
       "1 0 0 rg 0 0 100 50 re f /A gs 0 0 1 rg 0 1 0 RG 6 w 20 20 60 60 re B",
       "<< /ExtGState << /A << /ca 0.5 /CA 0.25 >> >> >>"},
      {"a transparency group is composited whole",
       "1 1 0 rg 0 0 100 40 re f /A gs /G Do /B Do",
       "<< /ExtGState << /A << /ca 0.5 >> >> /XObject << /G @0 /B @1 >> >>",
       {{form + "/Group << /S /Transparency >> >>", "0 0 1 rg 10 10 40 40 re f 30 30 40 40 re f"},
        {form + "/Matrix [1 0 0 1 40 40] >>", "1 0 0 rg 0 0 30 30 re f 15 15 30 30 re f"}}},
      {"blend modes", "1 0.5 0 rg 0 0 100 50 re f 0 0 0.6 rg 0 50 100 50 re f " + blends,
       "<< /ExtGState << " + names + ">> >>"},
      {"soft masks of luminosity over a backdrop and of alpha through a transfer function",
       "0 0 1 rg 0 0 100 100 re f q /L gs 1 0 0 rg 5 5 90 40 re f Q q /A gs 0 1 0 rg 5 55 90 40 re f Q",
       "<< /ExtGState << /L << /SMask << /S /Luminosity /G @0 /BC [0.3] >> >> /A << /SMask << /S /Alpha /G @1 /TR << "
       "/FunctionType 2 /Domain [0 1] /N 2 >> >> >> >> >>",
       {{form + "/Group << /S /Transparency /CS /DeviceGray >> /Resources << /Shading << /S << /ShadingType 2 /ColorSpace "
                "/DeviceGray /Coords [20 0 80 0] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >> >> >> >>",
         "q 10 10 60 30 re W n /S sh Q"},
        {form + "/Group << /S /Transparency >> /Resources << /ExtGState << /H << /ca 0.7 >> >> >> >>",
         "/H gs 0 g 10 60 30 30 re f 0.5 g 50 60 40 30 re f"}}},
      {"a dash of thirteen lengths, taken by a form at its Do",
       "0 0 1 RG 3 w [2 1 3 1 4 1 5 1 6 1 7 1 9] 0 d 5 90 m 95 90 l S /Fm Do",
       "<< /XObject << /Fm @0 >> >>",
       {{form + ">>", "5 70 m 95 70 l S 1 0 0 RG 5 50 m 95 50 l 95 10 l S"}}},
      {"a soft mask lies where its ExtGState was set, not under the matrix of what it masks",
       "0 1 0 rg 0 0 100 100 re f q /L gs 80 0 0 80 10 10 cm /Im Do Q",
       "<< /ExtGState << /L << /SMask << /S /Luminosity /G @1 >> >> >> /XObject << /Im @0 >> >>",
       {{"<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>",
         Bytes({255, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0})},
        {form + "/Group << /S /Transparency /CS /DeviceGray >> /Resources << /Shading << /S << /ShadingType 2 /ColorSpace "
                "/DeviceGray /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >> >> >> >>",
         "/S sh"}}},
      {"each text run under its own ExtGState's soft mask and alpha",
       "1 1 0 rg 0 0 100 100 re f BT /F 36 Tf 0 0 1 rg 5 55 Td (AB) Tj /L gs (CD) Tj /A gs 0 -45 Td (EFG) Tj ET",
       "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >> >> /ExtGState << /L << /SMask << /S "
       "/Luminosity /G @0 >> >> /A << /SMask /None /ca 0.4 >> >> >>",
       {{form + "/Group << /S /Transparency /CS /DeviceGray >> /Resources << /Shading << /S << /ShadingType 2 /ColorSpace "
                "/DeviceGray /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> >> >> >> >>",
         "/S sh"}}},
      {"an image and a shading under constant alpha",
       "0 1 0 rg 0 0 100 100 re f /A gs q 60 0 0 60 5 5 cm /Im Do Q q 40 40 50 50 re W n /Sh sh Q",
       "<< /ExtGState << /A << /ca 0.4 /BM /Multiply >> >> /XObject << /Im @0 >> /Shading << /Sh << /ShadingType 2 "
       "/ColorSpace /DeviceGray /Coords [40 0 90 0] /Function << /FunctionType 2 /Domain [0 1] /N 1 >> >> >> >>",
       {{"<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>",
         Bytes({255, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0})}}},
  };
  for (const HostTestPage& p : pages) ExpectLikePoppler(p);
}

TEST_F(HostRenderPaintTest, OptionalContent) {
  // &0 is off, &1 on, in the document's default configuration.
  const std::vector<std::string> groups = {"<< /Type /OCG /Name (Off) >>", "<< /Type /OCG /Name (On) >>"};
  // Groups not listed under /OFF are on by default, so &1 needs no entry of its own.
  const std::string catalog = "<< /OCProperties << /OCGs [&0 &1] /D << /OFF [&0] >> >> >>";
  // With &0 off and &1 on, /AnyOff is visible because one of its groups is off, /AllOn is hidden
  // for the same reason, and /Expr is visible because both "&1" and "not &0" hold.
  const std::string props = "<< /Properties << /Off &0 /On &1 /AnyOff << /Type /OCMD /OCGs [&0 &1] /P /AnyOff >> "
                            "/AllOn << /Type /OCMD /OCGs [&0 &1] /P /AllOn >> /Expr << /Type /OCMD /VE [/And &1 [/Not &0]] >> >> "
                            "/XObject << /Hidden @0 /Shown @1 >> >>";
  // What should appear is green at the lower right, blue at the upper left, cyan at the upper
  // right and the small grey square in the middle. The red and magenta areas and the black form
  // have to stay unpainted.
  HostTestPage page{"marked content and forms of groups that are off are not drawn",
                    "/OC /Off BDC 1 0 0 rg 0 0 50 50 re f EMC /OC /On BDC 0 1 0 rg 50 0 50 50 re f EMC "
                    "/OC /AnyOff BDC 0 0 1 rg 0 50 30 50 re f EMC /OC /AllOn BDC 1 0 1 rg 30 50 30 50 re f EMC "
                    "/OC /Expr BDC 0 1 1 rg 60 50 40 50 re f EMC /Hidden Do /Shown Do",
                    props,
                    {{"<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /OC &0 >>", "0 g 10 10 80 80 re f"},
                     {"<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /OC &1 >>", "0.5 g 45 45 10 10 re f"}}};
  // Set by name because these fields come after the size and the blank flag in HostTestPage. Write
  // makes the objects before the streams, resources and catalog, so &0 and &1 can be used in all
  // three.
  page.objects = groups;
  page.catalog = catalog;
  ExpectLikePoppler(page);
  // Nothing but hidden content: both draw nothing.
  HostTestPage hidden{"only hidden content", "/OC /Off BDC 1 0 0 rg 0 0 100 100 re f EMC /Hidden Do", props,
                      page.streams};
  // The second page reuses the properties and streams of the first, so its & numbers need the same
  // objects and catalog again.
  hidden.objects = groups;
  hidden.catalog = catalog;
  // Turns the check on painted pixels round: both renders must have none. Left false,
  // ExpectLikePoppler would fail this page for being empty.
  hidden.blank = true;
  ExpectLikePoppler(hidden);
}
// Damaged fonts, shadings and patterns: what can be drawn is, the rest
// still covers its area, nothing is lost and each problem is named.
TEST_F(HostRenderPaintTest, DamagedFontsShadingsAndPatternsDrawWhatTheyCan) {
  // Draws into a rasterizer window instead of comparing with poppler, because the problems noted
  // while drawing are part of what is checked.
  const std::string ttf = FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // One complete triangle with its flags, 24 bytes.
  Bits truncated;
  Vertex(truncated.Put(0, 8), 10, 10, 1, 0, 0).Align();
  Vertex(truncated.Put(0, 8), 50, 90, 0, 1, 0).Align();
  Vertex(truncated.Put(0, 8), 90, 10, 0, 0, 1).Align();
  std::string mesh = truncated.Data() + "\x00\x12";  // a fourth vertex cut short
  // /T gets the first 2000 bytes of a real font and /G bytes that are no font. The clip keeps the
  // mesh to the lower left quarter. The pattern's cell paints with /Self, a name that its own
  // resources do not define though the page's do.
  HostTestPage page{"damaged fonts, shadings and patterns",
                    "BT /T 20 Tf 5 80 Td (Cut) Tj /G 20 Tf 50 0 Td (Junk) Tj ET q 0 0 50 50 re W n /M sh Q "
                    "/Pattern cs /Self scn 55 5 40 40 re f",
                    "<< /Font << /T << /Type /Font /Subtype /TrueType /BaseFont /Cut /FirstChar 32 /LastChar 126 "
                    "/Encoding /WinAnsiEncoding /FontDescriptor << /Type /FontDescriptor /FontName /Cut /Flags 32 "
                    "/FontBBox [0 -200 1000 800] /FontFile2 @0 >> >> /G << /Type /Font /Subtype /Type1 /BaseFont /Junk "
                    "/FontDescriptor << /Type /FontDescriptor /FontName /Junk /Flags 32 /FontBBox [0 -200 1000 800] /FontFile3 @1 >> >> >> "
                    "/Shading << /M @2 >> /Pattern << /Self @3 >> >>",
                    {{"<< >>", ttf.substr(0, 2000)},
                     {"<< /Subtype /Type1C >>", std::string("\x01\x00\x04\x01garbage of no font at all", 28)},
                     {std::string("<< /ShadingType 4 /ColorSpace /DeviceRGB ") + kMeshDecode + " >>", mesh},
                     {"<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                      "/Resources << /Pattern << >> >> >>",
                      "/Pattern cs /Self scn 0 0 10 10 re f"}}};
  // The size has to be 200 by 200: DrawIntoWindow doubles the page's 100 points and turns y over,
  // so a point (x, y) lands on pixel (2x, 200 - 2y).
  HostRasterizer window(200, 200, HostMatrix{});
  // The window belongs to the test, so its pixels can still be examined after DrawIntoWindow has
  // closed the document.
  const std::string all = DrawIntoWindow(page, window);
  // Standard fonts stand in for programs that cannot be read.
  EXPECT_TRUE(window.AnyPixelSet(10, 20, 60, 40));
  // The second text starts at (55, 80), which is pixel (110, 40), so this area lies just above its
  // baseline.
  EXPECT_TRUE(window.AnyPixelSet(110, 20, 160, 40));
  // The triangle read before the data ends.
  EXPECT_TRUE(window.AnyPixelSet(80, 120, 100, 140));
  // Checks for part of a message, so other problems may be noted as well; the whole list is
  // printed if the text is not found.
  EXPECT_NE(all.find("program that cannot be read (FontFile2): standard NimbusSans-Regular stands in"), std::string::npos) << all;
  EXPECT_NE(all.find("program that cannot be read (FontFile3)"), std::string::npos) << all;
  EXPECT_NE(all.find("a pattern of type 0"), std::string::npos) << all;
}
}  // namespace
