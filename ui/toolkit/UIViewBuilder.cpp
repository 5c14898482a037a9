#include "ui/toolkit/UIViewBuilder.h"

#include <vector>

#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIHandler.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {

constexpr int32_t kTagFrame2 = 31;
constexpr int32_t kClassStringTableView = 0x7FFFFFED;
// Deeper nesting than any layout needs is taken for a damaged definition.
constexpr int kMaxDepth = 64;

bool HasExtraWord(int32_t classCode) {
  return classCode == kClassDialogWindow || classCode == kClassView || classCode == kClassWindow ||
         classCode == kClassStringTableView;
}

// One pass over a definition: checks it, and builds it when asked to.
class DefinitionWalk {
 public:
  DefinitionWalk(const int32_t* words, int32_t length, bool build)
      : fWords(words), fLength(length), fBuild(build) {}

  // The root object (null when its class has no factory or nothing is
  // built); false when the words are damaged.
  bool Run(UIViewObject*& root) {
    root = nullptr;
    if (!Object(0, root)) return false;
    if (fAt != fLength) return Fail("words follow the end of the definition");
    return true;
  }
  const std::string& Error() const { return fError; }

 private:
  bool Fail(const std::string& reason) {
    if (fError.empty()) fError = reason + " (word " + std::to_string(fAt) + ")";
    return false;
  }
  bool Has(int32_t count) const { return count >= 0 && fAt + count <= fLength; }

  // The entries of an object into a tag list of whole entries ending with 0
  // or 1; on return fAt stands after the 0 or the 1.
  bool Entries(std::vector<int32_t>& tags, bool& hasChildren) {
    for (;;) {
      if (!Has(1)) return Fail("the definition ends inside an object");
      const int32_t tag = fWords[fAt];
      if (tag == 0 || tag == 1) {
        hasChildren = tag == 1;
        tags.push_back(tag);
        ++fAt;
        return true;
      }
      if (tag < 0 || !Has(2)) return Fail("an entry is malformed");
      int32_t count = fWords[fAt + 1];
      if (tag == kTagFrame2) {
        // Its length follows from its values: language words (above 7),
        // the platform mask, then the four frame values.
        int32_t languages = 0;
        while (Has(2 + languages + 1) && fWords[fAt + 2 + languages] > 7) ++languages;
        count = languages + 5;
        if (languages == 0) return Fail("a Frame2 entry has no language");
      }
      if (count < 0 || !Has(2 + count)) return Fail("an entry runs past the end of the definition");
      tags.push_back(tag);
      tags.push_back(count);
      tags.insert(tags.end(), fWords + fAt + 2, fWords + fAt + 2 + count);
      fAt += 2 + count;
    }
  }

  // The layout-offset push: consecutive whole tag-35 entries, no end word.
  bool OffsetPush(std::vector<int32_t>& tags) {
    while (Has(1) && fWords[fAt] == kBobTagLayoutOffset) {
      if (!Has(6) || fWords[fAt + 1] != 4) return Fail("a layout offset entry is malformed");
      tags.insert(tags.end(), fWords + fAt, fWords + fAt + 6);
      fAt += 6;
    }
    if (tags.empty()) return Fail("a layout offset has no entry");
    tags.push_back(0);
    return true;
  }

