#include "model/job/TnJob.h"

#include <string_view>
#include <utility>

#include "config/TnFlags.h"
#include "model/job/TnIdText.h"
#include "model/job/TnReservation.h"

namespace {

// The members that copyFieldsFrom leaves as they were: the lists, and what the supervisor keeps
// of the job itself.
constexpr std::string_view kKeptByFieldCopy[] = {
    "subjobs",        "children",    "agenda",      "callbacks",     "variables",     "reason",
    "prototype_path", "source_host", "mask_status", "agenda_status", "subjob_status",
};

constexpr bool keptByFieldCopy(std::string_view name) {
  for (std::string_view kept : kKeptByFieldCopy) {
    if (kept == name) return true;
  }
  return false;
}

}  // namespace

// Copied whole first, then moved in: the other may be one of this job's own children, which
// copying member by member would delete before it had been read.
TnJob& TnJob::operator=(const TnJob& other) {
  if (this != &other) *this = TnJob(other);
  return *this;
}

void TnJob::copyFieldsFrom(const TnJob& other) {
  if (this == &other) return;
  copyFieldsFromExcept(other, std::make_index_sequence<std::tuple_size_v<decltype(fields())>>{});
}

template <std::size_t... I>
void TnJob::copyFieldsFromExcept(const TnJob& other, std::index_sequence<I...>) {
  (copyFieldUnlessKept<I>(other), ...);
}

template <std::size_t I>
void TnJob::copyFieldUnlessKept(const TnJob& other) {
  static constexpr auto kField = std::get<I>(fields());
  if constexpr (!keptByFieldCopy(kField.name)) this->*(kField.member) = other.*(kField.member);
}

TnString TnJob::flagsText() const { return formatJobFlags(flags_); }

int32_t TnJob::setFlagsFromText(const TnString& text) {
  flags_ = parseJobFlags(text);
  return flags_;
}

TnDataTree TnJob::dataTree() const {
  TnDataTree tree;
  tree.parse(data_);
  return tree;
}

TnJob& TnJob::setDataTree(const TnDataTree& tree) {
  data_ = tree.toText();
  return *this;
}

bool TnJob::isGridMultiCpu() const { return (flags_ & TN_JOB_FLAG_GRID) != 0 && cpus_ > 1; }

bool TnJob::isElite() const { return (flags_ & TN_JOB_FLAG_ELITE) != 0; }

bool TnJob::reservesMultipleProcessors() const {
  return ::reservesMultipleProcessors(reservations_);
}

int32_t TnJob::idModulo(int32_t divisor) const { return truncatingModulo(id_, divisor); }

TnString TnJob::signature() const {
  TnString text(cluster_);
  text.appendInt(priority_);
  for (const TnString* part : {&reservations_, &restrictions_, &requirements_, &groups_, &hosts_}) {
    text += *part;
  }
  for (int32_t number : {flags_, localOrder_, globalOrder_, extra2_.value}) text.appendInt(number);
  text += omitHosts_;
  text += omitGroups_;
  text.appendInt(deadline_.value());
  return text;
}
