// The part that every container of the page object model shares: an ordered
// child list mirroring a host list of elements (a page's or form's content,
// a clip path, the content of a marked-content container), the element map
// of the container's tree, a matrix and a page number. The derived class
// supplies the access to its host list and decides how children are held
// (owned, or shared through the map). Also the build progress through which
// long builds and walks report and can be stopped.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "pdfmodel/elements/XANode.h"
#include "platform/hostapi/PDFEdit.h"

class XAElementMap;
class XAElementFactory;

// Index codes of the container operations.
inline constexpr int32_t kFirstChild = -2;
inline constexpr int32_t kLastChild = -3;  // the end, where something is inserted
inline constexpr int32_t kLookUpIndex = -1;
inline constexpr int32_t kWholeElement = -2;

// The child list; also used by gatherers. It never deletes its elements.
class XAElementCollector : public XAVisitable {
 public:
  XAElementCollector() = default;
  XAElementCollector(const XAElementCollector&) = delete;
  XAElementCollector& operator=(const XAElementCollector&) = delete;
  ~XAElementCollector() override = default;

  // The list callback, then the elements (backwards when the visitor asks)
  // while the visitor goes on.
  void AcceptExecute(XANodeVisitor& visitor) override;
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoElementList(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoElementList(*this); }
  virtual bool IsTransparent() const;

  int Count() const { return fItems.Count(); }
  XAElement* At(int i) const { return static_cast<XAElement*>(fItems[i]); }
  void Append(XAElement* e) { fItems.Append(e); }
  void Insert(int i, XAElement* e) { fItems.Insert(i, e); }
  void RemoveAt(int i) { fItems.RemoveAt(i); }
  void RemoveAll() { fItems.RemoveAll(); }
  int IndexOf(const XAElement* e) const { return fItems.IndexOf(const_cast<XAElement*>(e)); }
  GPtrArray& Items() { return fItems; }

 private:
  GPtrArray fItems;
};

class XAContainer : public virtual XAVisitable {
 public:
  // A new element map owned by this container.
  explicit XAContainer(int32_t pageNumber = -1);
  // Shares the map (its container index is no longer valid); null makes and
  // owns a new one.
  XAContainer(XAElementMap* map, int32_t pageNumber);
  XAContainer(const XAContainer&) = delete;
  XAContainer& operator=(const XAContainer&) = delete;
  // Deletes an owned map; the derived class has released its children.
  ~XAContainer() override;

  // The child at (index, sub-index); -2 and -3 name the first and the last.
  virtual XAElement* GetChild(int32_t index, int32_t subIndex) const;
  virtual int32_t GetCount() const { return fChildren.Count(); }
  virtual XAElementMap* GetElementMap() const { return fMap; }
  virtual void SetOwner(XANode* owner) { fOwner = owner; }
  virtual XANode* GetOwner() const { return fOwner; }
  // Puts the element's host element into the host list and the element into
  // the child list (sub-index -1 or -2), or a part into a child.
  virtual void Insert(XAElement* element, int32_t& index, int32_t subIndex);
  // Takes the element out of both lists; the caller keeps it.
  virtual void Remove(XAElement* element, int32_t& index);
  // Takes the element out and deletes or releases it; element becomes null.
  virtual void Delete(XAElement*& element, int32_t& index);
  virtual bool HidesChildren() const { return false; }
  virtual void SetMatrix(const ASFixedMatrix& m) { fMatrix = m; }
  virtual const ASFixedMatrix& GetMatrix() const { return fMatrix; }
  virtual int32_t IndexOf(const XAElement* element) const { return fChildren.IndexOf(element); }
  virtual PDDoc GetHostDocument() const { return nullptr; }
  virtual PDEElement GetHostElement(int32_t i) const = 0;
  // Inserts after the position (-1: before the first).
  virtual void HostInsertElement(int32_t after, PDEElement element) = 0;
  virtual void HostRemoveElement(int32_t i) = 0;
  virtual int32_t GetHostCount() const = 0;
  virtual bool IsKindOf(uint32_t kind) const = 0;
  virtual bool IsMapped() const = 0;
  virtual int32_t GetMapIndex() const = 0;
  // Moves every element of the other host content into this container at
  // the index; the new elements (and their clips) get flag 4 and those of
  // the kinds 0xff800 are appended to the target list.
  virtual void InsertHostContent(PDEContent from, int32_t index, XAElementFactory& factory, GPtrArray& target);
  // InsertHostContent with a factory of the derived class's choice.
  virtual void InsertHostContentAt(PDEContent from, int32_t index, GPtrArray& target) = 0;
  // Appends an element made by the factory for each host element.
  virtual void BuildChildren(XAElementFactory& factory);
  virtual void InsertChildAt(int32_t index, XAElement* element) = 0;
  virtual void DetachChildAt(int32_t index) = 0;
  virtual void DeleteChildAt(int32_t index) = 0;

