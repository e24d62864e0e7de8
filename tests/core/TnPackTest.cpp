/*
 * Checks the record packer in two forms, a versioned big-endian binary stream and an indented
 * element text, both driven by each record's fields() table of tag, name and member pointer. The
 * small records declared here cover table order, inherited fields, tags shared by kind or by
 * nested type code, and a custom field type. The cases pin the result codes for whole documents.
 * They also show that a field the reader cannot use ends or skips only within its own record,
 * while the document still reads.
 */
#include "core/TnPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TnRecord.h"
#include "support/TnFormTesting.h"

namespace {

// A small record with one field of every kind, listed in an order unlike its tag order.
struct TnInner : TnRecord<TnInner> {
  static constexpr int kTypeCode = 900;
  static constexpr const char* kTypeName = "inner";
  static constexpr auto fields() { return std::tuple{tnField(1, "label", &TnInner::label)}; }
  TnString label;
};

// Fields are listed with tags 5, 2, 7, 3, 1, 4, so the byte test shows that the writer follows
// this table rather than tag order; the six members use six different kinds.
struct TnSample : TnRecord<TnSample> {
  static constexpr int kTypeCode = 901;
  static constexpr const char* kTypeName = "sample";
  static constexpr auto fields() {
    return std::tuple{
        tnField(5, "name", &TnSample::name),     tnField(2, "count", &TnSample::count),
        tnField(7, "grade", &TnSample::grade),   tnField(3, "inner", &TnSample::inner),
        tnField(1, "active", &TnSample::active), tnField(4, "ratio", &TnSample::ratio)};
  }
  TnString name;
  int32_t count = 0;
  char grade = 0;
  TnInner inner;
  bool active = false;
  float ratio = 0;
};

struct TnEmpty : TnRecord<TnEmpty> {
  static constexpr int kTypeCode = 902;
  static constexpr const char* kTypeName = "empty";
  static constexpr auto fields() { return std::tuple{}; }
};

// A record derived from another: the base's fields come first.
struct TnDerived : TnRecord<TnDerived, TnInner> {
  static constexpr int kTypeCode = 903;
  static constexpr const char* kTypeName = "derived";
  // Only extra is listed here; the base's label (tag 1) comes from TnInner and is written ahead of
  // extra (tag 2).
  static constexpr auto fields() { return std::tuple{tnField(2, "extra", &TnDerived::extra)}; }
  int32_t extra = 0;
};

// Each field differs from its default, so a round trip that skipped a field would show it. In the
// bytes, count -2 is two's complement ff ff ff fe and 1.5f is IEEE 754 3f c0 00 00, high byte
// first.
TnSample filledSample() {
  TnSample s;
  s.name = "ab";
  s.count = -2;
  s.grade = 'x';
  s.inner.label = "q";
  s.active = true;
  s.ratio = 1.5f;
  return s;
}

// The layout is a four-byte version, then for each field a two-byte tag, a two-byte kind and a
// payload. Kind 1 is a four-byte int, 2 one char byte, 3 a four-byte length then the bytes with no
// terminator, 4 a type code, a four-byte body length and the body, 5 a four-byte float, and 6 one
// bool byte. The inner body length 9 is its label field: 2 + 2 + 4 + 1.
const char* kSampleBytes =
    "00 00 00 01"                           // version
    " 00 05 00 03 00 00 00 02 61 62"        // name "ab"
    " 00 02 00 01 ff ff ff fe"              // count -2
    " 00 07 00 02 78"                       // grade 'x'
    " 00 03 00 04 00 00 03 84 00 00 00 09"  // inner: type 900, 9 bytes
    "   00 01 00 03 00 00 00 01 71"         //   label "q"
    " 00 01 00 06 01"                       // active
    " 00 04 00 05 3f c0 00 00";             // ratio 1.5

TEST(TnPackBinary, WritesFieldsInTableOrderBigEndian) {
  EXPECT_EQ(packed(filledSample()), hex(kSampleBytes));
  // A record with no fields still gets its version word.
  EXPECT_EQ(packed(TnEmpty()), hex("00 00 00 01"));
}

TEST(TnPackBinary, ReadsBackWhatItWrote) {
  TnSample s;
  ASSERT_EQ(readBinary(s, kSampleBytes), kReadOk);
  EXPECT_STREQ(s.name.cStr(), "ab");
  EXPECT_EQ(s.count, -2);
  EXPECT_EQ(s.grade, 'x');
  EXPECT_STREQ(s.inner.label.cStr(), "q");
  EXPECT_TRUE(s.active);
  EXPECT_EQ(s.ratio, 1.5f);
}

TEST(TnPackBinary, DerivedRecordWritesBaseFieldsFirst) {
  TnDerived d;
  d.label = "z";
  d.extra = 3;
  EXPECT_EQ(packed(d), hex("00 00 00 01 00 01 00 03 00 00 00 01 7a 00 02 00 01 00 00 00 03"));
  TnDerived back;
  // Here extra comes first, yet both members fill, so the reader matches fields by tag and kind
  // rather than by position.
  ASSERT_EQ(readBinary(back, "00 00 00 01 00 02 00 01 00 00 00 03 00 01 00 03 00 00 00 01 7a"),
            kReadOk);
  EXPECT_STREQ(back.label.cStr(), "z");
  EXPECT_EQ(back.extra, 3);
}

TEST(TnPackBinary, WholeDocumentResults) {
  struct Case {
    const char* bytes;
    int result;
  } cases[] = {
      {"", kReadTooShort},
      {"00 00 01", kReadTooShort},
      {"00 00 00 01", kReadNothingAfterVersion},
      {"00 00 00 02", kReadWrongVersion},
      {"00 00 00 02 00 01 00 01 00 00 00 05", kReadWrongVersion},
      {"ff ff ff ff 00", kReadWrongVersion},
      {"00 00 00 01 00", kReadOk},
  };
  // Under four bytes gives kReadTooShort, and the version alone has its own code. Any version but
  // 1 is refused even with fields after it. One stray byte after the version reads as an empty
  // record.
  for (const auto& c : cases) {
    TnSample s;
    EXPECT_EQ(readBinary(s, c.bytes), c.result) << c.bytes;
  }
  TnSample s;
  // A null buffer with a nonzero length also reports kReadTooShort.
  EXPECT_EQ(s.fromBinary(nullptr, 8), kReadTooShort);
}

// Each case is the fields after the version word, and what count and name hold afterwards.
TEST(TnPackBinary, ReaderRules) {
  // Traced: in the second case tag 2 arrives as kind 3, so its one string byte is stepped over and
  // name still reads "n". In the nested-type case the object's code is not 900, so reading stops
  // before count 9 and leaves 1. In the last case the three bytes left are too few for a tag and
  // kind.
  struct Case {
    const char* what;
    const char* fields;
    int32_t count;
    const char* name;
  } cases[] = {
      {"a later field of the same tag and kind overwrites",
       "00 02 00 01 00 00 00 01 00 02 00 01 00 00 00 07", 7, ""},
      {"a known tag with another kind is skipped by its kind",
       "00 02 00 03 00 00 00 01 41 00 05 00 03 00 00 00 01 6e", 0, "n"},
      {"unknown tags of every kind are skipped",
       "00 63 00 01 00 00 00 09 00 63 00 02 41 00 63 00 03 00 00 00 02 41 42"
       " 00 63 00 04 00 00 00 63 00 00 00 04 00 00 00 00 00 63 00 05 00 00 00 00"
       " 00 63 00 06 01 00 02 00 01 00 00 00 04",
       4, ""},
      {"an unknown kind ends the record",
       "00 02 00 01 00 00 00 03 00 09 00 07 00 05 00 03 00 00 00 01 6e", 3, ""},
      {"kind 0 ends the record", "00 02 00 00 00 05 00 03 00 00 00 01 6e", 0, ""},
      {"a string longer than the bytes left ends the record",
       "00 02 00 01 00 00 00 03 00 05 00 03 00 00 00 09 6e", 3, ""},
      {"a negative string length ends the record",
       "00 05 00 03 ff ff ff ff 00 02 00 01 00 00 00 03", 0, ""},
      {"an empty string consumes the field and keeps the value",
       "00 05 00 03 00 00 00 01 6e 00 05 00 03 00 00 00 00 00 02 00 01 00 00 00 02", 2, "n"},
      {"a nested record of another type ends the record",
       "00 02 00 01 00 00 00 01 00 03 00 04 00 00 03 85 00 00 00 00 00 02 00 01 00 00 00 09", 1,
       ""},
      {"a nested length past the end ends the record",
       "00 03 00 04 00 00 03 84 00 00 00 40 00 02 00 01 00 00 00 09", 0, ""},
      {"a truncated int is dropped", "00 05 00 03 00 00 00 01 6e 00 02 00 01 00 00", 0, "n"},
      {"one to three trailing bytes change nothing", "00 02 00 01 00 00 00 05 00 02 00", 5, ""},
  };
  for (const auto& c : cases) {
    TnSample s;
    // Each case returns kReadOk: these faults stop or skip within the record without failing the
    // document.
    EXPECT_EQ(readBinary(s, std::string("00 00 00 01 ") + c.fields), kReadOk) << c.what;
    EXPECT_EQ(s.count, c.count) << c.what;
    EXPECT_STREQ(s.name.cStr(), c.name) << c.what;
  }
}

// Two fields under one tag, told apart by their kinds.
struct TnSharedTag : TnRecord<TnSharedTag> {
  static constexpr int kTypeCode = 904;
  static constexpr const char* kTypeName = "shared_tag";
  // Both fields use tag 4, one as int32 and one as string, so the reader needs the kind as well as
  // the tag to pick the member.
  static constexpr auto fields() {
    return std::tuple{tnField(4, "number", &TnSharedTag::number),
                      tnField(4, "word", &TnSharedTag::word)};
  }
  int32_t number = 0;
  TnString word;
};

TEST(TnPackBinary, FieldsSharingATagAreToldApartByKind) {
  TnSharedTag s;
  ASSERT_EQ(readBinary(s,
                       "00 00 00 01 00 04 00 03 00 00 00 02 68 69 00 04 00 01 00 00 00 05"
                       " 00 05 00 01 00 00 00 06"),
            kReadOk);
  EXPECT_EQ(s.number, 5);
  EXPECT_STREQ(s.word.cStr(), "hi");
}

struct TnNumber : TnRecord<TnNumber> {
  static constexpr int kTypeCode = 905;
  static constexpr const char* kTypeName = "number";
  static constexpr auto fields() { return std::tuple{tnField(1, "number", &TnNumber::number)}; }
  int32_t number = 0;
};

// Two nested records under one tag, told apart by the type codes they carry.
struct TnTwoUnderOneTag : TnRecord<TnTwoUnderOneTag> {
  static constexpr int kTypeCode = 906;
  static constexpr const char* kTypeName = "two_under_one_tag";
  // tnFieldByTypeCode lets both nested fields share tag 3; the type code in each object header,
  // 900 or 905, picks the member.
  static constexpr auto fields() {
    return std::tuple{tnFieldByTypeCode(3, "inner", &TnTwoUnderOneTag::inner),
                      tnFieldByTypeCode(3, "number", &TnTwoUnderOneTag::number),
                      tnField(1, "count", &TnTwoUnderOneTag::count)};
  }
  TnInner inner;
  TnNumber number;
  int32_t count = 0;
};

// TnInner's object has a 9-byte body holding label "a", and TnNumber's has an 8-byte body holding
// number 7 under its tag 1.
const char* kInnerUnderTag3 = " 00 03 00 04 00 00 03 84 00 00 00 09 00 01 00 03 00 00 00 01 61";
const char* kNumberUnderTag3 = " 00 03 00 04 00 00 03 89 00 00 00 08 00 01 00 01 00 00 00 07";
const char* kCount2 = " 00 01 00 01 00 00 00 02";

TEST(TnPackBinary, NestedRecordsUnderOneTagAreToldApartByTypeCode) {
  TnTwoUnderOneTag written;
  written.inner.label = "a";
  written.number.number = 7;
  written.count = 2;
  EXPECT_EQ(packed(written),
            hex(std::string("00 00 00 01") + kInnerUnderTag3 + kNumberUnderTag3 + kCount2));

  // Either order; a field of the tag with a third code is skipped, and the reading goes on.
  const std::string emptyUnderTag3 = " 00 03 00 04 00 00 03 86 00 00 00 00";
  TnTwoUnderOneTag back;
  ASSERT_EQ(readBinary(back, std::string("00 00 00 01") + kNumberUnderTag3 + emptyUnderTag3 +
                                 kInnerUnderTag3 + kCount2),
            kReadOk);
  EXPECT_STREQ(back.inner.label.cStr(), "a");
  EXPECT_EQ(back.number.number, 7);
  EXPECT_EQ(back.count, 2);
}

// A derived record that takes over its base's tag by type code gets the first pick of it.
struct TnHostsLike : TnRecord<TnHostsLike> {
  static constexpr int kTypeCode = 907;
  static constexpr const char* kTypeName = "hosts_like";
  static constexpr auto fields() { return std::tuple{tnField(3, "hosts", &TnHostsLike::hosts)}; }
  TnInner hosts;
};

struct TnUsersLike : TnRecord<TnUsersLike, TnHostsLike> {
  static constexpr int kTypeCode = 908;
  static constexpr const char* kTypeName = "users_like";
  static constexpr auto fields() {
    // TnHostsLike already takes tag 3 with a plain field for a TnInner; this table claims the same
    // tag by type code for a TnNumber, so each object under tag 3 goes where its code sends it.
    return std::tuple{tnFieldByTypeCode(3, "users", &TnUsersLike::users)};
  }
  TnNumber users;
};

TEST(TnPackBinary, DerivedRecordTakesItsShareOfABaseTagFirst) {
  TnUsersLike written;
  written.hosts.label = "a";
  written.users.number = 7;
  EXPECT_EQ(packed(written), hex(std::string("00 00 00 01") + kInnerUnderTag3 + kNumberUnderTag3));
  // Both orders fill both members, so neither field takes an object meant for the other.
  for (const std::string& fields : {std::string(kInnerUnderTag3) + kNumberUnderTag3,
                                    std::string(kNumberUnderTag3) + kInnerUnderTag3}) {
    TnUsersLike back;
    ASSERT_EQ(readBinary(back, "00 00 00 01" + fields), kReadOk);
    EXPECT_STREQ(back.hosts.label.cStr(), "a") << fields;
    EXPECT_EQ(back.users.number, 7) << fields;
  }
  TnUsersLike fromText;
  // The text form must keep the shared tag apart as well, giving back the same bytes.
  ASSERT_EQ(readRecordText(fromText, textOf(written)), kReadOk);
  EXPECT_EQ(packed(fromText), packed(written));
}

// A custom field that looks at the type code of its field before it reads it as usual.
struct TnPeekingField {
  static constexpr int kKind = kKindObject;
  void writeBinaryField(TnBinaryWriter& out, int tag) const { out.writeBinaryObject(tag, inner); }
  void readBinaryField(TnPack& pack, int tag) {
    int32_t code;
    // peeked changes only when peekObjectCode returns true, so it stays -1 when the field has
    // another kind or its code is cut short.
    if (pack.peekObjectCode(tag, code)) peeked = code;
    // This read still sees the whole field after the peek, which is how the test shows that
    // peeking consumed nothing.
    pack.readBinaryObject(tag, inner);
  }
  void writeTextField(TnTextWriter& out, const char* name) const {
    out.writeTextObject(name, inner);
  }
  void readTextField(TnPack& pack, const char* name) { pack.readTextObject(name, inner); }

