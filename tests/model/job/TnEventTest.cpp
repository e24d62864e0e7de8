/*
 * Exercises events: their defaults and their packed and text forms, trigger texts written in full
 * and short form and read back, which triggers are valid, category names, bits and global flags,
 * the subjob id text and pid buckets. Trigger texts are written by toTriggerText and read by the
 * TnString constructor or parseTriggerText; the tests check that the round trip holds for every
 * category with a non-zero bit.
 */
#include "model/job/TnEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TnFormTesting.h"

namespace {

TEST(TnEvent, DefaultsAndWriteOrder) {
  const TnEvent event;
  EXPECT_EQ(event.category(), TN_EVENT_INVALID);
  EXPECT_EQ(str(event.categoryName()), "unknown");
  EXPECT_EQ(str(event.toTriggerText()), "-");
  EXPECT_EQ(event.interval(), -1);
  // Fields are written in this order, not by tag number: 11 follows 1, and 8 comes before 7.
  EXPECT_EQ(fieldTags(packedFields(event)),
            (std::vector<int>{1, 11, 2, 3, 4, 8, 7, 5, 6, 9, 10, 12, 13}));
  // The text form lists the fields in a fixed order of its own; the default category is written as
  // 4.
  EXPECT_EQ(textOf(event),
            "<version>1</version>\n<object type = 'event'>\n\t<category>4</category>\n"
            "\t<label></label>\n\t<job_id>-1</job_id>\n\t<sub_id>-1</sub_id>\n"
            "\t<text_id></text_id>\n\t<name></name>\n\t<extra></extra>\n\t<start>0</start>\n"
            "\t<interval>-1</interval>\n\t<flag>0</flag>\n\t<callback>-1</callback>\n"
            "\t<pid>-1</pid>\n\t<id>0</id>\n</object>");
}

// Each category adds its own words after name and type: the label for most, the sub id or "*" for
// -2 in subjob, the work name, the variable or host name, start, and start with interval for the
// repeating kinds.
TEST(TnEvent, TriggerTexts) {
  struct Case {
    TnEvent event;
    const char* text;
  } cases[] = {
      {TnEvent(42, "done").setLabel("render"), "done-job-render"},
      {TnEvent(42, 3, "done").setLabel("render"), "done-subjob-render-3"},
      {TnEvent(42, -2, "done").setLabel("render"), "done-subjob-render-*"},
      {TnEvent(42, "frame-12", "done").setLabel("render"), "done-work-render-frame-12"},
      {TnEvent()
           .setName("set")
           .setCategory(TN_EVENT_VARIABLE)
           .setLabel("render")
           .setVariableName("count"),
       "set-variable-render-count"},
      {TnEvent().setName("done").setCategory(TN_EVENT_CLIENT).setLabel("render"),
       "done-client-render"},
      {TnEvent().setName("at").setCategory(TN_EVENT_TIME).setLabel("render").setStart(5000),
       "at-time-render-5000"},
      {TnEvent()
           .setName("tick")
           .setCategory(TN_EVENT_REPEAT)
           .setLabel("render")
           .setStart(5000)
           .setInterval(3600),
       "tick-repeat-render-5000-3600"},
      {TnEvent().setName("up").setCategory(TN_EVENT_HOST).setLabel("render").setHostName("node01"),
       "up-host-render-node01"},
      {TnEvent().setName("start").setCategory(TN_EVENT_GLOBAL), "start-global"},
      {TnEvent().setName("at").setCategory(TN_EVENT_GLOBALTIME).setStart(5000),
       "at-globaltime-5000"},
      {TnEvent()
           .setName("tick")
           .setCategory(TN_EVENT_GLOBALREPEAT)
           .setStart(5000)
           .setInterval(3600),
       "tick-globalrepeat-5000-3600"},
      {TnEvent().setName("x").setCategory(99), "x-"},
  };
  // An unknown category such as 99 writes only the name and a dash.
  for (const auto& c : cases) {
    EXPECT_EQ(str(c.event.toTriggerText()), c.text);
    // Every category with a type word reads back to the same trigger text.
    if (c.event.categoryBit() != 0) {
      EXPECT_EQ(str(TnEvent(TnString(c.text)).toTriggerText()), c.text);
    }
  }
}

TEST(TnEvent, ShortTriggerTexts) {
  // The short form uses the job id, 42, in place of the label; for the time category it writes
  // only the name and a dash.
  EXPECT_EQ(str(TnEvent(42, "done").setLabel("r").toTriggerTextShort()), "done-job-42");
  EXPECT_EQ(str(TnEvent(42, -2, "done").toTriggerTextShort()), "done-subjob-42-*");
  EXPECT_EQ(str(TnEvent(42, "f-1", "done").toTriggerTextShort()), "done-work-42-f-1");
  EXPECT_EQ(str(TnEvent(42, "x").setCategory(TN_EVENT_CLIENT).toTriggerTextShort()), "x-client-42");
  EXPECT_EQ(str(TnEvent(42, "x").setCategory(TN_EVENT_TIME).toTriggerTextShort()), "x-");
}

TEST(TnEvent, ParsingTriggerTexts) {
  struct Case {
    const char* text;
    int32_t category;
    const char* name;
    const char* label;
    int32_t subId;
    const char* textId;
    int32_t start;
    int32_t interval;
  } cases[] = {
      {"done-work-render-frame-12", TN_EVENT_WORK, "done", "render", 8, "frame-12", 8, 8},
      // An empty subjob word is every subjob: sub_id -1 does not come back.
      {"done-subjob-render--1", TN_EVENT_SUBJOB, "done", "render", -2, "t", 8, 8},
      {"done-subjob-render-7", TN_EVENT_SUBJOB, "done", "render", 7, "t", 8, 8},
      {"tick-repeat-render-5000--1", TN_EVENT_REPEAT, "tick", "render", 8, "t", 5000, 0},
      // Only the first part of a label holding "-" is the label.
      {"done-job-my-render", TN_EVENT_JOB, "done", "my", 8, "t", 8, 8},
      {"up-host-render-node01", TN_EVENT_INVALID, "up", "l", 8, "t", 8, 8},
      {"done-job", TN_EVENT_JOB, "done", "", 8, "t", 8, 8},
      {"done", TN_EVENT_INVALID, "done", "l", 8, "t", 8, 8},
      {"", TN_EVENT_INVALID, "", "l", 8, "t", 8, 8},
      {"a-time-l-x", TN_EVENT_TIME, "a", "l", 8, "t", 0, 8},
      {"a-globalrepeat-9", TN_EVENT_GLOBALREPEAT, "a", "l", 8, "t", 9, 0},
      {"a-variable-l", TN_EVENT_VARIABLE, "a", "l", 8, "", 8, 8},
      {"---", TN_EVENT_INVALID, "", "l", 8, "t", 8, 8},
  };
  // Every case starts from label l, sub id 8, work name t, start 8 and interval 8, so each row
  // shows which fields parsing overwrites and which survive; "up-host-..." stays invalid with only
  // the name read, and "5000--1" gives interval 0.
  for (const auto& c : cases) {
    TnEvent event;
    event.setLabel("l").setSubId(8).setWorkName("t").setStart(8).setInterval(8);
    event.parseTriggerText(c.text);
    EXPECT_EQ(event.category(), c.category) << c.text;
    EXPECT_EQ(str(event.name()), c.name) << c.text;
    EXPECT_EQ(str(event.label()), c.label) << c.text;
    EXPECT_EQ(event.subId(), c.subId) << c.text;
    EXPECT_EQ(str(event.workName()), c.textId) << c.text;
    EXPECT_EQ(event.start(), c.start) << c.text;
    EXPECT_EQ(event.interval(), c.interval) << c.text;
  }
}

TEST(TnEvent, ValidTriggers) {
  // A valid trigger needs a name and a known lower-case category word; host is not one, so
  // "up-host-render-node01" is refused, as are "done-Job" and "done-jobs".
  for (const char* text : {"done-job", "start-global", "done-job-render", "x-globaltime-1"}) {
    EXPECT_TRUE(isValidTrigger(text)) << text;
  }
  for (const char* text :
       {"global", "and", "(render)", "", "up-host-render-node01", "done-Job", "-", "done-jobs"}) {
    EXPECT_FALSE(isValidTrigger(text)) << text;
  }
}

TEST(TnEvent, CategoriesAndNumbers) {
  struct Case {
    int32_t category;
    const char* name;
    int32_t bit;
    bool global;
  } cases[] = {
      {TN_EVENT_JOB, "job", 0x1, false},
      {TN_EVENT_SUBJOB, "subjob", 0x2, false},
      {TN_EVENT_WORK, "work", 0x4, false},
      {TN_EVENT_INVALID, "unknown", 0, false},
      {TN_EVENT_VARIABLE, "variable", 0x20, false},
      {TN_EVENT_CLIENT, "client", 0x40, false},
      {TN_EVENT_TIME, "time", 0x80, false},
      {TN_EVENT_REPEAT, "repeat", 0x100, false},
      {TN_EVENT_HOST, "unknown", 0, false},
      {TN_EVENT_GLOBAL, "global", 0x400, true},
      {TN_EVENT_GLOBALTIME, "globaltime", 0x800, true},
      {TN_EVENT_GLOBALREPEAT, "globalrepeat", 0x1000, true},
      {127, "unknown", 0, false},
  };
  // The host category and unknown numbers both name "unknown" with bit 0; only the three global
  // categories, bits 0x400 and above, report isGlobal.
  for (const auto& c : cases) {
    const TnEvent event = TnEvent().setCategory(c.category);
    EXPECT_EQ(str(event.categoryName()), c.name) << c.category;
    EXPECT_EQ(event.categoryBit(), c.bit) << c.category;
    EXPECT_EQ(event.isGlobal(), c.global) << c.category;
  }
  TnEvent event;
  // "*" and the empty text give -2, and "5x" reads its leading digits, 5; sub id -1 is written
  // back as "-1".
  EXPECT_EQ(event.setSubIdText("*").subId(), -2);
  EXPECT_EQ(event.setSubIdText("").subId(), -2);
  EXPECT_EQ(event.setSubIdText("5x").subId(), 5);
  EXPECT_EQ(str(event.setSubId(-1).subIdText()), "-1");
  // A default event's pid is -1, which gives bucket -1; a bucket count of 0 gives 0.
  EXPECT_EQ(event.pidBucket(4), -1);
  EXPECT_EQ(event.setPid(10).pidBucket(4), 2);
  EXPECT_EQ(event.pidBucket(0), 0);
}

}  // namespace
