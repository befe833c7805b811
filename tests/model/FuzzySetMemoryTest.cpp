// The memory of sets of both model forms: where a set is made and where it dies, across
// threads.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tarnwick/model/FuzzySet.h"
#include "tarnwick/model/IFuzzyLogic.h"
#include "tarnwick/platform/detail/BlockCache.h"

namespace tarnwick {
namespace {

// Sets of both forms, and their point lists, take their memory from blocks that the sets dying
// in the same thread left behind. Whatever thread made a set, it may die in any other, also
// after its maker ended (the leak and address checkers of the ci build see a block kept past
// its thread's end or used after its set died).
TEST(FuzzySetMemory, SetsOfBothFormsLiveAndDieInAnyThread) {
  constexpr int Count = static_cast<int>(detail::kSetCacheBytes / sizeof(TFuzzySet)) + 50;
  const auto Expression = [](int I) { return std::to_string(I) + ".0000"; };
  std::vector<std::unique_ptr<TFuzzySet>> Plain;
  std::vector<Intf<IFuzzySet>> Counted;
  std::thread Maker([&] {
    std::vector<std::unique_ptr<TFuzzySet>> KeptPlain;
    std::vector<Intf<IFuzzySet>> KeptCounted;
    for (int I = 0; I < 2 * Count; ++I) {
      auto Set = std::make_unique<TFuzzySet>(nullptr);
      Set->CreateCrispValue(I);
      Intf<IFuzzySet> ISet(new TIFuzzySet(nullptr));
      ISet->CreateCrispValue(I);
      (I % 2 == 0 ? Plain : KeptPlain).push_back(std::move(Set));
      (I % 2 == 0 ? Counted : KeptCounted).push_back(std::move(ISet));
    }
    KeptPlain.clear();  // more than the thread keeps blocks for
    KeptCounted.clear();
  });
  Maker.join();
  for (int I = 0; I < Count; ++I) {
    const auto Index = static_cast<std::size_t>(I);
    EXPECT_EQ(Plain[Index]->GetExpression(), Expression(2 * I));
    EXPECT_EQ(Counted[Index]->GetExpression(), Expression(2 * I));
  }
  Plain.clear();
  Counted.clear();
}

}  // namespace
}  // namespace tarnwick