  TnInner inner;
  int32_t peeked = -1;
};

struct TnPeeking : TnRecord<TnPeeking> {
  static constexpr int kTypeCode = 909;
  static constexpr const char* kTypeName = "peeking";
  static constexpr auto fields() { return std::tuple{tnField(3, "field", &TnPeeking::field)}; }
  TnPeekingField field;
};

TEST(TnPackBinary, PeekingAtATypeCodeConsumesNothing) {
  struct Case {
    const char* what;
    std::string fields;
    int32_t peeked;
    const char* label;
  } cases[] = {
      {"an object field of the tag", kInnerUnderTag3, 900, "a"},
      {"another kind", " 00 03 00 01 00 00 03 84", -1, ""},
      {"a truncated type code", " 00 03 00 04 00 00 03", -1, ""},
  };
  for (const Case& c : cases) {
    TnPeeking back;
    ASSERT_EQ(readBinary(back, "00 00 00 01" + c.fields), kReadOk) << c.what;
    EXPECT_EQ(back.field.peeked, c.peeked) << c.what;
    EXPECT_STREQ(back.field.inner.label.cStr(), c.label) << c.what;
  }
}

TEST(TnPackBinary, NestedRecordEndsOnlyItsOwnBytes) {
  // The inner record holds a field of unknown kind; the outer record reads on after it.
  TnSample s;
  // The inner length 0x0d is 13: the 9-byte label field plus a 4-byte header of unknown kind 9.
  // That kind ends TnInner's reading, but the outer reader resumes after those 13 bytes and finds
  // count 6.
  ASSERT_EQ(readBinary(s,
                       "00 00 00 01 00 03 00 04 00 00 03 84 00 00 00 0d"
                       " 00 01 00 03 00 00 00 01 71 00 01 00 09"
                       " 00 02 00 01 00 00 00 06"),
            kReadOk);
  EXPECT_STREQ(s.inner.label.cStr(), "q");
  EXPECT_EQ(s.count, 6);
}

TEST(TnPackBinary, CopiesCarryEveryField) {
  TnSample original = filledSample();
  // Comparing packed bytes checks every field at once rather than one member at a time.
  TnSample copy(original);
  EXPECT_STREQ(copy.name.cStr(), "ab");
  EXPECT_EQ(packed(copy), packed(original));
  TnSample assigned;
  assigned = original;
  EXPECT_EQ(assigned.count, -2);
  EXPECT_EQ(packed(assigned), packed(original));
  TnSample viaCopyFrom;
  viaCopyFrom.copyFrom(original);
  EXPECT_EQ(packed(viaCopyFrom), packed(original));
}

TEST(TnPackBinary, FieldsAloneAreTheDocumentWithoutItsVersion) {
  const TnSample s = filledSample();
  const auto first = packed(s);
  EXPECT_EQ(packed(s), first);
  // packedFields gives the same stream without its first four bytes, the version word.
  EXPECT_EQ(packedFields(s), std::vector<unsigned char>(first.begin() + 4, first.end()));
}

TEST(TnPackBinary, NetReadersAreBigEndian) {
  const unsigned char b[] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(readNetShort(b), 0x1234);
  EXPECT_EQ(readNetLong(b), 0x12345678u);
}

TEST(TnPackText, WritesIndentedElements) {
  TnSample s = filledSample();
  s.name = "a<b&c>";
  const TnBytes sText = s.toText();
  // The text has one element per line, with a tab for each level of depth, and <, & and > escaped.
  // The char is written as its number (120 for 'x'), the bool as 1 and the float with six
  // decimals. A nested record is an object element with a type attribute inside its field's
  // element, and no newline follows the last closing tag.
  EXPECT_STREQ(sText.data(),
               "<version>1</version>\n"
               "<object type = 'sample'>\n"
               "\t<name>a&lt;b&amp;c&gt;</name>\n"
               "\t<count>-2</count>\n"
               "\t<grade>120</grade>\n"
               "\t<inner>\n"
               "\t\t<object type = 'inner'>\n"
               "\t\t\t<label>q</label>\n"
               "\t\t</object>\n"
               "\t</inner>\n"
               "\t<active>1</active>\n"
               "\t<ratio>1.500000</ratio>\n"
               "</object>");
  TnEmpty e;
  const TnBytes eText = e.toText();
  EXPECT_STREQ(eText.data(), "<version>1</version>\n<object type = 'empty'>\n</object>");
}

TEST(TnPackText, NestedTextStartsAtTheCurrentDepth) {
  TnInner inner;
  inner.label = "v";
  // No version line is written here, and the object starts at depth zero.
  const TnBytes innerText = inner.packTextNested();
  EXPECT_STREQ(innerText.data(), "<object type = 'inner'>\n\t<label>v</label>\n</object>");
}

TEST(TnPackIdentity, BaseCodesAndNames) {
  TnSample s;
  TnString name;
  EXPECT_EQ(s.typeCode(), 901);
  EXPECT_STREQ(s.typeName(name).cStr(), "sample");
}

}  // namespace

