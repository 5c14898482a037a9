// The Inspector tests' page builders and ink reading, out of the header
// so that the render helpers are compiled once.
#include "tests/e2e/PlugHostInspector.h"

#include <algorithm>

#include "tests/platform/host/HostPopplerCompare.h"

namespace inspector_test {

// Builds a one-page PDF from given content and measures where a rendered page carries ink. The
// object strings' order gives their numbers, so references such as 4 0 R hold only while that
// order stays.
std::string OnePage(const std::string& content, const std::string& resources) {
  return HandWrittenPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources " + resources + " >>",
      StreamObject("", content),
      StreamObject("/FunctionType 4 /Domain [0 1 0 1 0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                   "{ pop pop pop pop pop pop 0 0 0 0 }"),
  });
}

std::vector<int> InkBox(const std::string& pdf, const std::string& prefix) {
  const HostRgbImage page = PopplerRender(pdf, 1, 72, prefix);
  int left = page.width, right = -1, top = page.height, bottom = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.At(x, y)[0] < 200 || page.At(x, y)[1] < 200 || page.At(x, y)[2] < 200) {
        // The right and bottom edges lie one past the last dark pixel, so a single pixel gives a
        // box one wide, not zero.
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
  if (right < 0) return {-1, -1, -1, -1};
  // Pixel rows count downwards: on a page 842 high, ink in rows 100 to 199 gives bottom 642 and
  // top 742.
  return {left, page.height - bottom, right, page.height - top};
}

}  // namespace inspector_test
