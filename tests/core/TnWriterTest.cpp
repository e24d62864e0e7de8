#include "core/TnWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/TnFileList.h"
#include "core/TnMessage.h"
#include "core/TnRecord.h"
#include "core/TnStringList.h"
#include "support/TnFormTesting.h"
#include "support/TnFreedBytesWatch.h"

namespace {

TnMessage messageWithFiles(int count) {
  TnMessage message(7);
  message.setUser("ann").setTarnRegion("east");
  auto* files = new TnFileList();
  for (int i = 0; i < count; ++i) {
    auto* file = new TnFile();
    file->name() = ("scene_" + std::to_string(i) + ".max").c_str();
    file->data() = std::string(40 + i, static_cast<char>('a' + i % 26)).c_str();
    files->append(file);
  }
  message.setContent(files);
  return message;
}

TEST(TnWriter, AConstRecordWrittenFromTwoThreadsAtOnceGivesTheSameForms) {
  const TnMessage shared = messageWithFiles(30);
  const std::string binary(shared.toBinary().view());
  const std::string text(shared.toText().view());
  std::atomic<int> differing{0};
  auto writeOften = [&] {
    for (int i = 0; i < 300; ++i) {
      if (shared.toBinary().view() != binary || shared.toText().view() != text) ++differing;
    }
  };
  std::thread first(writeOften);
  std::thread second(writeOften);
  first.join();
  second.join();
  EXPECT_EQ(differing, 0);
}

TEST(TnWriter, AKeptWriterReusesItsRoomAndHandsItsBytesOver) {
  const TnMessage message = messageWithFiles(3);
  const std::string binary(message.toBinary().view());
  TnBinaryWriter out;
  out.writeDocument(message);
  const char* room = out.data();
  out.writeDocument(message);
  EXPECT_EQ(out.data(), room);
  EXPECT_EQ(std::string(out.data(), static_cast<size_t>(out.length())), binary);

  const TnBytes taken = out.take();
  EXPECT_EQ(taken.view(), binary);
  EXPECT_EQ(out.length(), 0);
  EXPECT_STREQ(out.data(), "");

  TnTextWriter text;
  text.writeDocument(message);
  text.writeDocument(message);
  EXPECT_EQ(std::string(text.data()), textOf(message));
  EXPECT_EQ(text.depth(), 0);
}

// A record named inside itself writes an empty nested record instead of recurring for ever.
TEST(TnWriter, ARecordInsideItselfIsWrittenEmpty) {
  TnMessage message(1);
  message.setContent(&message);
  EXPECT_NE(textOf(message).find("<content>\n\t</content>"), std::string::npos);
  const std::vector<unsigned char> bytes = packed(message);
  const std::vector<unsigned char> emptyContent = hex("00 03 00 04 00 00 00 07 00 00 00 00");
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), emptyContent.begin(), emptyContent.end()),
            bytes.end());
  message.detachContent();
}

struct TnNote : TnRecord<TnNote> {
  static constexpr int kTypeCode = 912;
  static constexpr const char* kTypeName = "note";
  static constexpr auto fields() { return std::tuple{tnField(1, "v", &TnNote::v)}; }
  TnString v;
};

