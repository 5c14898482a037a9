// What an operation works on while an edit runs: the page, its content in
// the editing layer, and the selected elements in the order of selection.
// The edit command that runs makes the context and publishes it as the
// current one for the length of the run.
#pragma once

#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/PDModelCalls.h"

class XAElement;

class XAEditContext {
 public:
  XAEditContext(PDDoc doc, ASInt32 pageNumber, PDPage page, PDEContent content, std::vector<XAElement*> selection)
      : fDoc(doc), fPageNumber(pageNumber), fPage(page), fContent(content), fSelection(std::move(selection)) {}
  PDDoc GetDocument() const { return fDoc; }
  ASInt32 GetPageNumber() const { return fPageNumber; }
  PDPage GetPage() const { return fPage; }
  PDEContent GetContent() const { return fContent; }
  const std::vector<XAElement*>& GetSelection() const { return fSelection; }
  void Add(XAElement* element) { fSelection.push_back(element); }
  // The index of a host element among the page's top-level elements, or -1.
  ASInt32 IndexOf(PDEElement element) const;
  // The distinct host elements of the selection that stand at the top level
  // of the content, in content order (a path with several selected
  // sub-paths, a text with several selected runs, once).
  std::vector<PDEElement> SelectedTopLevelElements() const;
  // The context of the edit that runs, or null.
  static XAEditContext* Current();
  // Publishes the context of the edit that starts to run (null when it ends).
  static void SetCurrent(XAEditContext* context);

 private:
  PDDoc fDoc;
  ASInt32 fPageNumber;
  PDPage fPage;
  PDEContent fContent;
  std::vector<XAElement*> fSelection;
};
