// Action Lists in documents and files of the host stand-in: the profile
// storage and the operation library started, two kinds of stored test
// operation registered, and repositories made by the session layer.
#pragma once

#include <string>

#include "binding/PDFEditCalls.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/PrototypeRegistry.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "profiles/ActionList.h"
#include "session/ActionListRepositoryDocument.h"
#include "session/XARepositoryDocument.h"
#include "tests/profiles/ProfileFixture.h"

// A stored test operation: one integer setting (key 1) and, when it has
// one, the name of an element it keeps (the first element reference key).
class StoredProbe : public XAVOperation {
 public:
  StoredProbe(int32_t code, int32_t kind, int32_t version) : fKind(kind), fVersion(version) { SetTypeCode(code); }
  StoredProbe(const StoredProbe&) = default;
  XAVOperation* Clone() const override { return new StoredProbe(*this); }
  int32_t GetKind() const override { return fKind; }
  int32_t GetClassVersion() const override { return fVersion; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override {
    XAVOperation::WriteProperties(dict, repository);
    dict.SetInt(1, value);
    if (!element.empty()) dict.SetString(GetRepositoryKey(), GBytes(element.c_str()), true);
  }
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override {
    XAVOperation::ReadProperties(dict, repository);
    dict.GetInt(1, value);
    GBytes name;
    if (dict.GetString(GetRepositoryKey(), name)) element = name.CStr();
  }
  int32_t value = -1;
  std::string element;

 private:
  int32_t fKind;
  int32_t fVersion;
};

inline constexpr int32_t kProbeAction = 9101;     // an action, version 1
inline constexpr int32_t kProbeSelection = 9102;  // a selection, version 2

class ActionListTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    ASSERT_TRUE(InitOperationLibrary());
    PrototypeRegistry::Append(new StoredProbe(kProbeAction, 2, 1));
    PrototypeRegistry::Append(new StoredProbe(kProbeSelection, 1, 2));
    RegisterActionListRepository();
    XARepositoryDocument::InitAtoms();
  }
  void TearDown() override {
    SetActionListRepositoryMaker(nullptr);
    TermOperationLibrary();
    ProfileTest::TearDown();
  }
  static StoredProbe* Probe(int32_t code, int32_t value, const std::string& element = "") {
    auto* probe = static_cast<StoredProbe*>(CreateOperationByType(code));
    probe->value = value;
    probe->element = element;
    return probe;
  }
  // A rectangle path of the width, which tells elements apart.
  static void StorePath(ActionListRepository& repository, const char* name, int width) {
    PDEPath path = PDEPathCreate();
    PDEPathSetPaintOp(path, kPDEFill);
    PDEPathAddSegment(path, kPDERect, 0, 0, width * fixedOne, 10 * fixedOne, 0, 0);
    repository.Document()->StoreElement(GBytes(name), path);
    PDERelease(path);
  }
  // The width of the named element's box; -1 when the repository has none.
  static int WidthOf(ActionListRepository& repository, const char* name) {
    PDEElement element = repository.Document()->FindElement(GBytes(name));
    if (element == nullptr) return -1;
    ASFixedRect box;
    PDEElementGetBBox(element, &box);
    PDERelease(element);
    return (box.right - box.left) / fixedOne;
  }
  static std::vector<std::string> Names(ActionListRepository& repository) {
    std::vector<GBytes> names;
    repository.ListNames(names);
    std::vector<std::string> out;
    for (const GBytes& name : names) out.emplace_back(name.CStr());
    return out;
  }
  // The operations of a list, as (type, value, element) texts.
  static std::vector<std::string> Loaded(ActionList& list, int32_t* result = nullptr) {
    XAVActionSequence sequence(0, -1, -1, -1);
    const int32_t bits = list.AppendToSequence(sequence);
    if (result) *result = bits;
    std::vector<std::string> out;
    for (int32_t i = 0; i < sequence.Count(); ++i) {
      auto* probe = dynamic_cast<StoredProbe*>(sequence.At(i));
      out.push_back(probe ? std::to_string(probe->GetTypeCode()) + ":" + std::to_string(probe->value) + ":" +
                                probe->element
                          : "?");
    }
    return out;
  }
};
