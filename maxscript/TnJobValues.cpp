/*
 * Converts jobs between the script host's Hash arrays and TnJob through one table, kJobKeys, whose
 * entries each carry an optional reader (host value into a job setter) and an optional writer (job
 * getter into a result value charged to the allowance). hashToJob reads pairs through readJob, and
 * list keys go through readTaggedList, which converts a shared tagged array once and gives each
 * further job copies of its records. jobToHash walks the same table in its order to write.
 * jobCount follows the same "children" nesting without building jobs, keeping the totals of shared
 * arrays. hashToModifyCommand reads only the keys of kModifyKeys, through the table's readers,
 * into a scratch job.
 */
#include "maxscript/TnJobValues.h"

#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "api/TnSubmit.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnPackageValues.h"
#include "maxscript/TnWorkValues.h"

namespace {

// One key of the job's table, which serves both directions: how it is read (none: not read) and
// how it is written (none, or a none answer: not written). The table is in the order of the
// written pairs.
struct JobKey {
  // Both the name matched against a pair's key when reading and the key written for the pair.
  const char* key;
  // Null for keys that are only written; the walk is passed so text and list readers can use it,
  // while integer readers ignore it.
  void (*read)(TnJob& job, const Value* value, TnValueWalk walk);
  // Null for keys never written; a writer that returns null makes jobToHash leave the pair out.
  Value* (*write)(const TnJob& job, TnResultAllowance& allowance);
};

// Getter and setter are template arguments, so both lambdas capture nothing and convert to
// JobKey's plain function pointers.
template <int32_t (TnJob::*Get)() const, TnJob& (TnJob::*Set)(int32_t)>
constexpr JobKey intKey(const char* key) {
  return {key, [](TnJob& job, const Value* value, TnValueWalk) { (job.*Set)(integerOf(value)); },
          [](const TnJob& job, TnResultAllowance& allowance) {
            return allowance.integer((job.*Get)());
          }};
}

// Text is read through chargedText, which is given the walk, unlike the integer readers.
template <const TnString& (TnJob::*Get)() const, TnJob& (TnJob::*Set)(const TnString&)>
constexpr JobKey textKey(const char* key) {
  return {key,
          [](TnJob& job, const Value* value, TnValueWalk walk) {
            (job.*Set)(chargedText(value, walk));
          },
          [](const TnJob& job, TnResultAllowance& allowance) {
            return allowance.string((job.*Get)());
          }};
}

// Write-only entry: its null reader makes readJob pass over any pair with this key.
template <int32_t (TnJob::*Get)() const>
constexpr JobKey shownInt(const char* key) {
  return {key, nullptr, [](const TnJob& job, TnResultAllowance& allowance) {
            return allowance.integer((job.*Get)());
          }};
}

template <const TnString& (TnJob::*Get)() const>
constexpr JobKey shownText(const char* key) {
  return {key, nullptr, [](const TnJob& job, TnResultAllowance& allowance) {
            return allowance.string((job.*Get)());
          }};
}

template <const TnTime& (TnJob::*Get)() const>
constexpr JobKey shownTime(const char* key) {
  return {key, nullptr, [](const TnJob& job, TnResultAllowance& allowance) {
            // Times are written as their text, not as numbers.
            return allowance.string((job.*Get)().text());
          }};
}

// The elements of a list key's value to convert: its count when it is a tagged array, else 0.
int taggedListCount(const Array& list, TnValueWalk walk) {
  const int count = walk.enter(list);
  return count > 0 && textIs(list.element(0), kArrayTag) ? count : 0;
}

// Appends to `list` the record that `convert` makes of each later element that is an Array.
template <class List, class Convert>
void appendConverted(List& list, const Array& tagged, TnValueWalk walk, Convert convert) {
  // An untagged list gives a count of 0, so nothing is appended.
  const int count = taggedListCount(tagged, walk);
  // Element 0 is the tag, so conversion starts at 1.
  for (int i = 1; i < count; ++i) {
    const Value* element = tagged.element(i);
    // Elements that are not Arrays are dropped without a refusal.
    if (!isArray(element)) continue;
    appendOrRefuse(list, convert(element, walk.deeper()), walk);
  }
}

// Appends the records of a list key's tagged array; a shared one is converted once, and each
// further job takes copies of its records.
template <class List, class Convert>
void readTaggedList(List& list, TnValueKind kind, const Value* value, TnValueWalk walk,
                    Convert convert) {
  const Array* tagged = asArray(value);
  if (tagged == nullptr) return;
  // The filler converts into a fresh list; when convertShared gives no list, the elements are
  // converted straight into the job's list.
  const List* made = walk.convertShared<List>(*tagged, kind, [&](List& fresh, TnValueWalk at) {
    appendConverted(fresh, *tagged, at, convert);
  });
  if (made == nullptr) {
    appendConverted(list, *tagged, walk, convert);
    return;
  }
  using Record = std::remove_cvref_t<decltype(*made->at(0))>;
  for (int i = 0; i < made->count(); ++i) {
    appendOrRefuse(list, std::make_unique<Record>(*made->at(i)), walk);
  }
}

template <class List, class Convert>
Value* writeTaggedList(const List& list, TnResultAllowance& allowance, Convert convert) {
  // An empty list gives null, which leaves the key out of the written hash.
  if (list.count() == 0) return nullptr;
  Array* tagged = allowance.taggedArray(kArrayTag);
  // Once the allowance is spent, later records are not written: the list may be cut short but
  // stays a tagged array.
  for (int i = 0; i < list.count() && !allowance.spent(); ++i) {
    tagged->append(convert(*list.at(i)));
  }
  return tagged;
}

// The order here is the order in which pairs are written; moving an entry changes the written
// hash.
const JobKey kJobKeys[] = {
    intKey<&TnJob::id, &TnJob::setId>("id"),
    intKey<&TnJob::pid, &TnJob::setPid>("pid"),
    intKey<&TnJob::pgrp, &TnJob::setPgrp>("pgrp"),
    intKey<&TnJob::priority, &TnJob::setPriority>("priority"),
    intKey<&TnJob::localOrder, &TnJob::setLocalOrder>("localorder"),
    intKey<&TnJob::globalOrder, &TnJob::setGlobalOrder>("globalorder"),
    {"status",
     [](TnJob& job, const Value* value, TnValueWalk) { job.setStatus(TnStatus(textOf(value))); },
     [](const TnJob& job, TnResultAllowance& allowance) {
       return allowance.string(job.status().name());
     }},
    textKey<&TnJob::user, &TnJob::setUser>("user"),
    textKey<&TnJob::domain, &TnJob::setDomain>("domain"),
    textKey<&TnJob::name, &TnJob::setName>("name"),
    textKey<&TnJob::cluster, &TnJob::setCluster>("cluster"),
    // The job stores a count of 0 or less as 1.
    {"cpus", [](TnJob& job, const Value* value, TnValueWalk) { job.setCpus(integerOf(value)); },
     [](const TnJob& job, TnResultAllowance& allowance) { return allowance.integer(job.cpus()); }},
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
     [](const TnJob& job, TnResultAllowance& allowance) {
       return allowance.string(job.flagsText());
     }},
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
       // "package" and "data" share the job's data field: whichever of the two comes later among
       // the pairs is set last, and both are written from the same text.
       job.setData(valueToPackageText(value, walk));
     },
     [](const TnJob& job, TnResultAllowance& allowance) {
       return packageTextToValue(job.data(), allowance);
     }},
    {"agenda",
     [](TnJob& job, const Value* value, TnValueWalk walk) {
       readTaggedList(job.agenda(), TnValueKind::kWorkList, value, walk,
                      [](const Value* item, TnValueWalk at) { return hashToWork(item, at); });
     },
     [](const TnJob& job, TnResultAllowance& allowance) {
       return writeTaggedList(job.agenda(), allowance, [&allowance](const TnWork& work) {
         return workToHash(work, allowance);
       });
     }},
    {"subjobs", nullptr,
     [](const TnJob& job, TnResultAllowance& allowance) {
       return writeTaggedList(job.subjobs(), allowance, [&allowance](const TnSubjob& subjob) {
         return subjobToHash(subjob, allowance);
       });
     }},
    {"children",
     [](TnJob& job, const Value* value, TnValueWalk walk) {
       // Each child goes through hashToJob, so children may hold children of their own.
       readTaggedList(job.children(), TnValueKind::kJobList, value, walk,
                      [](const Value* item, TnValueWalk at) { return hashToJob(item, at); });
     },
     nullptr},
    {"callbacks",
     [](TnJob& job, const Value* value, TnValueWalk walk) {
       readTaggedList(job.callbacks(), TnValueKind::kCallbackList, value, walk,
                      [](const Value* item, TnValueWalk at) { return hashToCallback(item, at); });
     },
     nullptr},
};

