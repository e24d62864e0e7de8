/*
 * Checks TnMessage: its default binary and text forms, and the content object it carries under a
 * type code. It also covers how reading treats unknown or malformed content, how copies and
 * ownership of content work, and the object factory that turns a type code into a new record.
 * Expected bytes are written as hex text, and packed and readBinary from the form-testing support
 * turn records into bytes and back.
 */
#include "core/TnMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TnFile.h"
#include "core/TnObjectFactory.h"
#include "core/TnStringList.h"
#include "support/TnFormTesting.h"

namespace {

// The exact bytes of a default message, with the fields in the same order as its text form.
const char* kDefaultEnvelope =
    "00 00 00 01"
    " 00 01 00 01 00 00 00 00"                                      // tag
    " 00 02 00 03 00 00 00 00"                                      // user
    " 00 05 00 03 00 00 00 00"                                      // domain
    " 00 06 00 04 00 00 00 9b 00 00 00 08 00 01 00 03 00 00 00 00"  // mac_address
    " 00 04 00 01 00 00 00 00"                                      // content_type
    " 00 07 00 01 00 00 02 12"                                      // version 530
    " 00 08 00 03 00 00 00 00"                                      // tarn_domain
    " 00 09 00 03 00 00 00 00";                                     // tarn_region

// The list is heap-allocated so that a message can take it through setContent.
TnStringList* stringsOf(std::initializer_list<const char*> texts) {
  auto* list = new TnStringList();
  for (const char* t : texts) list->append(new TnString(t));
  return list;
}

TEST(TnMessage, DefaultEnvelopeForms) {
  TnMessage message;
  EXPECT_EQ(packed(message), hex(kDefaultEnvelope));
  const TnBytes messageText = message.toText();
  EXPECT_STREQ(messageText.data(),
               "<version>1</version>\n<object type = 'message'>\n\t<tag>0</tag>\n\t<user></user>\n"
               "\t<domain></domain>\n\t<mac_address>\n\t\t<object type = 'macaddress'>\n"
               "\t\t\t<value></value>\n\t\t</object>\n\t</mac_address>\n"
               "\t<content_type>0</content_type>\n\t<version>530</version>\n"
               "\t<tarn_domain></tarn_domain>\n\t<tarn_region></tarn_region>\n</object>");
}

TEST(TnMessage, ContentTravelsAfterItsTypeAndIsBuiltByCode) {
  TnMessage request(102);
  request.setUser("ann").setContent(stringsOf({"a", "bc"}));
  // Setting content also sets contentType to the content's own type code, and the packed bytes
  // must contain contentField somewhere. Reading them back rebuilds a TnStringList from that code.
  EXPECT_EQ(request.contentType(), TnStringList::kTypeCode);
  const auto bytes = packed(request);
  const std::string contentField = "00 04 00 01 00 00 00 37 00 03 00 04 00 00 00 37";
  EXPECT_NE(std::string(bytes.begin(), bytes.end())
                .find(std::string(reinterpret_cast<const char*>(hex(contentField).data()),
                                  hex(contentField).size())),
            std::string::npos);

  TnMessage reply;
  ASSERT_EQ(readBinary(reply, bytes), kReadOk);
  EXPECT_EQ(reply.tag(), 102);
  EXPECT_STREQ(reply.user().cStr(), "ann");
  auto* list = dynamic_cast<TnStringList*>(reply.content());
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->joinStrings(",").cStr(), "a,bc");
}

TEST(TnMessage, UnregisteredContentEndsTheReadingAndLogs) {
  TnMessage message;
  const auto bytes =
      hex("00 00 00 01 00 01 00 01 00 00 00 05 00 04 00 01 00 00 00 0d"
          " 00 03 00 04 00 00 00 0d 00 00 00 08 00 01 00 01 0a 00 00 01"
          " 00 07 00 01 00 00 01 5e 00 08 00 03 00 00 00 01 66");
  testing::internal::CaptureStdout();
  // Content type 13 has no maker, yet reading still reports kReadOk and prints one line. The tag
  // and content type are kept, while the fields checked after them keep their default values.
  ASSERT_EQ(readBinary(message, bytes), kReadOk);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "trying to decode unregistered class: 13\n");
  EXPECT_EQ(message.content(), nullptr);
  EXPECT_EQ(message.tag(), 5);
  EXPECT_EQ(message.contentType(), 13);
  EXPECT_EQ(message.version(), 530);
  EXPECT_STREQ(message.tarnDomain().cStr(), "");
}