namespace {

TEST(TnPackText, RoundTripsEveryKindAndEscapedValues) {
  TnSample original = filledSample();
  original.name = "a<b&c>d";
  original.grade = '>';
  const TnBytes originalText = original.toText();
  TnSample back;
  // Bare toText output has no single root, which the text WholeDocumentResults cases refuse as
  // malformed, so it is read through wrapped. The name and grade here hold characters that need
  // escaping.
  ASSERT_EQ(readText(back, wrapped(originalText.data())), kReadOk);
  EXPECT_STREQ(back.name.cStr(), "a<b&c>d");
  EXPECT_EQ(back.count, -2);
  EXPECT_EQ(back.grade, '>');
  EXPECT_STREQ(back.inner.label.cStr(), "q");
  EXPECT_TRUE(back.active);
  EXPECT_EQ(back.ratio, 1.5f);
}

// A secret field (a drive-map password, say) stays secure whichever form it is read from.
TEST(TnPackForms, ReadingKeepsAFieldSecure) {
  TnSample original = filledSample();
  original.name = "user:secret@share";
  for (const bool binary : {true, false}) {
    TnSample back;
    // The flag is set before reading and is still set after either read, so reading replaces the
    // value without clearing it.
    back.name.setSecure(true);
    if (binary) {
      const TnBytes originalBytes = original.toBinary();
      ASSERT_EQ(back.fromBinary(originalBytes.data(), originalBytes.length()), kReadOk);
    } else {
      const TnBytes originalText = original.toText();
      ASSERT_EQ(readText(back, wrapped(originalText.data())), kReadOk);
    }
    EXPECT_STREQ(back.name.cStr(), "user:secret@share") << binary;
    EXPECT_TRUE(back.name.isSecure()) << binary;
  }
}

TEST(TnPackText, WholeDocumentResults) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"<pack><version>1</version><object type='sample'><count>4</count></object></pack>", kReadOk},
      {"<pack><object type='sample'><count>4</count></object></pack>", kReadTooShort},
      {"<pack><version>2</version><object type='sample'><count>4</count></object></pack>",
       kReadWrongVersion},
      {"<pack><version>1</version><object type='sample'><count>4</count></pack>",
       kReadMalformedText},
      {"<pack><version>1</version><object><name>a<b</name></object></pack>", kReadMalformedText},
      {"<pack><version>1</version>", kReadMalformedText},
      {"", kReadMalformedText},
      {"<version>1</version>\n<object type='sample'></object>", kReadMalformedText},
      {"<!DOCTYPE pack [<!ENTITY n '4'>]><pack><version>1</version><object "
       "type='sample'><count>&n;</count></object></pack>",
       kReadDocumentType},
  };
  // A missing version gives kReadTooShort and version 2 kReadWrongVersion. An unclosed object, a
  // raw '<' in a value, a pack with no object, empty text or two roots each give
  // kReadMalformedText. A document type declaration gets its own code.
  for (const auto& c : cases) {
    TnSample s;
    EXPECT_EQ(readText(s, c.text), c.result) << c.text;
    // count is 4 only on kReadOk, so none of the failing documents leaves a partial value in the
    // record.
    EXPECT_EQ(s.count, c.result == kReadOk ? 4 : 0) << c.text;
  }
}