// Shared with JobCounter, so counting follows the same key whose list readJob reads.
constexpr const char* kChildrenKey = "children";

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

void readJob(TnJob& job, const Value* value, TnValueWalk walk) {
  // Charged before any pair is read, so every job costs one listed job; a failed charge leaves the
  // job at its default.
  if (!walk.charge(bytesOfOneListed<TnJobList, TnJob>())) return;
  const int count = recordHashCount(value, walk, false);
  // A count of 0 leaves the job as it was.
  if (count == 0) return;
  forEachPair(*asArray(value), count, [&](const Value* key, const Value* pairValue) {
    const JobKey* entry = findKey(kJobKeys, key);
    // Unknown and write-only keys are passed over without refusal; a repeated key is read again,
    // in pair order.
    if (entry != nullptr && entry->read != nullptr) entry->read(job, pairValue, walk.deeper());
  });
}

// Saturates for a non-negative b: with a = max - 2 and b = 5, max - 5 < a, so the result is held
// at max instead of overflowing.
int64_t addCounts(int64_t a, int64_t b) {
  return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max() : a + b;
}

// The jobs of a job value, and of a "children" list, each shared array counted once: its count
// is kept, and the mark of one being counted tells an array that holds itself.
class JobCounter {
 public:
  // A job counts as 1 plus the jobs of each "children" pair whose value is an Array; other keys
  // are not looked at.
  int64_t jobs(const Array& job, TnValueWalk walk) {
    return counted(job, keptJobs_, walk, [&] {
      int64_t count = 1;
      forEachPair(job, recordHashCount(&job, walk, false),
                  [&](const Value* key, const Value* value) {
                    const Array* list = asArray(value);
                    if (list != nullptr && textIs(key, kChildrenKey)) {
                      count = addCounts(count, children(*list, walk.deeper()));
                    }
                  });
      return count;
    });
  }