std::string entityEscaped(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '\r':
        escaped += "&#13;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Values are copied and checked for the characters that need entities in words of several
// bytes: every length up to a few words, with each such character at every position, and none.
TEST(TnTextWriter, EveryValueLengthAndEntityPositionIsWrittenExactly) {
  TnTextWriter out;
  for (const char special : {'\0', '&', '<', '>', '\r'}) {
    for (size_t length = 0; length <= 40; ++length) {
      for (size_t at = 0; at < std::max<size_t>(length, 1); ++at) {
        std::string value(length, 'a');
        for (size_t i = 0; i < length; ++i) value[i] = static_cast<char>('a' + i % 26);
        if (special != '\0' && length > 0) value[at] = special;
        TnNote note;
        note.v.assign(value.data(), static_cast<int32_t>(length));
        out.writeDocument(note);
        const std::string expected = "\t<v>" + entityEscaped(value) + "</v>\n";
        ASSERT_NE(std::string(out.data()).find(expected), std::string::npos)
            << int(special) << " " << length << " " << at << ": " << out.data();
        if (special == '\0') break;
      }
    }
  }
}

constexpr char kSecret[] = "drive-pass-s3cr3t";

// A secret written first, and a long note after it that makes the writer grow.
struct TnCredentials : TnRecord<TnCredentials> {
  static constexpr int kTypeCode = 930;
  static constexpr const char* kTypeName = "credentials";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "password", &TnCredentials::password),
                      tnField(2, "notes", &TnCredentials::notes)};
  }
  TnString password;
  TnString notes;
};

TnCredentials credentials(bool secure) {
  TnCredentials record;
  record.password.setSecure(secure);
  record.password.assign(kSecret);
  record.notes = std::string(3000, 'n').c_str();
  return record;
}

// Writes the record every way a writer's buffer is given up: grown, handed over and freed,
// emptied for reuse, and freed with the writer. True when a freed block still held the secret.
bool secretLeftInFreedMemory(const TnCredentials& record) {
  FreedBytesWatch watch(kSecret);
  {
    const TnBytes binary = record.toBinary();
    const TnBytes text = record.toText();
    const TnBytes fields = record.packBinaryFields();
  }
  {
    TnBinaryWriter out;
    out.writeDocument(record);
    out.clear();
    out.writeDocument(TnCredentials());
  }
  return watch.sawNeedle();
}

TEST(TnWriterSecrets, ObservationSeesAPlainFieldInFreedMemory) {
  if (!FreedBytesWatch::available()) GTEST_SKIP() << "needs the address sanitizer's free hook";
  EXPECT_TRUE(secretLeftInFreedMemory(credentials(false)));
}

TEST(TnWriterSecrets, NoFreedBufferKeepsASecureField) {
  if (!FreedBytesWatch::available()) GTEST_SKIP() << "needs the address sanitizer's free hook";
  const TnCredentials record = credentials(true);
  EXPECT_FALSE(secretLeftInFreedMemory(record));
  EXPECT_TRUE(record.toBinary().holdsSecret());
  EXPECT_TRUE(record.toText().holdsSecret());
  EXPECT_FALSE(credentials(false).toBinary().holdsSecret());
}

// From one byte to the largest document a writer that always needs one byte more than its room
// grows a handful of times; a need near the bound gets the whole bound at once, and a need past
// it gets nothing, so the document fails.
TEST(TnWriterGrowth, StaysGeometricUpToTheLargestDocument) {
  constexpr int64_t kLargest = TnWriter::kLargestDocument;
  int growths = 0;
  for (int64_t needed = 1, capacity = 0; needed <= kLargest; needed = capacity) {
    capacity = TnWriter::grownCapacity(needed, 16, kLargest);
    ASSERT_GT(capacity, needed);
    ++growths;
  }
  EXPECT_LE(growths, 16);

  const struct {
    int64_t needed;
    int64_t capacity;
  } cases[] = {
      {1, 20},
      {1000, 4016},
      {100'000'000, 400'000'016},
      {kLargest / 4, kLargest + 1},
      {600'000'000, kLargest + 1},
      {kLargest, kLargest + 1},
      {kLargest + 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TnWriter::grownCapacity(c.needed, 16, kLargest), c.capacity) << c.needed;
  }
}

// Secure strings enough to fill most of the writer's bound, the first of them secure.
TnStringList secretTexts(int count) {
  TnStringList texts;
  for (int i = 0; i < count; ++i) {
    auto* text = new TnString();
    text->setSecure(i == 0);
    text->assign(i == 0 ? kSecret : std::string(40, static_cast<char>('a' + i % 26)).c_str());
    texts.append(text);
  }
  return texts;
}

