// Something that happens on the farm, to a job, subjob, work item, variable, client or host, at
// a time, at intervals, or to the farm as a whole; with the list of events. Callbacks and job
// dependencies name the events they wait for by trigger texts: the event's name, its type word
// and the fields the type needs, joined by "-" (done-job-render, done-subjob-render-3,
// tick-globalrepeat-5000-3600). The forms write the fields in the order of the field table,
// which is not the order of their tags.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnSetters.h"

inline constexpr int32_t TN_EVENT_JOB = 0;
inline constexpr int32_t TN_EVENT_SUBJOB = 1;
inline constexpr int32_t TN_EVENT_WORK = 2;
inline constexpr int32_t TN_EVENT_INVALID = 4;
inline constexpr int32_t TN_EVENT_VARIABLE = 5;
inline constexpr int32_t TN_EVENT_CLIENT = 6;
inline constexpr int32_t TN_EVENT_TIME = 8;
inline constexpr int32_t TN_EVENT_REPEAT = 16;
// Written by the trigger texts but not in the vocabulary of type words: it reads back invalid.
inline constexpr int32_t TN_EVENT_HOST = 32;
inline constexpr int32_t TN_EVENT_GLOBAL = 128;
inline constexpr int32_t TN_EVENT_GLOBALTIME = 136;
inline constexpr int32_t TN_EVENT_GLOBALREPEAT = 152;

class TnEvent : public TnRecord<TnEvent> {
 public:
  static constexpr int kTypeCode = 16;
  static constexpr const char* kTypeName = "event";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "category", &TnEvent::category_),
        tnField(11, "label", &TnEvent::label_),
        tnField(2, "job_id", &TnEvent::jobId_),
        tnField(3, "sub_id", &TnEvent::subId_),
        tnField(4, "text_id", &TnEvent::textId_),
        tnField(8, "name", &TnEvent::name_),
        tnField(7, "extra", &TnEvent::extra_),
        tnField(5, "start", &TnEvent::start_),
        tnField(6, "interval", &TnEvent::interval_),
        tnField(9, "flag", &TnEvent::flag_),
        tnField(10, "callback", &TnEvent::callback_),
        tnField(12, "pid", &TnEvent::pid_),
        tnField(13, "id", &TnEvent::id_),
    };
  }

  TnEvent() = default;
  // A job event.
  TnEvent(int32_t jobId, const TnString& name);
  // A subjob event.
  TnEvent(int32_t jobId, int32_t subId, const TnString& name);
  // A work event; the work name goes to text_id.
  TnEvent(int32_t jobId, const TnString& workName, const TnString& name);
  explicit TnEvent(const TnString& triggerText) { parseTriggerText(triggerText); }

  int32_t category() const { return category_; }
  TnEvent& setCategory(int32_t n) { return storeIn(*this, category_, n); }
  int32_t jobId() const { return jobId_; }
  TnEvent& setJobId(int32_t n) { return storeIn(*this, jobId_, n); }
  int32_t subId() const { return subId_; }
  TnEvent& setSubId(int32_t n) { return storeIn(*this, subId_, n); }
  int32_t start() const { return start_; }
  TnEvent& setStart(int32_t n) { return storeIn(*this, start_, n); }
  int32_t interval() const { return interval_; }
  TnEvent& setInterval(int32_t n) { return storeIn(*this, interval_, n); }
  int32_t flag() const { return flag_; }
  TnEvent& setFlag(int32_t n) { return storeIn(*this, flag_, n); }
  int32_t callback() const { return callback_; }
  TnEvent& setCallback(int32_t n) { return storeIn(*this, callback_, n); }
  int32_t pid() const { return pid_; }
  TnEvent& setPid(int32_t n) { return storeIn(*this, pid_, n); }
  int32_t id() const { return id_; }
  TnEvent& setId(int32_t n) { return storeIn(*this, id_, n); }

  const TnString& name() const { return name_; }
  TnEvent& setName(const TnString& text) { return storeIn(*this, name_, text); }
  const TnString& label() const { return label_; }
  TnEvent& setLabel(const TnString& text) { return storeIn(*this, label_, text); }
  const TnString& extra() const { return extra_; }
  TnEvent& setExtra(const TnString& text) { return storeIn(*this, extra_, text); }
  // The work, variable and host names share one field.
  const TnString& workName() const { return textId_; }
  TnEvent& setWorkName(const TnString& text) { return storeIn(*this, textId_, text); }
  const TnString& variableName() const { return textId_; }
  TnEvent& setVariableName(const TnString& text) { return storeIn(*this, textId_, text); }
  const TnString& hostName() const { return textId_; }
  TnEvent& setHostName(const TnString& text) { return storeIn(*this, textId_, text); }

  // "*" for every subjob (-2), else the sub_id in decimal.
  TnString subIdText() const;
  // -2 for "*" and for the empty text, else the text's atoi value.
  TnEvent& setSubIdText(const TnString& text);

  // The type word, or "unknown" for a category without one (the host category included).
  TnString categoryName() const;
  // The category of a type word, compared exactly; TN_EVENT_INVALID for any other word.
  TnEvent& setCategoryName(const TnString& word);
  // The category's bit in an event mask; 0 for a category without a type word.
  int32_t categoryBit() const;
  bool isGlobal() const { return category_ > 127; }

  // The name, "-", then the fields of the category: done-job-render, up-host-render-node01.
  TnString toTriggerText() const;
  // The same with the job id in place of the label, for the job, subjob, work and client
  // categories: done-job-42.
  TnString toTriggerTextShort() const;
  // Reads a trigger text: name and type word, then the fields of the type word's category. A
  // field of the category that the text lacks reads as empty (0 for numbers, every subjob for
  // the subjob number); fields outside the category keep their values.
  TnEvent& parseTriggerText(const TnString& text);

  // -1 for a negative pid, else pid modulo the divisor (see truncatingModulo).
  int32_t pidBucket(int32_t divisor) const;

 private:
  int32_t category_ = TN_EVENT_INVALID;
  TnString label_;
  int32_t jobId_ = -1;
  int32_t subId_ = -1;
  TnString textId_;
  TnString name_;
  TnString extra_;
  int32_t start_ = 0;
  int32_t interval_ = -1;
  int32_t flag_ = 0;
  int32_t callback_ = -1;
  int32_t pid_ = -1;
  int32_t id_ = 0;
};

// True when the text's second "-"-separated word is a known type word.
bool isValidTrigger(const TnString& text);

// Events, as callbacks turn their triggers into them. It owns its events.
class TnEventList : public TnTypedList<TnEventList, TnEvent> {
 public:
  static constexpr int kTypeCode = 17;
  static constexpr const char* kTypeName = "event_list";
};