TEST(TnMessage, ContentOfTheWrongShapeLeavesNone) {
  struct Case {
    const char* what;
    const char* field;
  } cases[] = {
      {"length past the data", "00 03 00 04 00 00 00 37 00 00 00 40 00 01"},
      {"negative length", "00 03 00 04 00 00 00 37 ff ff ff ff"},
      {"truncated type code", "00 03 00 04 00 00"},
  };
  // Each case follows the version word with one broken field. A length past the data, or a
  // negative one, drops the old content; a type code cut short ends the read before the old
  // content is touched.
  for (const auto& c : cases) {
    TnMessage message;
    message.setContent(stringsOf({"old"}));
    ASSERT_EQ(readBinary(message, hex(std::string("00 00 00 01 ") + c.field)), kReadOk);
    if (std::string(c.what) == "truncated type code") {
      ASSERT_NE(message.content(), nullptr) << c.what;
    } else {
      EXPECT_EQ(message.content(), nullptr) << c.what;
    }
  }
}

TEST(TnMessage, VersionAndContentTypeRules) {
  TnMessage message;
  message.setVersion(350);
  // A read that does not set the version leaves 350 in place. contentType keeps the last content's
  // code even after that content is detached and cleared.
  ASSERT_EQ(readBinary(message, hex("00 00 00 01 00 01 00 01 00 00 00 09")), kReadOk);
  EXPECT_EQ(message.version(), 350);
  message.setContent(stringsOf({}));
  delete message.detachContent();
  message.setContent(nullptr);
  EXPECT_EQ(message.contentType(), TnStringList::kTypeCode);
}

TEST(TnMessage, CopiesCarryACopyOfTheContent) {
  TnMessage original(3);
  original.setTarnRegion("east").setContent(stringsOf({"x", "y"}));
  original.setAddress(TnAddress(0x7f000001));
  // The copy owns a separate copy of the content but not the address, which comes out unset.
  // Assignment gives the same binary form as the original.
  TnMessage copy(original);
  ASSERT_NE(copy.content(), nullptr);
  EXPECT_NE(copy.content(), original.content());
  EXPECT_STREQ(static_cast<TnStringList*>(copy.content())->joinStrings(",").cStr(), "x,y");
  EXPECT_STREQ(copy.tarnRegion().cStr(), "east");
  EXPECT_TRUE(copy.address().isUnset());
  TnMessage assigned;
  assigned = original;
  EXPECT_EQ(packed(assigned), packed(original));
}