 private:
  // Marks a shared array whose count is under way; real counts are never negative, so the mark
  // cannot be taken for one.
  static constexpr int64_t kCounting = -1;

  // Mirrors appendConverted: only a tagged list is looked at, element 0 is skipped, and elements
  // that are not Arrays add nothing.
  int64_t children(const Array& list, TnValueWalk walk) {
    return counted(list, keptLists_, walk, [&] {
      int64_t count = 0;
      const int elements = taggedListCount(list, walk);
      for (int i = 1; i < elements; ++i) {
        if (const Array* child = asArray(list.element(i))) {
          count = addCounts(count, jobs(*child, walk.deeper()));
        }
      }
      return count;
    });
  }

  template <class Count>
  static int64_t counted(const Array& array, std::unordered_map<const Array*, int64_t>& kept,
                         TnValueWalk walk, Count count) {
    // An unshared array is counted afresh each time it is met.
    if (!walk.isShared(array)) return count();
    const auto found = kept.find(&array);
    if (found != kept.end()) {
      // Meeting the mark again means the array is inside its own count: the walk is refused and 0
      // is returned, so the recursion stops.
      if (found->second == kCounting) walk.refuse(TnValueRefusal::kHoldsItself);
      return found->second == kCounting ? 0 : found->second;
    }
    // Later meetings return the kept total at once, and it is added wherever the array stands: a
    // shared children list of 2 jobs under two parents adds 2 to each.
    kept[&array] = kCounting;
    const int64_t made = count();
    kept[&array] = made;
    return made;
  }

