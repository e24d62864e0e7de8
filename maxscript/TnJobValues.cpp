#include "maxscript/TnJobValues.h"

#include "maxscript/TnPackageValues.h"
#include "maxscript/TnWorkValues.h"

namespace {

// One key of the job's table, which serves both directions: how it is read (none: not read) and
// how it is written (none, or a none answer: not written). The table is in the order of the
// written pairs.
struct JobKey {
  const char* key;
  void (*read)(TnJob& job, const Value* value, TnValueWalk walk);
  Value* (*write)(const TnJob& job);
};

template <int32_t (TnJob::*Get)() const, TnJob& (TnJob::*Set)(int32_t)>
constexpr JobKey intKey(const char* key) {
  return {key, [](TnJob& job, const Value* value, TnValueWalk) { (job.*Set)(integerOf(value)); },
          [](const TnJob& job) { return newInteger((job.*Get)()); }};
}

template <const TnString& (TnJob::*Get)() const, TnJob& (TnJob::*Set)(const TnString&)>
constexpr JobKey textKey(const char* key) {
  return {key, [](TnJob& job, const Value* value, TnValueWalk) { (job.*Set)(textOf(value)); },
          [](const TnJob& job) { return newString((job.*Get)()); }};
}

template <int32_t (TnJob::*Get)() const>
constexpr JobKey shownInt(const char* key) {
  return {key, nullptr, [](const TnJob& job) { return newInteger((job.*Get)()); }};
}

template <const TnString& (TnJob::*Get)() const>
constexpr JobKey shownText(const char* key) {
  return {key, nullptr, [](const TnJob& job) { return newString((job.*Get)()); }};
}

template <const TnTime& (TnJob::*Get)() const>
constexpr JobKey shownTime(const char* key) {
  return {key, nullptr, [](const TnJob& job) { return newString((job.*Get)().text()); }};
}

// The elements of a list key's value to convert: its count when it is a tagged array, else 0.
int taggedListCount(const Value* value, TnValueWalk walk) {
  const Array* list = asArray(value);
  if (list == nullptr) return 0;
  const int count = walk.enter(*list);
  return count > 0 && textIs(list->element(0), kArrayTag) ? count : 0;
}

// Appends to `list` the record that `convert` makes of each later element that is an Array.
template <class List, class Convert>
void readTaggedList(List& list, const Value* value, TnValueWalk walk, Convert convert) {
  const int count = taggedListCount(value, walk);
  for (int i = 1; i < count; ++i) {
    const Value* element = asArray(value)->element(i);
    if (!isArray(element)) continue;
    auto record = convert(element, walk.deeper());
    if (list.append(record.get())) record.release();
  }
}

template <class List, class Convert>
Value* writeTaggedList(const List& list, Convert convert) {
  if (list.count() == 0) return nullptr;
  Array* tagged = newTaggedArray(kArrayTag);
  for (int i = 0; i < list.count(); ++i) tagged->append(convert(*list.at(i)));
  return tagged;
}

const JobKey kJobKeys[] = {
    intKey<&TnJob::id, &TnJob::setId>("id"),
    intKey<&TnJob::pid, &TnJob::setPid>("pid"),
    intKey<&TnJob::pgrp, &TnJob::setPgrp>("pgrp"),
    intKey<&TnJob::priority, &TnJob::setPriority>("priority"),
    intKey<&TnJob::localOrder, &TnJob::setLocalOrder>("localorder"),
    intKey<&TnJob::globalOrder, &TnJob::setGlobalOrder>("globalorder"),
    {"status",
     [](TnJob& job, const Value* value, TnValueWalk) { job.setStatus(TnStatus(textOf(value))); },
     [](const TnJob& job) { return newString(job.status().name()); }},
    textKey<&TnJob::user, &TnJob::setUser>("user"),
    textKey<&TnJob::domain, &TnJob::setDomain>("domain"),
    textKey<&TnJob::name, &TnJob::setName>("name"),
    textKey<&TnJob::cluster, &TnJob::setCluster>("cluster"),
    // The job stores a count of 0 or less as 1.
    {"cpus", [](TnJob& job, const Value* value, TnValueWalk) { job.setCpus(integerOf(value)); },
     [](const TnJob& job) { return newInteger(job.cpus()); }},
    intKey<&TnJob::todo, &TnJob::setTodo>("todo"),
    textKey<&TnJob::data, &TnJob::setData>("data"),
    textKey<&TnJob::mailAddress, &TnJob::setMailAddress>("mailaddress"),
    textKey<&TnJob::notes, &TnJob::setNotes>("notes"),
    textKey<&TnJob::queue, &TnJob::setQueue>("queue"),
    textKey<&TnJob::dependency, &TnJob::setDependency>("dependency"),
    textKey<&TnJob::prototype, &TnJob::setPrototype>("prototype"),
    shownText<&TnJob::kind>("kind"),
    shownText<&TnJob::path>("path"),
    shownTime<&TnJob::timeSubmit>("timesubmit"),
    shownTime<&TnJob::timeComplete>("timecomplete"),
    shownTime<&TnJob::timeStart>("timestart"),
    shownTime<&TnJob::lastUpdate>("lastupdate"),
    intKey<&TnJob::flags, &TnJob::setFlags>("flags"),
    {"flagsstring",
     [](TnJob& job, const Value* value, TnValueWalk) { job.setFlagsFromText(textOf(value)); },
     [](const TnJob& job) { return newString(job.flagsText()); }},
    textKey<&TnJob::account, &TnJob::setAccount>("account"),
    textKey<&TnJob::label, &TnJob::setLabel>("label"),
    shownText<&TnJob::reason>("reason"),
    textKey<&TnJob::omitGroups, &TnJob::setOmitGroups>("omitgroups"),
    textKey<&TnJob::omitHosts, &TnJob::setOmitHosts>("omithosts"),
    textKey<&TnJob::groups, &TnJob::setGroups>("groups"),
    textKey<&TnJob::hosts, &TnJob::setHosts>("hosts"),
    textKey<&TnJob::hostOrder, &TnJob::setHostOrder>("hostorder"),
    textKey<&TnJob::requirements, &TnJob::setRequirements>("requirements"),
    textKey<&TnJob::reservations, &TnJob::setReservations>("reservations"),
    textKey<&TnJob::restrictions, &TnJob::setRestrictions>("restrictions"),
    shownInt<&TnJob::serverId>("serverid"),
    intKey<&TnJob::timeout, &TnJob::setTimeout>("timeout"),
    intKey<&TnJob::retrySubjob, &TnJob::setRetrySubjob>("retrysubjob"),
    intKey<&TnJob::retryWork, &TnJob::setRetryWork>("retrywork"),
    {"package",
     [](TnJob& job, const Value* value, TnValueWalk walk) {
       job.setData(valueToPackageText(value, walk));
     },
     [](const TnJob& job) { return packageTextToValue(job.data()); }},
    {"agenda",
     [](TnJob& job, const Value* value, TnValueWalk walk) {
       readTaggedList(job.agenda(), value, walk,
                      [](const Value* item, TnValueWalk at) { return hashToWork(item, at); });
     },
     [](const TnJob& job) {
       return writeTaggedList(job.agenda(), [](const TnWork& work) { return workToHash(work); });
     }},
    {"subjobs", nullptr,
     [](const TnJob& job) {
       return writeTaggedList(job.subjobs(),
                              [](const TnSubjob& subjob) { return subjobToHash(subjob); });
     }},
    {"children",
     [](TnJob& job, const Value* value, TnValueWalk walk) {
       readTaggedList(job.children(), value, walk,
                      [](const Value* item, TnValueWalk at) { return hashToJob(item, at); });
     },
     nullptr},
    {"callbacks",
     [](TnJob& job, const Value* value, TnValueWalk walk) {
       readTaggedList(job.callbacks(), value, walk,
                      [](const Value* item, TnValueWalk at) { return hashToCallback(item, at); });
     },
     nullptr},
};

// The keys a modify command may change, each read as the job's table reads it.
const char* const kModifyKeys[] = {
    "priority",     "name",   "cluster", "account",   "restrictions", "requirements",
    "reservations", "groups", "hosts",   "hostorder", "timeout",      "cpus",
};

bool isModifyKey(const Value* key) {
  for (const char* name : kModifyKeys) {
    if (textIs(key, name)) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<TnJob> hashToJob(const Value* value) {
  TnValueBudget budget(value);
  return hashToJob(value, budget.walk());
}

std::unique_ptr<TnJob> hashToJob(const Value* value, TnValueWalk walk) {
  auto job = std::make_unique<TnJob>();
  const int count = recordHashCount(value, walk, false);
  if (count == 0) return job;
  forEachPair(*asArray(value), count, [&](const Value* key, const Value* pairValue) {
    const JobKey* entry = findKey(kJobKeys, key);
    if (entry != nullptr && entry->read != nullptr) entry->read(*job, pairValue, walk.deeper());
  });
  return job;
}

Array* jobToHash(const TnJob& job) {
  Array* hash = newTaggedArray(kHashTag);
  for (const JobKey& entry : kJobKeys) {
    if (entry.write == nullptr) continue;
    if (Value* shown = entry.write(job)) appendPair(*hash, entry.key, shown);
  }
  return hash;
}

std::unique_ptr<TnModifyCommand> hashToModifyCommand(const Value* value) {
  auto command = std::make_unique<TnModifyCommand>();
  const Array* hash = asArray(value);
  if (hash == nullptr || hash->count() == 0 || !textIs(hash->element(0), kHashTag)) {
    return command;
  }
  if (hash->count() < 3) return nullptr;
  TnValueBudget budget(value);
  TnValueWalk walk = budget.walk();
  const int count = walk.enter(*hash);
  TnJob values;
  bool matched = false;
  forEachPair(*hash, count, [&](const Value* key, const Value* pairValue) {
    if (!isModifyKey(key)) return;
    const JobKey* entry = findKey(kJobKeys, key);
    auto field = std::make_unique<TnField>();
    field->setName(TnString(entry->key));
    if (command->fields().append(field.get())) field.release();
    entry->read(values, pairValue, walk.deeper());
    matched = true;
  });
  if (!matched) return nullptr;
  command->setJob(values);
  return command;
}

Array* jobIdListToArray(const TnJobIdList& ids) {
  Array* array = newArray();
  for (int i = 0; i < ids.count(); ++i) {
    const TnJobId& id = *ids.at(i);
    TnString text;
    text.appendInt(id.id());
    if (id.subId() >= 0) {
      text += '.';
      text.appendInt(id.subId());
    }
    array->append(newString(text));
  }
  return array;
}
