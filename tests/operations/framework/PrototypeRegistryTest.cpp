// The operation library's start and stop and the prototype registry: clones
// by type code and by name, light prototypes behind wrappers, listings.
#include "operations/framework/PrototypeRegistry.h"

#include <string>
#include <vector>

#include "color/EditLibrary.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVLightOperation.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// Module hooks that log their init and exit calls.
std::vector<std::string>& HookLog() {
  // Built on the first call, so it is ready even if a hook is used during static initialisation.
  // It is shared by all tests in the program, so a test must clear it before comparing.
  static std::vector<std::string> log;
  return log;
}
class LoggingHook : public GModule {
 public:
  // Hands its own address to the hook list, so the object has to stay alive as long as the library
  // may start or stop; namespace-scope objects meet that.
  explicit LoggingHook(const char* name) : fName(name) { RegisterEditModuleHook(this); }
  void Init() override { HookLog().push_back(std::string("init ") + fName); }
  void Exit() override { HookLog().push_back(std::string("exit ") + fName); }

 private:
  const char* fName;
};
// Objects in one source file are constructed in declaration order, so "first" registers before
// "second", and the expected log below rests on that.
LoggingHook gFirstHook("first"), gSecondHook("second");

// Check makers added against link order: the catalogue lists the JavaScript
// check before the layers check; a class it does not list comes last.
const bool gMakersAdded = [] {
  // The cast gives the lambda the base pointer as its return type. The null counter keeps these
  // probes out of the deletion counts.
  AddOperationMaker(OperationGroup::kChecks, "RegistryTestUnlisted",
                    [] { return static_cast<XAVOperation*>(new ProbeOperation(990001, 2, nullptr, "Probe unlisted")); });
  AddOperationMaker(OperationGroup::kChecks, "XAVCheckLayers",
                    [] { return static_cast<XAVOperation*>(new ProbeOperation(990002, 2, nullptr, "Probe layers")); });
  AddOperationMaker(OperationGroup::kChecks, "XAVCheckJavascript",
                    [] { return static_cast<XAVOperation*>(new ProbeOperation(990003, 2, nullptr, "Probe javascript")); });
  // The value itself does not matter; initialising the constant is what runs the three calls
  // before the tests start.
  return true;
}();

// A light selection that counts its deletions. Copies share the counter pointer, so deleting a
// clone counts as well, and the pointer must not be null because the destructor does not check it.
class WeightSelection : public XAVLightSelection {
 public:
  explicit WeightSelection(int* deleted) : fDeleted(deleted) { SetTypeCode(2010); }
  WeightSelection(const WeightSelection& other) = default;
  ~WeightSelection() override { ++*fDeleted; }
  XAVLightOperation* Clone() const override { return new WeightSelection(*this); }
  void GetName(GText& out) const override { out = GText("Select by line weight"); }
  void Test(XANode&, XAVFlagStack& stack) override { stack.Append(1); }

 private:
  int* fDeleted;
};

class RegistryTest : public FrameworkTest {
 protected:
  // Tests rely on this order: the light selection sits at index 1, and two prototypes share code
  // 1010 to show which one wins. The last probe has no name and falls back to the one from
  // XAVOperation.
  void Register() {
    PrototypeRegistry::Append(new ProbeOperation(1010, 2, &deleted, "Line Weight"));
    PrototypeRegistry::AppendLight(new WeightSelection(&deleted));
    PrototypeRegistry::Append(new ProbeOperation(1010, 2, &deleted, "Second Line Weight"));
    PrototypeRegistry::Append(new ProbeOperation(3140, 3, &deleted));
  }
  // A fixture member, so it still exists when TearDown stops the library and the prototypes count
  // their deletion.
  int deleted = 0;
};

TEST_F(RegistryTest, ClonesAreMadeByTypeCodeAndByName) {
  Register();
  std::unique_ptr<XAVOperation> byType(CreateOperationByType(1010));
  ASSERT_NE(byType, nullptr);
  GText name;
  byType->GetName(name);
  EXPECT_EQ(name, GText("Line Weight"));  // the first registered with the code
  EXPECT_NE(byType.get(), PrototypeRegistry::Get()->At(0));

  std::unique_ptr<XAVOperation> light(CreateOperationByType(2010));
  auto* wrapper = dynamic_cast<XAVItemWrapper*>(light.get());
  ASSERT_NE(wrapper, nullptr);
  // Cloning the wrapper must also clone the light operation inside it, otherwise both wrappers
  // would hold the same inner object. The cast relies on the light selection being at index 1.
  EXPECT_NE(wrapper->GetInner(), static_cast<XAVItemWrapper*>(PrototypeRegistry::Get()->At(1))->GetInner());
  EXPECT_EQ(light->GetKind(), 1);

  std::unique_ptr<XAVOperation> byName(CreateOperationByName(GText(u"Second Line Weight")));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->GetTypeCode(), 1010);
  std::unique_ptr<XAVOperation> unknownName(CreateOperationByName(GText("Unknown Check")));
  EXPECT_EQ(unknownName, nullptr);
  std::unique_ptr<XAVOperation> byDefaultName(CreateOperationByName(GText("Unknown Action")));
  ASSERT_NE(byDefaultName, nullptr);
  EXPECT_EQ(byDefaultName->GetTypeCode(), 3140);
  EXPECT_EQ(CreateOperationByType(4444), nullptr);
}

