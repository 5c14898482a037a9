// Linked into every test program: fontconfig, in the program and in every
// program it starts (plughost, pdftoppm, Ghostscript), reads the tests' own
// font configuration (cmake/TestFonts.cmake), which holds only the fonts
// scripts/setup installs. Set before main, so before fontconfig starts.
#include <cstdlib>

namespace {
const bool kTestFontConfigSet = setenv("FONTCONFIG_FILE", DV_TEST_FONTCONFIG, 1) == 0;
}  // namespace