TEST(TnMessage, LentContentOfAnUnknownTypeIsLeftToItsOwner) {
  TnAddress lent(0x0a000001);
  testing::internal::CaptureStdout();
  {
    // The message is destroyed inside the capture. Content of a type it cannot free is left alone,
    // with only a leak warning printed, so the stack object keeps its value.
    TnMessage message;
    message.setContent(&lent);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: possible memory leak in message module\n");
  EXPECT_EQ(lent.value(), 0x0a000001u);
}

TEST(TnMessage, TextReadingFillsOnlyExistingContent) {
  TnMessage original(4);
  original.setContent(stringsOf({"t"}));
  const TnBytes originalText = original.toText();
  const std::string text = std::string("<pack>") + originalText.data() + "</pack>";
  TnMessage bare;
  // Text reading builds no content: bare gets the tag but no content, and only a message that
  // already holds a TnStringList gets its strings filled.
  ASSERT_EQ(bare.fromText(text.data(), static_cast<int64_t>(text.size())), kReadOk);
  EXPECT_EQ(bare.tag(), 4);
  EXPECT_EQ(bare.content(), nullptr);
  TnMessage ready;
  ready.setContent(new TnStringList());
  ASSERT_EQ(ready.fromText(text.data(), static_cast<int64_t>(text.size())), kReadOk);
  EXPECT_STREQ(static_cast<TnStringList*>(ready.content())->joinStrings(",").cStr(), "t");
}

TEST(TnObjectFactory, UnknownCodesBuildNothing) {
  // Zero, negative, unregistered and out-of-range codes each give null and print one line naming
  // the code.
  for (int code : {7, 0, -1, 13, kMaxTypeCode, 100000}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(createObject(code), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "trying to decode unregistered class: " + std::to_string(code) + "\n");
  }
}

TEST(TnObjectFactory, ATableBuildsWhatItsListEntered) {
  TnTypeTable table;
  // maker gives the function entered for a code, or null for codes the list did not name and for
  // -1.
  table.enter(TnTypeList<TnStringList, TnMacaddress>{});
  const std::unique_ptr<TnPack> made(table.maker(TnStringList::kTypeCode)());
  EXPECT_NE(dynamic_cast<TnStringList*>(made.get()), nullptr);
  EXPECT_NE(table.maker(TnMacaddress::kTypeCode), nullptr);
  EXPECT_EQ(table.maker(TnFile::kTypeCode), nullptr);
  EXPECT_EQ(table.maker(-1), nullptr);
}

TEST(TnObjectFactoryDeathTest, ACodeEnteredTwiceOrOutOfRangeEndsTheProgram) {
  TnTypeTable table;
  table.enter(55, "string_list", &makeRecord<TnStringList>);
  // Entering a code twice, or one outside 1 to 255, ends the program with a message naming both
  // entries or the range; kMaxTypeCode is 256.
  EXPECT_DEATH(table.enter(55, "other_list", &makeRecord<TnStringList>),
               "type code 55 entered twice, for \"string_list\" and \"other_list\"");
  EXPECT_DEATH(table.enter(kMaxTypeCode, "far", &makeRecord<TnStringList>),
               "type code 256 of \"far\" is outside 1 to 255");
}

// Every class entered in the factory, from any layer: its code and name, and both forms read
// back to the same bytes.
TEST(TnObjectFactory, EveryRegisteredRecordSurvivesBothForms) {
  int registered = 0;
  // Walks every code below kMaxTypeCode. Each registered code must build a record of that code
  // with a name, and its binary and text forms, read into a fresh record, must give back identical
  // bytes and text. At least 10 codes must be registered.
  for (int code = 0; code < kMaxTypeCode; ++code) {
    if (!isRegisteredType(code)) continue;
    ++registered;
    TnPack* record = createObject(code);
    ASSERT_NE(record, nullptr) << code;
    EXPECT_EQ(record->typeCode(), code);
    TnString name;
    EXPECT_GT(record->typeName(name).length(), 0) << code;

    const TnBytes recordBytes = record->toBinary();
    TnPack* fromBinary = createObject(code);
    EXPECT_EQ(fromBinary->fromBinary(recordBytes.data(), recordBytes.length()), kReadOk) << code;
    const TnBytes fromBinaryBytes = fromBinary->toBinary();
    EXPECT_EQ(std::string(fromBinaryBytes.data(), fromBinaryBytes.length()),
              std::string(recordBytes.data(), recordBytes.length()))
        << code;

    const TnBytes recordText = record->toText();
    const std::string text = std::string("<pack>") + recordText.data() + "</pack>";
    TnPack* fromText = createObject(code);
    EXPECT_EQ(fromText->fromText(text.data(), static_cast<int64_t>(text.size())), kReadOk) << code;
    const TnBytes fromTextText = fromText->toText();
    EXPECT_STREQ(fromTextText.data(), recordText.data()) << code;
    delete record;
    delete fromBinary;
    delete fromText;
  }
  EXPECT_GE(registered, 10);
}

}  // namespace
