// The page box templates: named sets of five page boxes with their options,
// read once at start-up from the page box template folder (folder kind 8)
// into one global list that keeps a current template.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/base/GText.h"

struct PageBoxTemplate {
  GText name;
  // Trim, bleed, media, crop and safety box: x1, y1, x2, y2 in points.
  double boxes[5][4] = {};
  bool option1000 = false;
  bool option1001 = true;
  int32_t option1002 = 2;
  int32_t unit = 0;
  bool option1004 = false;
};

class PageBoxTemplateList {
 public:
  // Empty, nothing selected (index -1), an empty current template.
  PageBoxTemplateList() = default;

  // Reads the templates of the template folder and makes the first current.
  void Load();
  // An index of the list becomes current (its template copied into the
  // current template); any other index clears the selection. With refresh
  // the open page views are drawn again through the installed refresher.
  void Select(int32_t index, bool refresh = false);
  // The shell installs what refreshes the page views after a selection: it
  // redraws them while the page box tool is active.
  using ViewRefresher = void (*)();
  static void SetViewRefresher(ViewRefresher refresher);
  // Inserts a copy at the index (clamped to the list), moving later ones up.
  void InsertAt(int32_t index, const PageBoxTemplate& entry);

  int32_t Count() const { return static_cast<int32_t>(fTemplates.size()); }
  const PageBoxTemplate& At(int32_t index) const { return fTemplates[static_cast<size_t>(index)]; }
  int32_t CurrentIndex() const { return fCurrentIndex; }
  bool IsSelected() const { return fSelected; }
  // The current template when one is selected, else null.
  const PageBoxTemplate* GetCurrentName() const { return fSelected ? &fCurrent : nullptr; }
  // The current template, for the page box tools to switch its options.
  PageBoxTemplate* GetCurrent() { return fSelected ? &fCurrent : nullptr; }
  // The list when it holds templates, else null.
  PageBoxTemplateList* NonEmpty() { return fTemplates.empty() ? nullptr : this; }
  // Names the current template as the menu shows it: the stored name and a
  // mark, "*" when option 1000 was switched, "=" when option 1001 or 1002
  // was, two blanks when it is as stored.
  void GetMenuName();

  // Deletes the published list and publishes the given one (null clears).
  static void SetInstance(PageBoxTemplateList* list);
  static PageBoxTemplateList* Instance();

 private:
  std::vector<PageBoxTemplate> fTemplates;
  int32_t fCurrentIndex = -1;
  PageBoxTemplate fCurrent;
  bool fSelected = false;
};

class GTextReader;

// An integer-keyed dictionary of texts, as a dictionary block holds it.
using GDictTextBlock = std::map<int32_t, GText>;
// Template sections by name.
using TemplateSectionMap = std::vector<std::pair<GText, GDictTextBlock>>;

// Appends every valid template file (extension "PBT") of the template folder
// (folder kind 8) to the list, in the folder listing's order; other files and
// files that are no template are skipped.
void ReadPageBoxTemplates(PageBoxTemplateList& list);
// Reads one block from "#BEGINDICT" to "#ENDDICT" (or another line starting
// with a number sign): lines of a quoted integer key and a quoted value.
// False when the block does not begin with "#BEGINDICT" or a line is not an
// entry (an empty line included).
bool ReadDictTextBlock(GTextReader& reader, GDictTextBlock& out);
// The template of a file's sections: false when the "Info" section is not
// that of a template ("ISPBT", format version at most 1). A template that
// lacks a box or a coordinate keeps zeros there and " (!!!)" after its name.
bool BuildPageBoxTemplate(const TemplateSectionMap& sections, PageBoxTemplate& out);
