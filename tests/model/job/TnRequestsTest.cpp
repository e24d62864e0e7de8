// Fields, filters, queries, commands and modify commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/job/TnCommand.h"
#include "model/job/TnQuery.h"
#include "support/TnFormTesting.h"

namespace {

// A field takes its first byte as its sign when that byte is one of > * ~ = % <, and the rest as
// its name; otherwise the sign is 0 and the whole text is the name, so "a>b" has no sign and "<<"
// loses one byte only, giving sign '<' and name "<".
TEST(TnField, SignFromTheFirstByte) {
  struct Case {
    const char* text;
    char sign;
    const char* name;
  } cases[] = {{">100", '>', "100"}, {"100", 0, "100"},  {"", 0, ""},
               {"*", '*', ""},       {"~ab", '~', "ab"}, {"=x", '=', "x"},
               {"%y", '%', "y"},     {"<<", '<', "<"},   {"a>b", 0, "a>b"}};
  for (const Case& c : cases) {
    const TnField field((TnString(c.text)));
    EXPECT_EQ(field.sign(), c.sign) << c.text;
    EXPECT_EQ(str(field.name()), c.name) << c.text;
  }
  // A plain text keeps the sign there was.
  TnField field;
  // setFromText with a text that has no sign byte leaves the sign set before it.
  field.setSign('>').setFromText("7");
  EXPECT_EQ(field.sign(), '>');
  EXPECT_EQ(str(field.name()), "7");
}

// The name-and-value constructor gives sign '=' and one unsigned field; the three-argument one
// takes the filter's sign and reads the value's first byte as the field's sign, so "<50" gives '<'
// and name "50". A name alone gives no fields.
TEST(TnFilter, Constructors) {
  const TnFilter status(TnString("status"), TnString("running"));
  EXPECT_EQ(status.sign(), '=');
  EXPECT_FALSE(status.neg());
  ASSERT_EQ(status.fields().count(), 1);
  EXPECT_EQ(str(status.fields().at(0)->name()), "running");
  EXPECT_EQ(status.fields().at(0)->sign(), 0);
  const TnFilter priority(TnString("priority"), '>', TnString("<50"));
  EXPECT_EQ(priority.sign(), '>');
  EXPECT_EQ(priority.fields().at(0)->sign(), '<');
  EXPECT_EQ(str(priority.fields().at(0)->name()), "50");
  const TnFilter user((TnString("user")));
  EXPECT_EQ(user.sign(), '=');
  EXPECT_EQ(user.fields().count(), 0);
  // Tag 2 is not the filter's.
  EXPECT_EQ(fieldTags(packedFields(status)), (std::vector<int>{1, 3, 4, 5}));
}

// The kill constructor sets action 207 and nothing else: a copy with its action reset to 0 packs
// to the default command's bytes.
TEST(TnCommand, DefaultsAndAction) {
  const TnCommand command;
  EXPECT_TRUE(command.restrictions());
  EXPECT_TRUE(command.background());
  EXPECT_EQ(command.limit(), 0);
  EXPECT_EQ(command.action(), 0);
  const TnCommand kill(TN_COMMAND_KILL_JOB);
  EXPECT_EQ(kill.action(), 207);
  EXPECT_EQ(packed(TnCommand(kill).setAction(0)), packed(command));
}

// Each list, and each filter's own field list, is copied, so clearing and appending on the copy
// leave the original's bytes unchanged; assigning back restores them.
TEST(TnCommand, CopiesOwnTheirLists) {
  TnCommand command(TN_COMMAND_RETRY_WORK);
  command.filterList().append(new TnFilter(TnString("user"), TnString("ann")));
  command.jobIdList().append(new TnJobId(12, 3));
  command.workIdList().append(new TnWorkId(12, "a"));
  command.callbackIdList().append(new TnCallbackId(12, 1));
  command.groupList().append(new TnString("gpu"));
  command.setLimit(5).setBackground(false).setRestrictions(false);
  TnCommand copy(command);
  const std::vector<unsigned char> bytes = packed(command);
  EXPECT_EQ(packed(copy), bytes);
  copy.jobIdList().clear();
  copy.filterList().at(0)->fields().clear();
  copy.groupList().append(new TnString("cpu"));
  EXPECT_EQ(packed(command), bytes);
  copy = command;
  EXPECT_EQ(packed(copy), bytes);
}

// A plain command reads the modify command's eleven fields without error and packs exactly its
// first nine, so the command's fields are written first and the two after them are not kept by the
// plain reader.
TEST(TnModifyCommand, WritesTheCommandFirstAndAPlainCommandSkipsTheRest) {
  TnModifyCommand modify;
  modify.setAction(TN_COMMAND_MODIFY_JOB);
  modify.jobIdList().append(new TnJobId(12));
  modify.setJob(TnJob().setPriority(80).setName("new"));
  modify.fields().append(new TnField(TnString("priority")));
  modify.fields().append(new TnField(TnString("name")));
  const std::vector<unsigned char> fields = packedFields(modify);
  EXPECT_EQ(fieldTags(fields), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  TnCommand plain;
  ASSERT_EQ(readBinary(plain, packed(modify)), kReadOk);
  EXPECT_EQ(plain.action(), 211);
  ASSERT_EQ(plain.jobIdList().count(), 1);
  std::vector<std::vector<unsigned char>> commandPart = splitFields(fields);
  commandPart.resize(9);
  EXPECT_EQ(splitFields(packedFields(plain)), commandPart);
  TnModifyCommand copy;
  EXPECT_EQ(copy.copyFrom(modify), 2);
  EXPECT_EQ(packed(copy), packed(modify));
  EXPECT_EQ(copy.job().priority(), 80);
  // The copy holds its own job: renaming the original's job leaves the copy's name "new" until the
  // copy reads the original's text.
  modify.job().setName("changed");
  EXPECT_EQ(str(copy.job().name()), "new");
  ASSERT_EQ(readRecordText(copy, textOf(modify)), kReadOk);
  EXPECT_EQ(str(copy.job().name()), "changed");
}

// The field list (tag 2) is written before the filter list (tag 1); bytes with the two swapped
// still read, and what they read packs like the original.
TEST(TnQuery, WritesTheFieldListFirstAndReadsEitherOrder) {
  TnQuery query;
  query.filterList().append(new TnFilter(TnString("user"), TnString("ann")));
  query.fieldList().append(new TnField(TnString("subjobs")));
  const std::vector<unsigned char> fields = packedFields(query);
  EXPECT_EQ(fieldTags(fields), (std::vector<int>{2, 1}));
  const std::vector<std::vector<unsigned char>> split = splitFields(fields);
  std::vector<unsigned char> swapped = hex("00000001");
  swapped.insert(swapped.end(), split[1].begin(), split[1].end());
  swapped.insert(swapped.end(), split[0].begin(), split[0].end());
  TnQuery read;
  ASSERT_EQ(readBinary(read, swapped), kReadOk);
  EXPECT_EQ(packed(read), packed(query));
}

}  // namespace
