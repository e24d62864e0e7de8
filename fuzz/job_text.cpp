// The short texts of the job records and requests, each read by its parser: the first byte
// chooses the parser, the rest is the text. What a parser makes of any text is written back and
// read again where a text form exists, and must then stay as it is.
#include "core/TnStringHash.h"
#include "fuzz/FuzzSupport.h"
#include "model/job/TnCallback.h"
#include "model/job/TnCallbackId.h"
#include "model/job/TnEvent.h"
#include "model/job/TnField.h"
#include "model/job/TnJob.h"
#include "model/job/TnJobId.h"
#include "model/job/TnStatus.h"
#include "model/job/TnStatusTally.h"
#include "model/job/TnTime.h"
#include "model/job/TnVariable.h"
#include "model/job/TnWorkId.h"

namespace {

void tallyText(const TnString& text) {
  TnStatusTally tally;
  tally.setFromText(text);
  // Whatever was read is not negative, so its text reads back the same.
  TnStatusTally again;
  again.setFromText(tally.text());
  FUZZ_CHECK(again.text() == tally.text());
}

void triggerText(const TnString& text) {
  const TnString written = TnEvent(text).toTriggerText();
  FUZZ_CHECK(TnEvent(written).toTriggerText() == written);
  if (isValidTrigger(text)) FUZZ_CHECK(TnEvent(text).categoryBit() != 0);
  TnEvent().setCategory(TnEvent(text).category()).toTriggerTextShort();
}

void dateText(const TnString& text) {
  TnTime time;
  time.setFromText(text);
  time.text();
  time.weekdayName();
  time.durationText();
  FUZZ_CHECK(time.hour() >= 0 && time.hour() < 24);
}

void idTexts(const TnString& text) {
  const TnJobId job(text);
  FUZZ_CHECK(TnJobId(job.text()).text() == job.text());
  const TnCallbackId callback(text);
  FUZZ_CHECK(TnCallbackId(callback.toText()).toText() == callback.toText());
  const TnWorkId work(text);
  FUZZ_CHECK(TnWorkId(work.toText()).toText() == work.toText());
}

void variableName(const TnString& text) {
  TnVariable variable;
  variable.parseFullName(text);
  variable.fullName();
  variable.scopeName();
}

void callbackTexts(const TnString& text) {
  TnCallback callback;
  callback.setTriggers(text).setReady(text);
  TnEventList events;
  callback.triggerEvents(events);
  for (int i = 0; i < events.count(); ++i) FUZZ_CHECK(events.at(i)->categoryBit() != 0);
  TnStringHash states;
  callback.readyStates(states);
  callback.setLanguageName(text).languageName();
  TnStatus(text).matches(text);
}

constexpr int32_t kNamedJobFlags = 0x3f7f;

// A request field's text, and the texts a job reads: its flags and its package.
void requestAndJobTexts(const TnString& text) {
  const TnField field(text);
  TnString written;
  if (field.sign() != 0) written.appendChar(field.sign());
  written += field.name();
  FUZZ_CHECK(written == text);
  TnJob job;
  job.setFlagsFromText(text);
  // The names written are those of the named bits, each once.
  FUZZ_CHECK(TnJob().setFlagsFromText(job.flagsText()) == (job.flags() & kNamedJobFlags));
  job.setData(text).dataTree();
  job.setReservations(text).signature();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const TnString text = fuzzString(data + 1, size - 1);
  switch (data[0] % 7) {
    case 0:
      tallyText(text);
      break;
    case 1:
      triggerText(text);
      break;
    case 2:
      dateText(text);
      break;
    case 3:
      idTexts(text);
      break;
    case 4:
      variableName(text);
      break;
    case 5:
      callbackTexts(text);
      break;
    default:
      requestAndJobTexts(text);
      break;
  }
  return 0;
}
