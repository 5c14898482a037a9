// The entries of a document catalog's "ViewerPreferences" dictionary, above
// all the reading direction (binding) of the document.
#pragma once

#include "binding/PDModelCalls.h"
#include "foundation/base/GText.h"

// Directions: 0 left to right, 1 right to left.
inline constexpr int kDirectionL2R = 0;
inline constexpr int kDirectionR2L = 1;

class XAViewerPrefs {
 public:
  explicit XAViewerPrefs(PDDoc doc) : fDoc(doc) {}

  // The catalog's "ViewerPreferences" when both are dictionaries; otherwise
  // false with the null object.
  bool GetDict(CosObj& out) const;
  // A new direct dictionary under "ViewerPreferences", replacing what was
  // there; false without a catalog.
  bool CreateDict(CosObj& out);
  // A string or a name as text; other types give false.
  bool GetValue(const GText& key, GText& out) const;
  // Written as a string or as a name; nothing when there is no catalog.
  void SetValue(const GText& key, const GText& value, bool asString);
  void RemoveValue(const GText& key);
  // "Direction" first; "PageDirection" only when "Direction" is absent or
  // not text. A text other than "L2R" or "R2L" gives false.
  bool GetDirection(int& out) const;
  // Writes "Direction" as a name and removes "PageDirection"; a value other
  // than 0 or 1 changes nothing.
  void SetDirection(int direction);
  void RemoveDirection();

 private:
  PDDoc fDoc;
};
