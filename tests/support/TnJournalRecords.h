// What a test peer's journal says about the envelopes it received: their tags in order, and the
// record an envelope carried, read back from its binary form.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/TnPack.h"
#include "support/supervisor/TnSupervisorJournal.h"

inline std::vector<int> tagsOf(const std::vector<SupervisorJournalEntry>& entries) {
  std::vector<int> tags;
  for (const SupervisorJournalEntry& entry : entries) tags.push_back(entry.tag);
  return tags;
}

// The entry's content as a Record, which its content type must name and which must read whole.
template <class Record>
Record decoded(const SupervisorJournalEntry& entry) {
  Record record;
  EXPECT_EQ(entry.contentType, Record::kTypeCode);
  EXPECT_EQ(record.fromBinary(entry.content.data(), static_cast<int64_t>(entry.content.size())),
            kReadOk);
  return record;
}
