// The change log of certified documents: while an edit command changes a
// document that the certification plug-in manages, every action of the
// command leaves a change description (its descriptions in all languages and
// the areas it changed, page by page) with the certification engine. The
// plug-in's shell installs the link to the engine at start-up; without it no
// document counts as certified.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/PDModelCalls.h"
#include "session/XAChangeDescription.h"

// What the edit commands need of the certification engine.
class XACertificationLink {
 public:
  virtual ~XACertificationLink() = default;
  virtual bool IsCertified(PDDoc doc) = 0;
  virtual int32_t GetApplicationIndex() = 0;
  virtual void BeginChanges(PDDoc doc, int32_t application) = 0;
  virtual void EndChanges(PDDoc doc, int32_t application) = 0;
  // The engine's id of the new description, -1 when it refused it.
  virtual int32_t AddChangeDescription(PDDoc doc, int32_t application, const XAChangeDescription& description) = 0;
  // True when the engine confirms the removal.
  virtual bool RemoveChangeDescription(PDDoc doc, int32_t application, int32_t changeId) = 0;
};

// Installs the link (null: none); the caller keeps ownership.
void SetCertificationLink(XACertificationLink* link);
XACertificationLink* GetCertificationLink();

// The areas of one page that one description covers: the rectangles before
// and after the change (16.16, left, top, right, bottom).
struct XAChangePageEntry {
  int32_t page = -1;
  std::vector<ASFixedRect> before;
  std::vector<ASFixedRect> after;
};

// One description that was or is to be sent: its page entries, the id the
// engine gave it (-1 until sent) and the index of the sequence's item it
// describes.
struct XAChangeRecord {
  std::vector<XAChangePageEntry> pages;
  int32_t changeId = -1;
  int32_t sourceIndex = -1;
};

// Whether both texts lists hold the same language codes and texts in the
// same order.
bool SameDescriptionTexts(const std::vector<XAEditText>& a, const std::vector<XAEditText>& b);
inline bool IsEmptyFixedRect(const ASFixedRect& r) {
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}
