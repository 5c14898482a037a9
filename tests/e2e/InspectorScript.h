// What the Inspector's tests through plughost share: the script lines that
// open the palette and select, one-page documents, the palette's shown
// texts as `dialogs` prints them (its control trees: InspectorControls.h),
// and the saved files in qpdf's normal form.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/InspectorControls.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"

inline constexpr const char* kShowInspector = "menu KWEL:Dorvane_ShowInspector\n";
inline constexpr const char* kSelectTool = "button KWEL:Dorvane_ToolSelect\n";
inline constexpr const char* kSelectAll = "menu SelectAll\nidle\n";

// One page whose content and resources are given; object 5 is a
// PostScript function that turns six tints into no ink (the resources may
// name it as a tint transform).
std::string OnePage(const std::string& content, const std::string& resources = "<< >>");

// A page as `dialogs` printed it shows each "ID: text" line and no text at
// all for the absent controls.
void ExpectShown(const std::string& texts, const std::vector<std::string>& lines, const std::vector<int>& absent = {});

// The width and height in a PNG file's header; 0, 0 when it is no PNG.
std::pair<int, int> PngSize(const std::string& bytes);

// The content streams of a saved file, uncompressed by qpdf.
std::string QdfText(const std::string& pdf, const std::string& out);

// The objects of a file in qpdf's normal form, the pages' dates of their
// last change left out (the cross-reference table and the trailer's
// identifier follow from them).
std::string Normalised(const std::string& pdf, const std::string& out);

// The box of what poppler draws on the first page at 72 dpi, as the page
// is seen (left, bottom, right, top in points, y upwards); all -1 for a
// blank page.
std::vector<int> InkBox(const std::string& pdf, const std::string& prefix);

class PlugHostInspector : public WinRootTest {
 protected:
  // Opens the document with the Inspector shown and everything on the page
  // selected, runs the steps on the palette and prints its shown texts and
  // then its control tree.
  PlugHostResult ShowSelection(const std::string& pdf, const std::string& steps, const std::string& after = "");
  std::string Input() const { return Path("input.pdf"); }
  PlugHostResult RunScript(const std::string& script);
  // The input saved as it is ("before.pdf"), then opened again with the
  // Inspector shown and the steps (opening the document included) run
  // three times: saved after the edit ("edited.pdf", with the Edit menu
  // printed), after Undo ("undone.pdf") and after Undo and Redo
  // ("redone.pdf").
  PlugHostResult EditUndoRedo(const std::string& steps);
  // The texts of the panel's shown controls after each step on the
  // Inspector, as `dialogs` prints them: one block per step.
  static std::vector<std::string> PanelRecords(const std::string& out);
};
