// Tests of the casts between the library's classes: the checked downcast, and the casts and the
// test that recognise an object of exactly one class.
#include <gtest/gtest.h>

#include <typeinfo>

#include "tarnwick/platform/Casts.h"
#include "tarnwick/platform/Classes.h"
#include "tarnwick/platform/Exceptions.h"
#include "tarnwick/platform/Interfaces.h"

namespace tarnwick {
namespace {

class TCastItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
};

// The casts answer as dynamic_cast does for the exact class, a descendant, a base and nothing.
TEST(ClassCasts, ExactClassCastAndCheckedCastAnswerAsDynamicCast) {
  class TCastItemDescendant : public TCastItem {
   public:
    using TCastItem::TCastItem;
  };
  TCastItem Item(nullptr);
  TCastItemDescendant Descendant(nullptr);
  TCollection Plain(TCollectionItemClass::Of<TCastItem>());
  TCollectionItem* AsItem = &Item;
  TCollectionItem* AsDescendant = &Descendant;
  TObject* AsPlain = &Plain;
  EXPECT_EQ(ExactClassCast<TCastItem>(AsItem), &Item);
  EXPECT_EQ(ExactClassCast<const TCastItem>(static_cast<const TCollectionItem*>(AsDescendant)), &Descendant);
  EXPECT_EQ(ExactClassCast<TCastItemDescendant>(AsItem), nullptr);
  EXPECT_EQ(ExactClassCast<TCollectionItem>(AsPlain), nullptr);
  EXPECT_EQ(ExactClassCast<TCastItem>(static_cast<TCollectionItem*>(nullptr)), nullptr);

  EXPECT_EQ(CheckedCast<TCastItem>(AsDescendant), &Descendant);
  EXPECT_EQ(CheckedCast<TCastItem>(static_cast<TCollectionItem*>(nullptr)), nullptr);
  EXPECT_THROW(CheckedCast<TCastItemDescendant>(AsItem), EInvalidCast);

  EXPECT_TRUE(IsExactClass(*AsItem, typeid(TCastItem)));
  EXPECT_FALSE(IsExactClass(*AsDescendant, typeid(TCastItem)));
  EXPECT_TRUE(IsExactClass(*AsDescendant, typeid(Descendant)));
}

// Through an interface inherited virtually (where a static cast cannot reach the object), the
// object of exactly the asked class is found, and nothing else.
TEST(ClassCasts, ExactClassObjectFindsOnlyTheExactClassBehindAnInterface) {
  class TCountedThing : public TInterfacedObject {};
  class TDerivedThing : public TCountedThing {};
  Intf<IInterface> Thing(new TCountedThing);
  Intf<IInterface> Derived(new TDerivedThing);
  EXPECT_EQ(ExactClassObject<TCountedThing>(Thing.get()), dynamic_cast<TCountedThing*>(Thing.get()));
  EXPECT_NE(ExactClassObject<TCountedThing>(Thing.get()), nullptr);
  EXPECT_EQ(ExactClassObject<const TCountedThing>(static_cast<const IInterface*>(Thing.get())),
            dynamic_cast<const TCountedThing*>(Thing.get()));
  EXPECT_EQ(ExactClassObject<TCountedThing>(Derived.get()), nullptr);
  EXPECT_EQ(ExactClassObject<TCountedThing>(static_cast<IInterface*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace tarnwick
