// Text drawing and PNG pictures of memory bitmaps, through cairo: a 32-bit
// bitmap of the GDI stand-in holds its pixels as 0x00RRGGBB words, which is
// cairo's RGB24 layout, so cairo draws into the bitmap where it lies.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <mutex>
#include <string>

#include "platform/win/WinGdiText.h"

namespace {

std::mutex gTextMutex;
std::map<HDC, COLORREF>& TextColors() {
  static std::map<HDC, COLORREF> colors;
  return colors;
}

COLORREF TextColorOf(HDC dc) {
  std::lock_guard<std::mutex> lock(gTextMutex);
  const auto it = TextColors().find(dc);
  return it == TextColors().end() ? RGB(0, 0, 0) : it->second;
}

// A cairo surface over the context's 32-bit bitmap; null without one.
cairo_surface_t* SurfaceOf(HDC dc) {
  WinBitmapBits bits;
  if (!WinGdiSelectedBitmap(dc, bits) || bits.bitsPerPixel != 32 || bits.width <= 0 || bits.height <= 0) return nullptr;
  if (cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, bits.width) != bits.stride) return nullptr;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(bits.bits, CAIRO_FORMAT_RGB24, bits.width, bits.height, bits.stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

std::string Utf8(const char* text, int count) {
  const int units = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
  if (units <= 0) return std::string();
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, count, wide.data(), units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), bytes, nullptr, nullptr);
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

constexpr double kFontSize = 11;
constexpr double kLineHeight = 14;

// Splits the text into the lines drawn: at line ends, and with word breaks
// where a word would pass the width.
std::vector<std::string> Lines(cairo_t* cr, const std::string& text, double width, bool wordBreak) {
  std::vector<std::string> lines;
  std::string line;
  std::string word;
  auto fits = [&](const std::string& candidate) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, candidate.c_str(), &extents);
    return extents.x_advance <= width;
  };
  auto flushWord = [&] {
    if (wordBreak && !line.empty() && !fits(line + word)) {
      lines.push_back(line);
      line.clear();
      while (!word.empty() && word.front() == ' ') word.erase(0, 1);
    }
    line += word;
    word.clear();
  };
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      flushWord();
      lines.push_back(line);
      line.clear();
      continue;
    }
    if (c == ' ') flushWord();
    word += c;
  }
  flushWord();
  lines.push_back(line);
  return lines;
}

// Sets the cairo context to the font selected into the device context;
// false for an unknown context. A positive lfHeight is the cell height, so
// the size is scaled until ascent plus descent meet it.
bool UseSelectedFont(cairo_t* cr, HDC dc) {
  // Plain GDI text has no smoothing: every pixel is the text colour or
  // left alone; measuring and drawing agree on it.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  LOGFONTA font;
  if (!WinGdiSelectedFont(dc, font)) return false;
  cairo_select_font_face(cr, font.lfFaceName, font.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.lfWeight >= FW_BOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  const double height = font.lfHeight == 0 ? 16 : std::abs(static_cast<double>(font.lfHeight));
  cairo_set_font_size(cr, height);
  if (font.lfHeight > 0) {
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    const double cell = extents.ascent + extents.descent;
    if (cell > 0) cairo_set_font_size(cr, height * height / cell);
  }
  return true;
}

// A cairo context on a scratch surface set to the font selected into the
// context; null for an unknown context.
cairo_t* MeasuringContext(HDC dc) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);
  if (!UseSelectedFont(cr, dc)) {
    cairo_destroy(cr);
    return nullptr;
  }
  return cr;
}

}  // namespace

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  if (metrics == nullptr) return FALSE;
  cairo_t* cr = MeasuringContext(dc);
  if (cr == nullptr) return FALSE;
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  cairo_text_extents_t x;
  cairo_text_extents(cr, "x", &x);
  LOGFONTA font;
  WinGdiSelectedFont(dc, font);
  cairo_destroy(cr);
  *metrics = TEXTMETRICA{};
  metrics->tmAscent = static_cast<LONG>(std::lround(extents.ascent));
  metrics->tmDescent = static_cast<LONG>(std::lround(extents.descent));
  metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
  metrics->tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(extents.height)) - metrics->tmHeight);
  metrics->tmAveCharWidth = static_cast<LONG>(std::lround(x.x_advance));
  metrics->tmMaxCharWidth = static_cast<LONG>(std::lround(extents.max_x_advance));
  metrics->tmWeight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  if (size == nullptr || (text == nullptr && count != 0) || count < 0) return FALSE;
  cairo_t* cr = MeasuringContext(dc);
  if (cr == nullptr) return FALSE;
  const std::string utf8 = count > 0 ? Utf8(text, count) : std::string();
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_destroy(cr);
  size->cx = static_cast<LONG>(std::lround(extents.x_advance));
  size->cy = static_cast<LONG>(std::lround(font.ascent) + std::lround(font.descent));
  return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (dc == nullptr) return CLR_INVALID;
  std::lock_guard<std::mutex> lock(gTextMutex);
  auto [it, added] = TextColors().emplace(dc, RGB(0, 0, 0));
  const COLORREF previous = it->second;
  it->second = color;
  (void)added;
  return previous;
}