// A kind of -1 lists everything. Other values are compared with GetListCategory, not GetKind: a
// probe of kind 2 or 3 answers 3, so category 3 holds three names and category 2 only the wrapped
// selection.
TEST_F(RegistryTest, ListingsFollowTheCategoryInRegistrationOrder) {
  Register();
  GTextArray all, actions, selections;
  ListOperationsOfKind(-1, all);
  ListOperationsOfKind(3, actions);
  ListOperationsOfKind(2, selections);
  ASSERT_EQ(all.Count(), 4);
  EXPECT_EQ(all[3], GText("Unknown Action"));
  ASSERT_EQ(actions.Count(), 3);  // the probe check answers 3 too
  EXPECT_EQ(actions[1], GText("Second Line Weight"));
  ASSERT_EQ(selections.Count(), 1);
  EXPECT_EQ(selections[0], GText("Select by line weight"));
}

// The nested start raises the count by one and its stop takes it back, leaving the registry alone.
// Only the stop that matches the fixture's start deletes the prototypes, and no clones are made
// here, so the count is exactly 4.
TEST_F(RegistryTest, StartsAndStopsAreCounted) {
  Register();
  const int startsBefore = OperationLibraryStartCount();
  ASSERT_TRUE(InitOperationLibrary());
  EXPECT_EQ(OperationLibraryStartCount(), startsBefore + 1);
  TermOperationLibrary();
  EXPECT_TRUE(PrototypeRegistry::Exists());
  EXPECT_EQ(deleted, 0);
  TermOperationLibrary();  // the fixture's start
  EXPECT_FALSE(PrototypeRegistry::Exists());
  EXPECT_EQ(XAVItemWrapper::GetFlagStack(), nullptr);
  EXPECT_EQ(deleted, 4);  // every prototype, the light one with its wrapper
  TermOperationLibrary();  // a stop without a start is harmless
  EXPECT_EQ(OperationLibraryStartCount(), 0);
  ASSERT_TRUE(InitOperationLibrary());  // for the fixture's stop
  // The restarted library has a new registry, so nothing from the earlier Register call is found.
  EXPECT_EQ(CreateOperationByType(1010), nullptr);
}

TEST_F(RegistryTest, HooksInitAndExitInRegistrationOrderAroundTheEditManager) {
  EXPECT_NE(GetCurrentEditManager(), nullptr);
  // The fixture's own start has already logged its init calls, which would otherwise lead the
  // list.
  HookLog().clear();
  TermOperationLibrary();  // the fixture's start
  EXPECT_EQ(GetCurrentEditManager(), nullptr);
  ASSERT_TRUE(InitOperationLibrary());
  ASSERT_TRUE(InitOperationLibrary());  // a nested start runs no hook
  TermOperationLibrary();
  EXPECT_NE(GetCurrentEditManager(), nullptr);
  const std::vector<std::string> expected{"exit first", "exit second", "init first", "init second"};
  EXPECT_EQ(HookLog(), expected);
}

TEST_F(RegistryTest, CheckPrototypesFollowTheCatalogueNotTheLinkOrder) {
  RegisterCheckPrototypes();
  GTextArray names;
  ListOperationsOfKind(-1, names);
  // Gives the position of a name in the listing, or -1. Both returns must have type int32_t for
  // the lambda's return type to be deduced.
  auto indexOf = [&](const char* name) {
    for (int32_t i = 0; i < names.Count(); ++i)
      if (names[i] == GText(name)) return i;
    return int32_t{-1};
  };
  const int32_t javascript = indexOf("Probe javascript");
  const int32_t layers = indexOf("Probe layers");
  const int32_t unlisted = indexOf("Probe unlisted");
  // Checking only this one for -1 is enough: the two strict comparisons that follow then force the
  // other positions above zero.
  ASSERT_GE(javascript, 0);
  EXPECT_LT(javascript, layers);
  EXPECT_LT(layers, unlisted);
  EXPECT_EQ(unlisted, names.Count() - 1);
}

}  // namespace