// A secret document near the writer's bound is moved (a wiped copy each time) a handful of
// times, where growing by the need alone would move it once per field past a quarter of the
// bound; a document past the bound fails without leaving its secret in freed memory.
TEST(TnWriterGrowth, ASecretDocumentNearTheBoundMovesAFewTimesAndOnePastItFails) {
  const TnStringList texts = secretTexts(20000);
  const std::string expected(texts.toBinary().view());
  ASSERT_GT(expected.size(), 900'000u);

  TnBinaryWriter out;
  out.capDocument(static_cast<int32_t>(expected.size()));
  out.writeDocument(texts);
  EXPECT_FALSE(out.failed());
  EXPECT_TRUE(out.holdsSecret());
  EXPECT_LE(out.growths(), 10);
  EXPECT_EQ(std::string(out.data(), static_cast<size_t>(out.length())), expected);

  const bool watched = FreedBytesWatch::available();
  FreedBytesWatch watch(kSecret);
  out.capDocument(static_cast<int32_t>(expected.size()) - 1);
  out.writeDocument(texts);
  EXPECT_TRUE(out.failed());
  const TnBytes refused = out.take();
  EXPECT_EQ(refused.length(), 0);
  EXPECT_FALSE(out.failed());
  if (watched) {
    EXPECT_FALSE(watch.sawNeedle());
  }

  // The writer serves the next document as before.
  out.writeDocument(TnCredentials());
  EXPECT_FALSE(out.failed());
  EXPECT_EQ(out.take().view(), TnCredentials().toBinary().view());
}

// A pass that writes nothing gives the length of the document as it is written, in both forms.
TEST(TnWriter, MeasuringGivesTheLengthOfTheDocument) {
  TnMessage self(1);
  self.setContent(&self);
  TnNote escaped;
  escaped.v = "a<b&c>\r";
  const TnMessage files = messageWithFiles(5);
  const TnCredentials secret = credentials(true);
  const TnPack* records[] = {&files, &self, &escaped, &secret};
  for (const TnPack* record : records) {
    EXPECT_EQ(TnBinaryWriter::documentLength(*record), record->toBinary().length());
    EXPECT_EQ(TnTextWriter::documentLength(*record), record->toText().length());
  }
  self.detachContent();
}

// A secret document that outgrows the first megabyte of room is measured and takes its room at
// once, where a plain one goes on growing by steps (in place, which a secret buffer cannot): for
// these 10 MB, twice more. A text for people masks the secret and so holds none.
TEST(TnWriterGrowth, ASecretDocumentPastAMegabyteTakesItsRoomAtOnce) {
  TnStringList texts;
  for (int i = 0; i < 50000; ++i) texts.append(new TnString(std::string(200, 'x').c_str()));
  std::vector<int> growths[2];
  for (const bool secret : {false, true}) {
    texts.at(0)->setSecure(secret);
    texts.at(0)->assign("pw");
    TnBinaryWriter binary;
    binary.writeDocument(texts);
    TnTextWriter text;
    text.writeDocument(texts);
    TnTextWriter forPeople(true);
    forPeople.writeDocument(texts);
    EXPECT_EQ(std::string(binary.data(), static_cast<size_t>(binary.length())),
              std::string(texts.toBinary().view()));
    EXPECT_EQ(std::string(text.data(), static_cast<size_t>(text.length())), textOf(texts));
    EXPECT_EQ(forPeople.length(), text.length() + (secret ? 2 : 0));
    EXPECT_FALSE(forPeople.holdsSecret());
    growths[secret] = {binary.growths(), text.growths(), forPeople.growths()};
  }
  EXPECT_EQ(growths[true][0] + 2, growths[false][0]);
  EXPECT_EQ(growths[true][1] + 2, growths[false][1]);
  EXPECT_EQ(growths[true][2], growths[false][2]);
}

}  // namespace