  bool Object(int depth, UIViewObject*& made) {
    made = nullptr;
    if (depth > kMaxDepth) return Fail("the definition nests too deeply");
    if (!Has(2)) return Fail("the definition ends before an object");
    const int32_t classCode = fWords[fAt];
    const int32_t id = fWords[fAt + 1];
    fAt += 2;
    std::vector<int32_t> tags;
    if (classCode == kClassLayoutOffsetPush) {
      if (!OffsetPush(tags)) return false;
      if (fBuild) CreateControlByClassCode(classCode, tags.data(), id);
      return true;
    }
    if (depth == 0 || HasExtraWord(classCode)) {
      if (!Has(1)) return Fail("the definition ends inside a header");
      ++fAt;
    }
    bool hasChildren = false;
    if (!Entries(tags, hasChildren)) return false;
    if (classCode == kClassLayoutOffsetPop) {
      if (hasChildren) return Fail("a layout offset end has children");
      if (fBuild) CreateControlByClassCode(classCode, tags.data(), id);
      return true;
    }
    if (fBuild) {
      made = CreateControlByClassCode(classCode, tags.data(), id);
      // A factory that made its object outside the tree still gets it a
      // place in it, so that the tree owns every object.
      UIViewObject* parent = UIViewObject::GetViewUnderConstruction();
      if (made && depth > 0 && !made->GetParent() && parent) parent->AddChild(made);
    }
    if (!hasChildren) return true;
    // Children go into this object; an object without a factory leaves them
    // to the view that encloses it.
    UIViewObject* enclosing = UIViewObject::GetViewUnderConstruction();
    UIListenerList* listener = UIListenerList::GetDefaultListener();
    UIHandler* parentHandler = UIHandler::GetDefaultParent();
    for (;;) {
      if (!Has(1)) return Fail("the definition ends inside a child list");
      if (fWords[fAt] == 0) {
        ++fAt;
        return true;
      }
      if (fBuild) UIViewObject::SetViewUnderConstruction(made ? made : enclosing);
      UIViewObject* child = nullptr;
      const bool ok = Object(depth + 1, child);
      if (fBuild) {
        UIViewObject::SetViewUnderConstruction(enclosing);
        UIListenerList::SetDefaultListener(listener);
        UIHandler::SetDefaultParent(parentHandler);
      }
      if (!ok) return false;
    }
  }

  const int32_t* fWords;
  int32_t fLength;
  bool fBuild;
  int32_t fAt = 0;
  std::string fError;
};

}  // namespace

bool CheckDefinitionWords(const int32_t* words, int32_t length, std::string& error) {
  if (!words || length < 3) {
    error = "the definition is too short";
    return false;
  }
  DefinitionWalk walk(words, length, false);
  UIViewObject* root = nullptr;
  if (walk.Run(root)) return true;
  error = walk.Error();
  return false;
}

UIViewObject* CreateViewTreeFromDefinition(int32_t definitionId, UIViewObject* parentView,
                                           UIListenerList* listener, std::string& error) {
  const UIDefinitionWords definition = FindDefinitionWords(definitionId);
  if (!definition.words) {
    error = "there is no layout definition " + std::to_string(definitionId);
    return nullptr;
  }
  if (!CheckDefinitionWords(definition.words, definition.length, error)) {
    error = "the layout definition " + std::to_string(definitionId) + " is damaged: " + error;
    return nullptr;
  }
  if (!HasControlFactory(definition.words[0])) {
    error = "the root class of the layout definition " + std::to_string(definitionId) + " has no factory";
    return nullptr;
  }
  UIViewObject* savedView = UIViewObject::GetViewUnderConstruction();
  UIListenerList* savedListener = UIListenerList::GetDefaultListener();
  UIHandler* savedParent = UIHandler::GetDefaultParent();
  const int32_t savedOffsets = CountLayoutOffsets();
  UIViewObject::SetViewUnderConstruction(parentView);
  UIListenerList::SetDefaultListener(listener);
  // The controls' key handlers go under the listener when it is a handler
  // (a panel), and are roots of their own otherwise.
  UIHandler::SetDefaultParent(dynamic_cast<UIHandler*>(listener));
  DefinitionWalk walk(definition.words, definition.length, true);
  UIViewObject* root = nullptr;
  walk.Run(root);
  // Offsets a definition pushed without popping do not leak into the next.
  while (CountLayoutOffsets() > savedOffsets) PopLayoutOffset();
  UIViewObject::SetViewUnderConstruction(savedView);
  UIListenerList::SetDefaultListener(savedListener);
  UIHandler::SetDefaultParent(savedParent);
  if (!root) {
    error = "the factory made nothing of the layout definition " + std::to_string(definitionId);
    return nullptr;
  }
  root->Realize();
  return root;
}
