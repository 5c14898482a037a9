// The two parts of a change description as the edit log stores them: a text
// in one language {"Desc", "Language"} and a changed region of a page
// {"Page", "Rects"}; reading tolerates missing or mistyped entries.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/base/GText.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"
#include "session/XAChangeDescription.h"

// One page of a change description: its page number and changed rectangles.
// The main plug-in hands them over in the same form, so the engine keeps them
// as they come.
using SVChangeItem = XAChangePageArea;

class SVChangeText {
 public:
  SVChangeText(const GText& language, const GText& text) : fLanguage(language), fText(text) {}
  // "enUS" and an empty text unless the dictionary says otherwise.
  explicit SVChangeText(CosObj dict);
  const GText& Language() const { return fLanguage; }
  const GText& Text() const { return fText; }
  // A new direct dictionary: "Desc" as a PDF text string, "Language" a name.
  CosObj Write(CosDoc doc) const;

 private:
  GText fLanguage{"enUS"};
  GText fText;
};

class SVChangeRegion {
 public:
  SVChangeRegion(int32_t page, const std::vector<ASFixedRect>& rects) : fPage(page), fRects(rects) {}
  // Page -1 and no rectangles unless the dictionary gives them; "Rects"
  // elements that are not arrays are skipped.
  explicit SVChangeRegion(CosObj dict);
  int32_t Page() const { return fPage; }
  const std::vector<ASFixedRect>& Rects() const { return fRects; }
  // A new direct dictionary: "Page", and "Rects" only when there are any.
  CosObj Write(CosDoc doc) const;

 private:
  int32_t fPage = -1;
  std::vector<ASFixedRect> fRects;
};

// The text of the first pair in the language, else of the first "enUS" pair,
// else empty.
void FindTextForLanguage(const std::vector<XAEditText>& texts, const GText& language, GText& out);
// The pages of the description's regions, in order, into `pages` (emptied
// first); their number.
int32_t CollectEntryIds(const XAChangeDescription& description, std::vector<int32_t>& pages);

// A description's "Description" array (one text dictionary per pair) and,
// when it has items, its "Regions" array, into a change record.
void WriteChangeDescription(CosDoc doc, const XAChangeDescription& description, CosObj record);
// The same read back; arrays of the wrong type read as empty.
void ReadChangeDescription(CosObj record, XAChangeDescription& description);
