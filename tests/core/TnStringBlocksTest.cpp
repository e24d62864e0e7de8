#include "core/TnStringBlocks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/TnSecureString.h"
#include "core/TnStringList.h"

namespace {

// More strings than one block holds, so that every case spans blocks.
constexpr int kMany = 1500;

TnStringList madeInBlocks(int count) {
  TnStringList list;
  TnStringBlocks strings;
  for (int i = 0; i < count; ++i) list.append(strings.make(TnString(i)));
  return list;
}

TEST(TnStringBlocks, MakesWhatNewMakes) {
  TnStringBlocks strings;
  const TnString longText("a text too long to be kept inside the string object");
  TnSecureString secret("key", 3);
  const std::vector<TnString*> made = {strings.make(), strings.make("frame", 5),
                                       strings.make(longText), strings.make(secret)};
  const std::vector<TnString*> plain = {new TnString(), new TnString("frame", 5),
                                        new TnString(longText), new TnString(secret)};
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(*made[i], *plain[i]);
    EXPECT_EQ(made[i]->capacity(), plain[i]->capacity());
    EXPECT_EQ(made[i]->isNull(), plain[i]->isNull());
    EXPECT_EQ(made[i]->isSecure(), plain[i]->isSecure());
    EXPECT_NE(TnStringBlocks::blockOf(made[i]), nullptr);
    EXPECT_EQ(TnStringBlocks::blockOf(plain[i]), nullptr);
  }
  for (size_t i = 0; i < made.size(); ++i) {
    delete made[i];
    delete plain[i];
  }
}

// Sanitizer builds report a block freed twice or never freed.
TEST(TnStringBlocks, EachStringIsFreedOnItsOwnTermsAndTheBlocksWithTheLast) {
  TnStringList list = madeInBlocks(kMany);
  list.append(new TnString("on its own"));
  ASSERT_EQ(list.count(), kMany + 1);
  EXPECT_EQ(*list.at(700), "700");
  // Taken out and freed one by one, from both ends and the middle.
  delete list.takeAt(600);
  delete list.pop();
  delete list.listNext();
  TnString* kept = list.takeAt(1000);
  TnBase* asBase = list.takeAt(5);
  delete asBase;
  // A string taken out outlives the list and is freed on another thread.
  list.clear();
  EXPECT_EQ(*kept, "1002");
  std::thread([kept] { delete kept; }).join();
}

TEST(TnStringBlocks, ListsAndTheirCopiesFreeTheirStrings) {
  TnStringList list = madeInBlocks(kMany);
  TnStringList copy(list);
  TnStringList moved(std::move(list));
  EXPECT_EQ(copy.joinStrings(","), moved.joinStrings(","));
  std::thread([&moved] { moved.clear(); }).join();
}

}  // namespace
