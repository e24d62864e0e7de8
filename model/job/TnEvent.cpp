/*
 * Converts events to and from '-'-separated trigger texts: the name, the category word, then the
 * parts of that category. A table pairs each category with its word and flag bit. A lookup by
 * value gives the word or bit, or "unknown" or 0; a lookup by word gives the value or
 * TN_EVENT_INVALID. parseTriggerText reads through TriggerWords the parts that toTriggerText
 * writes, so the two must keep the same part order per category. The short form puts the job id
 * where the long form puts the label.
 */
#include "model/job/TnEvent.h"

#include <array>

#include "model/job/TnIdText.h"

namespace {

struct Category {
  int32_t value;
  const char* word;
  int32_t bit;
};

// The vocabulary of type words. The host category is written by the trigger texts but has no
// word here, so it reads back invalid.
constexpr std::array<Category, 10> kCategories{{
    {TN_EVENT_JOB, "job", 0x1},
    {TN_EVENT_SUBJOB, "subjob", 0x2},
    {TN_EVENT_WORK, "work", 0x4},
    {TN_EVENT_VARIABLE, "variable", 0x20},
    {TN_EVENT_CLIENT, "client", 0x40},
    {TN_EVENT_TIME, "time", 0x80},
    {TN_EVENT_REPEAT, "repeat", 0x100},
    {TN_EVENT_GLOBAL, "global", 0x400},
    {TN_EVENT_GLOBALTIME, "globaltime", 0x800},
    {TN_EVENT_GLOBALREPEAT, "globalrepeat", 0x1000},
}};

// Null for any value outside the table, the host category included.
const Category* categoryOf(int32_t value) {
  for (const Category& category : kCategories) {
    if (category.value == value) return &category;
  }
  return nullptr;
}

// Words are compared exactly, so case and extra bytes count.
int32_t categoryFromWord(const TnString& word) {
  for (const Category& category : kCategories) {
    if (word == TnString(category.word)) return category.value;
  }
  return TN_EVENT_INVALID;
}

// The "-"-separated words of a trigger text, read from the front.
class TriggerWords {
 public:
  // Only a reference is kept, so the text must outlive the reader.
  explicit TriggerWords(const TnString& text) : text_(text) {}

  // The bytes up to the next "-" or the end; the "-" is passed. Empty once the text is used up.
  TnString next() {
    const char* bytes = text_.cStr();
    const int32_t start = at_;
    while (at_ < text_.length() && bytes[at_] != '-') ++at_;
    TnString word(bytes + start, at_ - start);
    // For "done-job-x": the first call gives "done" and at is 5, then "job" and at is 9, then "x"
    // at the end. Every call after that gives an empty word.
    if (at_ < text_.length()) ++at_;
    return word;
  }
  int32_t nextInt() { return next().toInt(); }
  // Every byte not read yet, "-" included.
  TnString rest() {
    TnString word(text_.cStr() + at_, text_.length() - at_);
    at_ = text_.length();
    return word;
  }

 private:
  const TnString& text_;
  int32_t at_ = 0;
};

void appendPart(TnString& text, const TnString& part) {
  // Each part is preceded by its own '-'.
  text.appendChar('-');
  text += part;
}

void appendPart(TnString& text, int32_t number) {
  text.appendChar('-');
  text.appendInt(number);
}

}  // namespace

TnEvent::TnEvent(int32_t jobId, const TnString& name)
    : category_(TN_EVENT_JOB), jobId_(jobId), name_(name) {}

TnEvent::TnEvent(int32_t jobId, int32_t subId, const TnString& name)
    : category_(TN_EVENT_SUBJOB), jobId_(jobId), subId_(subId), name_(name) {}

TnEvent::TnEvent(int32_t jobId, const TnString& workName, const TnString& name)
    : category_(TN_EVENT_WORK), jobId_(jobId), textId_(workName), name_(name) {}

TnString TnEvent::subIdText() const {
  // kAllOfJob is written as "*", matching what setSubIdText reads.
  return subId_ == kAllOfJob ? TnString("*") : TnString(subId_);
}

TnEvent& TnEvent::setSubIdText(const TnString& text) {
  // An empty text and "*" both mean every subjob; "3" gives 3.
  subId_ = text.length() == 0 || text == TnString("*") ? kAllOfJob : text.toInt();
  return *this;
}

TnString TnEvent::categoryName() const {
  const Category* category = categoryOf(category_);
  // Host and invalid events are named "unknown".
  return TnString(category != nullptr ? category->word : "unknown");
}

TnEvent& TnEvent::setCategoryName(const TnString& word) {
  category_ = categoryFromWord(word);
  return *this;
}

