// The control-factory registry of the UI toolkit and its release.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/base/GArray.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/UIViewObject.h"

namespace {

UIViewObject* MakeFirst(const int32_t*, int32_t id) { return new UIViewObject(1, id); }
UIViewObject* MakeSecond(const int32_t*, int32_t id) { return new UIViewObject(2, id); }

// The class a code's factory made, or 0 for none.
int32_t FactoryMadeBy(int32_t code) {
  std::unique_ptr<UIViewObject> made(CreateControlByClassCode(code, nullptr, 7));
  return made ? made->GetClassCode() : 0;
}

TEST(ControlFactoryRegistryTest, ReleaseEmptiesTheRegistryAndIsIdempotent) {
  ReleaseFactoryRegistry();  // never registered: only clears
  EXPECT_EQ(FactoryMadeBy(0x100), 0);

  RegisterControlFactory(0x100, &MakeFirst);
  RegisterControlFactory(0x200, &MakeFirst);
  RegisterControlFactory(0x100, &MakeSecond);  // replaced in place
  EXPECT_EQ(FactoryMadeBy(0x100), 2);
  EXPECT_EQ(FactoryMadeBy(0x200), 1);
  EXPECT_EQ(FactoryMadeBy(0x300), 0);

  // A walk over the class codes that is still open when the registry goes.
  auto* walk = new GArrayIterator(*GetControlFactoryRegistry().classCodes);
  ReleaseFactoryRegistry();
  EXPECT_EQ(walk->State(), GArrayIterator::kFinished);
  delete walk;
  EXPECT_EQ(GetControlFactoryRegistry().classCodes, nullptr);
  EXPECT_EQ(GetControlFactoryRegistry().factories, nullptr);
  ReleaseFactoryRegistry();  // a second call changes nothing
  EXPECT_EQ(GetControlFactoryRegistry().classCodes, nullptr);

  // Registering after a release makes new arrays that hold only that entry.
  RegisterControlFactory(0x200, &MakeSecond);
  EXPECT_EQ(GetControlFactoryRegistry().classCodes->Count(), 1);
  EXPECT_EQ(GetControlFactoryRegistry().factories->Count(), 1);
  EXPECT_EQ(FactoryMadeBy(0x200), 2);
  EXPECT_EQ(FactoryMadeBy(0x100), 0);
  ReleaseFactoryRegistry();
}

}  // namespace
