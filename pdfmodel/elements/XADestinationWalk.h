// Walks over the places of a document that can refer to a named destination
// (actions and their chains, additional actions, outline items, form fields,
// annotations, pages, document-level JavaScript) and strikes every name it
// meets from two sets: the names of the catalog's old "Dests" dictionary
// and the strings of the "Dests" name tree. What is left is unused.
//
// The walk is iterative and visits each indirect object once per role, so
// cycles (an action chain through "Next", field "Kids", outline "Next" and
// "First") and long chains end cleanly. A name may be in use without being
// spelt out as a destination: a name met as a string and a string met as a
// name strike both sets, a name that a script or a URI fragment spells out
// is struck, and a script that names a destination it computes keeps every
// name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/base/GHashTable.h"
#include "pdfmodel/elements/XANameTreeKeys.h"
#include "platform/hostapi/Cos.h"

class XADestinationWalk {
 public:
  XADestinationWalk(XANameSet& names, XANameSet& strings);
  XADestinationWalk(const XADestinationWalk&) = delete;
  XADestinationWalk& operator=(const XADestinationWalk&) = delete;

  // A name strikes its text, a string its decoded text; anything else (an
  // explicit destination array, a dictionary, null) strikes nothing.
  void MarkDestination(CosObj dest);
  // Queues an action or an additional-actions dictionary.
  void AddAction(CosObj action);
  // Queues the fields of a dictionary holding "Fields" (the AcroForm).
  void AddFieldTree(CosObj holder);
  void AddField(CosObj field);
  void AddOutlineItem(CosObj item);
  void AddAnnotation(CosObj annot);
  // The page's additional actions and annotations.
  void AddPage(CosObj page);
  // The actions of a name tree's values (the document-level scripts).
  void AddNameTreeActions(CosObj tree);

  // Walks everything queued, then applies what the scripts say.
  void Run();

 private:
  enum Role : uint8_t { kAction, kField, kOutline, kAnnotation };
  struct Work {
    Role role;
    CosObj obj;
  };

  void Push(Role role, CosObj obj);
  bool FirstVisit(Role role, CosObj obj);
  void WalkAction(CosObj action);
  void WalkField(CosObj field);
  void WalkOutlineItem(CosObj item);
  void WalkAnnotation(CosObj annot);
  void CollectScript(CosObj script);
  void StrikeUriFragment(CosObj uri);
  void Strike(const GText& text);
  void ApplyScripts();

  XANameSet& fNames;
  XANameSet& fStrings;
  std::vector<Work> fWork;
  GHashTable<int64_t, uint8_t> fVisited;
  std::string fScripts;
  bool fKeepAll = false;
};

// Single walks, for callers that look at one object.
void MarkDestinationUsed(CosObj dest, XANameSet& names, XANameSet& strings);
void WalkAction(CosObj action, XANameSet& names, XANameSet& strings);
void WalkFieldTree(CosObj holder, XANameSet& names, XANameSet& strings);
void WalkField(CosObj field, XANameSet& names, XANameSet& strings);
void WalkOutlines(CosObj root, XANameSet& names, XANameSet& strings);

// The enumeration procedure for the keys of the catalog's "Dests"
// dictionary: adds each key's text to the set given as client data.
ASBool CollectDestNameProc(CosObj key, CosObj value, void* set);