int32_t TnEvent::categoryBit() const {
  const Category* category = categoryOf(category_);
  // Categories outside the table have no bit.
  return category != nullptr ? category->bit : 0;
}

TnString TnEvent::toTriggerText() const {
  TnString text(name_);
  // The '-' is written even for a category with no parts, so an unknown category gives the name
  // and '-'.
  text.appendChar('-');
  switch (category_) {
    case TN_EVENT_JOB:
      text.append("job");
      // Name "done" with label "x" gives "done-job-x".
      appendPart(text, label_);
      break;
    case TN_EVENT_SUBJOB:
      text.append("subjob");
      appendPart(text, label_);
      appendPart(text, subIdText());
      break;
    case TN_EVENT_WORK:
      text.append("work");
      appendPart(text, label_);
      appendPart(text, textId_);
      break;
    case TN_EVENT_VARIABLE:
      text.append("variable");
      appendPart(text, label_);
      appendPart(text, textId_);
      break;
    case TN_EVENT_CLIENT:
      text.append("client");
      appendPart(text, label_);
      break;
    case TN_EVENT_TIME:
      text.append("time");
      appendPart(text, label_);
      appendPart(text, start_);
      break;
    case TN_EVENT_REPEAT:
      text.append("repeat");
      appendPart(text, label_);
      appendPart(text, start_);
      appendPart(text, interval_);
      break;
    case TN_EVENT_HOST:
      text.append("host");
      appendPart(text, label_);
      appendPart(text, textId_);
      break;
    case TN_EVENT_GLOBAL:
      text.append("global");
      break;
    case TN_EVENT_GLOBALTIME:
      text.append("globaltime");
      appendPart(text, start_);
      break;
    case TN_EVENT_GLOBALREPEAT:
      text.append("globalrepeat");
      appendPart(text, start_);
      appendPart(text, interval_);
      break;
    default:
      break;
  }
  return text;
}

// Only job, subjob, work and client have a short form; any other category gives the name and '-'.
TnString TnEvent::toTriggerTextShort() const {
  TnString text(name_);
  text.appendChar('-');
  switch (category_) {
    case TN_EVENT_JOB:
      text.append("job");
      // The job id fills the label's slot, so parsing "done-job-12" sets the label to "12".
      appendPart(text, jobId_);
      break;
    case TN_EVENT_SUBJOB:
      text.append("subjob");
      appendPart(text, jobId_);
      appendPart(text, subIdText());
      break;
    case TN_EVENT_WORK:
      text.append("work");
      appendPart(text, jobId_);
      appendPart(text, textId_);
      break;
    case TN_EVENT_CLIENT:
      text.append("client");
      appendPart(text, jobId_);
      break;
    default:
      break;
  }
  return text;
}

TnEvent& TnEvent::parseTriggerText(const TnString& text) {
  TriggerWords words(text);
  name_ = words.next();
  // Sets the category first, since the category decides which parts follow.
  setCategoryName(words.next());
  switch (category_) {
    case TN_EVENT_JOB:
    case TN_EVENT_CLIENT:
      label_ = words.next();
      break;
    case TN_EVENT_SUBJOB:
      label_ = words.next();
      setSubIdText(words.next());
      break;
    case TN_EVENT_WORK:
      label_ = words.next();
      // The rest is taken whole, so a work name may hold '-': "done-work-x-a-b" gives label "x"
      // and work "a-b".
      textId_ = words.rest();
      break;
    case TN_EVENT_VARIABLE:
      label_ = words.next();
      textId_ = words.next();
      break;
    case TN_EVENT_TIME:
      label_ = words.next();
      start_ = words.nextInt();
      break;
    case TN_EVENT_REPEAT:
      label_ = words.next();
      start_ = words.nextInt();
      interval_ = words.nextInt();
      break;
    case TN_EVENT_GLOBALTIME:
      start_ = words.nextInt();
      break;
    case TN_EVENT_GLOBALREPEAT:
      start_ = words.nextInt();
      interval_ = words.nextInt();
      break;
    // Global reads nothing more; host and unknown words land here too, since the table has no word
    // for them.
    default:
      break;
  }
  return *this;
}

int32_t TnEvent::pidBucket(int32_t divisor) const {
  // Same bucketing as the callback's: -1 for a negative pid.
  return pid_ < 0 ? -1 : truncatingModulo(pid_, divisor);
}

bool isValidTrigger(const TnString& text) {
  TriggerWords words(text);
  // Only the category word is checked, so "done-job" with no label still counts as valid.
  words.next();
  // Without a "-" the text is all name, and the second word is empty, which names no category.
  return categoryFromWord(words.next()) != TN_EVENT_INVALID;
}