  // Jobs and lists are kept apart, since one array counts differently read as a job and as a list.
  std::unordered_map<const Array*, int64_t> keptJobs_;
  std::unordered_map<const Array*, int64_t> keptLists_;
};

}  // namespace

std::unique_ptr<TnJob> hashToJob(const Value* value, TnValueWalk walk) {
  return convertRecord<TnJob>(value, walk, TnValueKind::kJob, readJob);
}

int64_t jobCount(const Value* const* values, int count, TnValueConversion& conversion) {
  // One counter for all values, so an array shared between values is walked only once too.
  JobCounter counter;
  int64_t jobs = 0;
  for (int i = 0; i < count; ++i) {
    const Array* job = asArray(values[i]);
    // A value that is not an Array counts as one job.
    jobs = addCounts(jobs, job != nullptr ? counter.jobs(*job, conversion.walk()) : 1);
  }
  return jobs;
}

Array* jobToHash(const TnJob& job, TnResultAllowance& allowance) {
  Array* hash = allowance.taggedArray(kHashTag);
  for (const JobKey& entry : kJobKeys) {
    // Once the allowance is spent, the remaining entries are skipped, so the hash may be short but
    // is still tagged.
    if (entry.write == nullptr || allowance.spent()) continue;
    if (Value* shown = entry.write(job, allowance)) allowance.appendPair(*hash, entry.key, shown);
  }
  return hash;
}

std::unique_ptr<TnModifyCommand> hashToModifyCommand(const Value* value, TnValueWalk walk) {
  auto command = std::make_unique<TnModifyCommand>();
  const Array* hash = asArray(value);
  // No array, an empty one, or one not tagged "Hash" gives a command with no fields and no job
  // set.
  if (hash == nullptr || hash->count() == 0 || !textIs(hash->element(0), kHashTag)) {
    return command;
  }
  // A tag alone, or a tag and key without a value (fewer than 3 elements), gives none.
  if (hash->count() < 3) return nullptr;
  const int count = walk.enter(*hash);
  TnJob values;
  bool matched = false;
  forEachPair(*hash, count, [&](const Value* key, const Value* pairValue) {
    // Each name in kModifyKeys is in kJobKeys with a reader, so entry and entry->read are not null
    // below.
    if (!isModifyKey(key)) return;
    const JobKey* entry = findKey(kJobKeys, key);
    auto field = std::make_unique<TnField>();
    // The name is taken from the table's literal, not from the pair's key value.
    field->setName(TnString(entry->key));
    appendOrRefuse(command->fields(), std::move(field), walk);
    // All values go into one scratch job that starts as a default, so fields not named keep
    // default values; a repeated key appends its name again and is read into the same job again.
    entry->read(values, pairValue, walk.deeper());
    matched = true;
  });
  // No known key gives none, not an empty command.
  if (!matched) return nullptr;
  command->setJob(values);
  return command;
}

Array* jobIdToHash(const TnJob& job) {
  Array* hash = newTaggedArray(kHashTag);
  // Made with newTaggedArray directly, so no allowance can cut it short.
  appendPair(*hash, "id", newInteger(job.id()));
  return hash;
}

Array* jobIdListToArray(const TnJobIdList& ids) {
  Array* array = newArray();
  for (int i = 0; i < ids.count(); ++i) {
    const TnJobId& id = *ids.at(i);
    TnString text;
    text.appendInt(id.id());
    // Id 12 with subId 3 gives "12.3"; with subId -1, just "12".
    if (id.subId() >= 0) {
      text += '.';
      text.appendInt(id.subId());
    }
    array->append(newString(text));
  }
  return array;
}
