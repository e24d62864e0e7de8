/*
 * Exercises callbacks: their defaults and written order, language names and codes, trigger
 * expressions turned into events, the ready text split into word and state pairs, pid buckets, and
 * callbacks loaded from a sectioned definition file in a temporary folder. statesOf makes a
 * throwaway callback from a ready text and returns its pairs sorted, so results do not hang on the
 * order of the hash table.
 */
#include "model/job/TnCallback.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/TnStringHash.h"
#include "model/job/TnEvent.h"
#include "support/TnFormTesting.h"
#include "support/TnTempFolder.h"

namespace {

// The pairs go through a std::set, so the text lists them in sorted order whatever order the table
// keeps.
std::string statesOf(const TnString& ready) {
  TnStringHash states;
  TnCallback().setReady(ready).readyStates(states);
  std::set<std::string> pairs;
  TnStringList keys;
  states.keys(keys);
  for (int i = 0; i < keys.count(); ++i) {
    pairs.insert(str(*keys.at(i)) + "=" + str(*states.find(*keys.at(i))));
  }
  std::string text;
  for (const std::string& pair : pairs) text += pair + ";";
  return text;
}

TEST(TnCallback, DefaultsAndWriteOrder) {
  const TnCallback callback;
  EXPECT_EQ(callback.id(), -1);
  EXPECT_EQ(callback.pid(), -1);
  EXPECT_EQ(callback.max(), -1);
  EXPECT_EQ(callback.count(), 0);
  EXPECT_EQ(callback.language(), TN_LANGUAGE_UNKNOWN);
  EXPECT_EQ(str(callback.ready()), "0");
  EXPECT_EQ(callback.lastupdate().value(), 0);
  // The packed form is compared byte for byte; its fields are not in tag order.
  EXPECT_EQ(packed(callback), hex("00000001"
                                  "0001 0001 ffffffff"
                                  "000a 0001 ffffffff"
                                  "0003 0003 00000000"
                                  "0006 0003 00000000"
                                  "0002 0001 00000005"
                                  "0005 0001 ffffffff"
                                  "0004 0001 00000000"
                                  "0009 0003 00000000"
                                  "0008 0003 00000001 30"
                                  "000b 0004 00000021 00000008 0001 0001 00000000"));
  // Read in another order, the same fields are filled.
  TnCallback back;
  // Reading goes by field, not position: fields given in another order still land, and those not
  // given keep their defaults.
  ASSERT_EQ(readBinary(back,
                       "00000001 0008 0003 00000001 31 0002 0001 00000006"
                       "000a 0001 00000007 0001 0001 00000002"),
            kReadOk);
  EXPECT_EQ(str(back.ready()), "1");
  EXPECT_EQ(back.language(), TN_LANGUAGE_POST);
  EXPECT_EQ(back.pid(), 7);
  EXPECT_EQ(back.id(), 2);
}

TEST(TnCallback, Languages) {
  struct Case {
    const char* name;
    int32_t code;
  } cases[] = {
      {"perl", 1}, {"python", 2},     {"tcl", 3},  {"tarn", 4},    {"post", 6},
      {"mail", 7}, {"dependency", 8}, {"Perl", 5}, {"unknown", 5}, {"", 5},
  };
  // Names match only in lower case: "Perl", "unknown" and the empty name all give code 5, which
  // reads back as "unknown", as do codes 0 and 9.
  for (const auto& c : cases) {
    TnCallback callback;
    EXPECT_EQ(callback.setLanguageName(c.name).language(), c.code) << c.name;
    EXPECT_EQ(str(callback.languageName()), c.code == 5 ? "unknown" : c.name) << c.name;
  }
  EXPECT_EQ(str(TnCallback().setLanguage(0).languageName()), "unknown");
  EXPECT_EQ(str(TnCallback().setLanguage(9).languageName()), "unknown");
}

TEST(TnCallback, TriggerEvents) {
  TnEventList events;
  events.append(new TnEvent());
  // Only trigger words make events: "and", "or" and parentheses add none, and done-job-a, named
  // twice, gives one event; the new events follow the one already in the list.
  TnCallback().setTriggers("done-job-a and (done-job-b or done-job-a)").triggerEvents(events);
  ASSERT_EQ(events.count(), 3);
  std::set<std::string> texts;
  for (int i = 1; i < events.count(); ++i) texts.insert(str(events.at(i)->toTriggerText()));
  EXPECT_EQ(texts, (std::set<std::string>{"done-job-a", "done-job-b"}));

  TnEventList quoted;
  // The quoted words, the empty quotes and the unmatched parentheses stop nothing; two events come
  // out of this text.
  TnCallback()
      .setTriggers("'done-work-r-f 1' \"\" ((( up-host-x-y set-variable-r-v")
      .triggerEvents(quoted);
  ASSERT_EQ(quoted.count(), 2);
  TnEventList none;
  TnCallback().triggerEvents(none);
  EXPECT_EQ(none.count(), 0);
}

TEST(TnCallback, ReadyStates) {
  // The ready text alternates a word and a state, separated by single blanks.
  EXPECT_EQ(statesOf("done-job-a 1 failed-job-b 0"), "done-job-a=1;failed-job-b=0;");
  // A word without a blank and a state after it gives no pair: the default text is one.
  EXPECT_EQ(statesOf("0"), "");
  EXPECT_EQ(statesOf(""), "");
  // A trailing word with no state after it is dropped.
  EXPECT_EQ(statesOf("a 1 b"), "a=1;");
  EXPECT_EQ(statesOf("a 1 b "), "a=1;");
  // A later state for the same word replaces the earlier one.
  EXPECT_EQ(statesOf("a 1 a 0"), "a=0;");
  // The state is the one character after the word's blank, so a second blank is itself a state,
  // and so is a NUL.
  EXPECT_EQ(statesOf("a  "), "a= ;");
  EXPECT_EQ(statesOf(tn(std::string("a \0", 3))), std::string("a=\0;", 4));
}

TEST(TnCallback, PidBucket) {
  // A negative pid gives -1 and a bucket count of 0 gives 0.
  EXPECT_EQ(TnCallback().setPid(-3).pidBucket(4), -1);
  EXPECT_EQ(TnCallback().setPid(10).pidBucket(4), 2);
  EXPECT_EQ(TnCallback().setPid(10).pidBucket(0), 0);
}

// Each section of a definition file with a language and a code becomes a callback after those
// the list holds; a section without code and a missing file add none.
TEST(TnCallback, CallbacksFromDefinitionSections) {
  // The fail-job section has a language but no code, so only two of the three sections give
  // callbacks.
  const TempFolder folder;
  const std::string file = folder.write("callbacks.def",
                                        "[done-job]\nlanguage = python\ncode = print(1)\nmax = 3\n"
                                        "[fail-job]\nlanguage = python\n"
                                        "[start-job]\nlanguage = post\ncode = x\n");
  TnCallbackList callbacks;
  callbacks.append(new TnCallback());
  // Loaded callbacks follow the one already in the list, so three entries remain.
  callbacks.readDefinitionFile(tn(file));
  ASSERT_EQ(callbacks.count(), 3);
  // The sections come in the definition file's table order.
  std::map<std::string, const TnCallback*> byTrigger;
  // The sections are keyed by trigger, as their order follows the file's table order.
  for (int i = 1; i < 3; ++i) byTrigger[str(callbacks.at(i)->triggers())] = callbacks.at(i);
  ASSERT_EQ(byTrigger.size(), 2u);
  const TnCallback* done = byTrigger["done-job"];
  const TnCallback* start = byTrigger["start-job"];
  ASSERT_TRUE(done != nullptr && start != nullptr);
  EXPECT_EQ(str(done->code()), "print(1)");
  EXPECT_EQ(str(done->languageName()), "python");
  EXPECT_EQ(done->max(), 3);
  EXPECT_EQ(str(start->languageName()), "post");
  // A section without max gives -1, the default.
  EXPECT_EQ(start->max(), -1);

  // A missing file adds nothing and leaves the list as it was.
  callbacks.readDefinitionFile(tn(folder.at("missing.def")));
  EXPECT_EQ(callbacks.count(), 3);
}

}  // namespace