TEST(TnPackText, LenientValues) {
  TnSample s;
  s.count = 9;
  s.grade = 'g';
  // The object has no type attribute and still reads. An empty count becomes 0, an empty grade
  // keeps 'g', active 7 counts as true and the unknown element is ignored.
  ASSERT_EQ(readText(s,
                     "<pack><version>1</version><object><count></count><grade></grade>"
                     "<active>7</active><name>x</name><unknown>1</unknown></object></pack>"),
            kReadOk);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.grade, 'g');
  EXPECT_TRUE(s.active);
  EXPECT_STREQ(s.name.cStr(), "x");
}

// Int values read as atoi reads them, saturated at the ends of the range.
TEST(TnPackText, IntValuesReadAsAtoiDoes) {
  struct Case {
    const char* value;
    int32_t count;
  } cases[] = {
      {"42", 42},
      {" 12", 12},
      {"+5", 5},
      {"12abc", 12},
      {"abc", 0},
      {"-", 0},
      {"007", 7},
      {"\n-3", -3},
      {"2147483648", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"99999999999999999999999", INT32_MAX},
  };
  // '12abc' stops at the first letter for 12, '-' alone gives 0, and '\n-3' skips the newline.
  for (const Case& c : cases) {
    TnSample s;
    s.count = 9;
    ASSERT_EQ(readText(s, std::string("<pack><version>1</version><object><count>") + c.value +
                              "</count></object></pack>"),
              kReadOk);
    EXPECT_EQ(s.count, c.count) << c.value;
  }
}

TEST(TnPackText, ObjectBeforeVersionReadsNothing) {
  TnSample s;
  // An object met before the version element is not read, yet the result is still kReadOk.
  EXPECT_EQ(readText(s, "<pack><object><count>3</count></object><version>1</version></pack>"),
            kReadOk);
  EXPECT_EQ(s.count, 0);
}

TEST(TnPackText, HostileNestingIsRefused) {
  std::string deep = "<pack><version>1</version>";
  for (int i = 0; i < 100000; ++i) deep += "<object>";
  TnSample s;
  EXPECT_EQ(readText(s, deep), kReadMalformedText);
  std::string closed = "<pack><version>1</version>";
  // 1800 levels of unknown <o> and object elements, each closed again, still read with kReadOk
  // after the refusal above, using the same record.
  for (int i = 0; i < 900; ++i) closed += "<o><object>";
  for (int i = 0; i < 900; ++i) closed += "</object></o>";
  closed += "</pack>";
  EXPECT_EQ(readText(s, closed), kReadOk);
}

}  // namespace