  int32_t GetContainerPageNumber() const { return fPageNumber; }
  XAElementCollector& Children() { return fChildren; }
  const XAElementCollector& Children() const { return fChildren; }

 protected:
  // -2 to 0, -3 to the last (or the end when inserting).
  int32_t ResolveIndex(int32_t index, bool inserting) const;

  XANode* fOwner = nullptr;
  int32_t fPageNumber;
  XAElementCollector fChildren;
  XAElementMap* fMap;
  bool fOwnsMap;
  ASFixedMatrix fMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
};

// Turns host content elements into the nodes that wrap them, one build at a
// time: made on the stack by each building routine, it hands every new
// element its page number, parent container and (with mapping off) clip.
// While element mapping is on, text, path, place, marked-content, group and
// generic elements are looked up in and registered with the current element
// map, so that a host element reached from several holders has one node.
class XAElementFactory {
 public:
  XAElementFactory() = default;
  XAElementFactory(const XAElementFactory&) = delete;
  XAElementFactory& operator=(const XAElementFactory&) = delete;
  virtual ~XAElementFactory() = default;

  // The node of the host element's type, new or found in the current map.
  virtual XANode* Create(PDEElement element);
  virtual void SetPageNumber(int32_t page) { fPageNumber = page; }
  virtual void SetClip(XAClip* clip) { fClip = clip; }
  virtual void SetParent(XAContainer* parent) { fParent = parent; }
  // Completes the ExtGState of each run (or of the element) against the
  // defaults in force; a host error leaves the state as it was.
  virtual void NormalizeTextGStates(PDEText text);
  virtual void NormalizeGState(PDEElement element);

  // Create for a child list: a node that is not a graphic element (a
  // content nested directly in a content) is replaced by a generic element
  // over the same host element, so that the child list keeps mirroring the
  // host list.
  XAElement* CreateChild(PDEElement element);
  // The clip container of a host clip, found in the current map or made.
  XAClip* CreateClip(PDEClip clip);

 protected:
  XAClip* CreateClipNode(PDEClip clip);

  int32_t fPageNumber = -1;
  XAContainer* fParent = nullptr;
  XAClip* fClip = nullptr;
};

// The factory unit's state, global to all builds.
void SetElementMapping(bool on);
bool IsElementMapping();
void SetCurrentElementMap(XAElementMap* map);
XAElementMap* GetCurrentElementMap();
// The matrix every content or clip container made by a factory takes.
void SetFactoryMatrix(const ASFixedMatrix& matrix);
const ASFixedMatrix& GetFactoryMatrix();

// Switches mapping on or off for a scope and restores the former value.
class XAElementMappingScope {
 public:
  explicit XAElementMappingScope(bool on) : fWas(IsElementMapping()) { SetElementMapping(on); }
  ~XAElementMappingScope() { SetElementMapping(fWas); }
  XAElementMappingScope(const XAElementMappingScope&) = delete;
  XAElementMappingScope& operator=(const XAElementMappingScope&) = delete;

 private:
  bool fWas;
};

// Build progress: one state for the container unit.
using XABuildProgressProc = bool (*)(double fraction);
void SetBuildProgressCallback(XABuildProgressProc proc);
// Suspends, takes the map's progress count of the container as the total,
// restarts the counter and resumes.
void BeginBuildProgress(XAContainer& container);
void SuspendBuildProgress();
void ResumeBuildProgress();
// True at once without a callback or while suspended; else counts one step
// and answers the callback's verdict for the fraction done, asked when the
// step reaches another hundredth or the last verdict was to stop.
bool BuildProgressStep();