namespace {

double AdvanceOf(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// The text without its last character (a whole UTF-8 sequence).
void DropLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

// A single line shortened with "..." to fit the width.
std::string Ellipsized(cairo_t* cr, std::string line, double width, bool path) {
  if (AdvanceOf(cr, line) <= width) return line;
  const size_t separator = path ? line.find_last_of("\\/") : std::string::npos;
  if (separator != std::string::npos) {
    const std::string tail = line.substr(separator);
    std::string lead = line.substr(0, separator);
    while (!lead.empty() && AdvanceOf(cr, lead + "..." + tail) > width) DropLastCharacter(lead);
    if (AdvanceOf(cr, lead + "..." + tail) <= width) return lead + "..." + tail;
  }
  while (!line.empty() && AdvanceOf(cr, line + "...") > width) DropLastCharacter(line);
  return line + "...";
}

}  // namespace

namespace {

// The rectangle the text takes, as DrawTextA sets it out.
int MeasureRect(HDC dc, const std::string& utf8, RECT& rect, UINT format) {
  cairo_t* cr = MeasuringContext(dc);
  if (cr == nullptr) return 0;
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double lineHeight = std::round(font.ascent) + std::round(font.descent);
  const std::vector<std::string> lines = (format & DT_SINGLELINE)
                                             ? std::vector<std::string>{utf8}
                                             : Lines(cr, utf8, rect.right - rect.left, format & DT_WORDBREAK);
  double widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, AdvanceOf(cr, line));
  cairo_destroy(cr);
  const int height = static_cast<int>(lineHeight * static_cast<double>(lines.size()));
  rect.right = rect.left + static_cast<LONG>(std::ceil(widest));
  rect.bottom = rect.top + height;
  return height;
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  if (dc == nullptr || text == nullptr || rect == nullptr) return 0;
  if (format & DT_CALCRECT) return MeasureRect(dc, Utf8(text, count), *rect, format);
  const COLORREF color = TextColorOf(dc);
  WinGdiRecordDrawing(dc, {"text", {{rect->left, rect->top}, {rect->right, rect->bottom}}, color, R2_COPYPEN});
  const std::string utf8 = Utf8(text, count);
  cairo_surface_t* surface = SurfaceOf(dc);
  if (!surface) {
    // Nothing to draw into: the height of one line in the selected font.
    SIZE cell{0, 0};
    return GetTextExtentPoint32A(dc, "", 0, &cell) ? static_cast<int>(cell.cy) : static_cast<int>(kLineHeight);
  }
  cairo_t* cr = cairo_create(surface);
  POINT origin{0, 0};
  RECT clip{0, 0, 0, 0};
  bool clipped = false;
  WinGdiDeviceTransform(dc, origin, clip, clipped);
  if (clipped) {
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
  }
  cairo_translate(cr, -origin.x, -origin.y);
  if (!(format & DT_NOCLIP)) {
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_clip(cr);
  }
  // The text is drawn in the font selected into the context, line by line
  // at the font's cell height, as GetTextExtentPoint32A measures it.
  if (!UseSelectedFont(cr, dc)) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
  }
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double ascent = std::round(font.ascent);
  const double lineHeight = ascent + std::round(font.descent);
  cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
  const double width = rect->right - rect->left;
  std::vector<std::string> lines =
      (format & DT_SINGLELINE) ? std::vector<std::string>{utf8} : Lines(cr, utf8, width, format & DT_WORDBREAK);
  if ((format & DT_SINGLELINE) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)))
    lines[0] = Ellipsized(cr, lines[0], width, (format & DT_END_ELLIPSIS) == 0);
  const double height = lineHeight * static_cast<double>(lines.size());
  double y = rect->top;
  if ((format & DT_VCENTER) && (format & DT_SINGLELINE)) y += (rect->bottom - rect->top - height) / 2;
  for (const std::string& line : lines) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    double x = rect->left;
    if (format & DT_CENTER) x += (width - extents.x_advance) / 2;
    if (format & DT_RIGHT) x += width - extents.x_advance;
    cairo_move_to(cr, x, y + ascent);
    cairo_show_text(cr, line.c_str());
    y += lineHeight;
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return static_cast<int>(height);
}

bool StandInWriteBitmapPNG(HDC dc, const char* path) {
  if (path == nullptr) return false;
  cairo_surface_t* surface = SurfaceOf(dc);
  if (!surface) return false;
  const bool written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}
