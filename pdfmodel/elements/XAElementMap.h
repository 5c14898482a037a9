// One node per host element for a whole tree of containers: the same clip
// path clips many elements, and the elements inside a clip or a
// marked-content container are also elements of the content around them.
// The map counts who holds each element and clip and deletes it when the last
// holder lets go. It also numbers the containers of its tree (so that a
// container can be named by an integer) and hands out the visit marks with
// which a walk visits a shared clip or element once.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/base/GArray.h"
#include "platform/hostapi/PDFEdit.h"

class XAContainer;
class XAElement;
class XAClip;

class XAElementMap {
 public:
  struct ClipEntry {
    XAClip* clip;
    int32_t count;
  };
  struct ElementEntry {
    XAElement* element;
    int32_t count;
    uint32_t marks;
    GPtrArray parents;
  };

  explicit XAElementMap(XAContainer* owner) : fOwner(owner) {}
  XAElementMap(const XAElementMap&) = delete;
  XAElementMap& operator=(const XAElementMap&) = delete;
  // Frees the entry records still held; their nodes belong to their holders.
  virtual ~XAElementMap();

  virtual void RegisterElement(XAElement* element, XAContainer* parent);
  virtual void RegisterClip(XAClip* clip);
  virtual XAClip* FindClip(PDEClip host) const;
  virtual void AddElementRef(XAElement* element, XAContainer* parent);
  virtual void AddClipRef(XAClip* clip);
  // True when the element was deleted; otherwise it moves to a remaining
  // parent when the released parent was its own.
  virtual bool ReleaseElement(XAElement* element, XAContainer* parent);
  // True when the clip was deleted.
  virtual bool ReleaseClip(XAClip* clip);
  virtual int32_t GetElementRefCount(const XAElement* element) const;
  virtual int32_t GetClipRefCount(const XAClip* clip) const;
  virtual XAElement* FindElement(PDEElement host) const;
  virtual GPtrArray* GetElementParents(const XAElement* element) const;
  virtual void InvalidateIndex() {
    fIndexValid = false;
    fProgressCountValid = false;
  }
  virtual void RemoveFromIndex(XAContainer* container);
  // Below 1: entry -n-1 of the mapped containers; else entry n-1 of the
  // others.
  virtual XAContainer* GetContainerByIndex(int32_t index);
  // -(i+1) for a mapped container, i+1 for another, 0 when not listed.
  virtual int32_t GetContainerIndex(const XAContainer* container);
  virtual bool IsValidContainerIndex(int32_t index);
  virtual void PushVisitMark();
  virtual void PopVisitMark();
  virtual void MarkElement(const XAElement* element);
  virtual void MarkClip(XAClip* clip);
  virtual void UnmarkClip(XAClip* clip);
  virtual bool IsElementMarked(const XAElement* element) const;
  virtual bool IsClipMarked(const XAClip* clip) const;
  virtual int32_t GetIndexedCount();
  // The graphic elements a walk steps over, for its progress: the indexed
  // count while the index stands, else the count of what is built (the
  // inside of a form not yet built is not built for it).
  int32_t GetProgressCount();
  virtual PDDoc GetHostDocument();
  virtual XAContainer* GetOwner() const { return fOwner; }
  virtual void BuildIndex();
  virtual ClipEntry* FindClipEntryByHost(PDEClip host) const;
  virtual ClipEntry* FindClipEntry(const XAClip* clip) const;
  virtual ElementEntry* FindElementEntryByHost(PDEElement host) const;
  virtual ElementEntry* FindElementEntry(const XAElement* element) const;

  // The current visit mark, shared by all maps.
  static uint32_t CurrentVisitMark();

 private:
  GPtrArray fClips;
  GPtrArray fElements;
  // Look-ups by node, kept beside the ordered lists so that the marks and
  // counts asked for every child of every walk do not search the lists. An
  // element's host can be replaced, so look-ups by host element search.
  std::unordered_map<const XAElement*, ElementEntry*> fElementIndex;
  std::unordered_map<const XAClip*, ClipEntry*> fClipIndex;
  GPtrArray fFirst;   // unmapped containers
  GPtrArray fSecond;  // clips and mapped contents
  bool fIndexValid = false;
  XAContainer* fOwner;
  PDDoc fHostDocument = nullptr;
  int32_t fIndexedCount = 0;
  bool fProgressCountValid = false;
  int32_t fProgressCount = 0;
};
