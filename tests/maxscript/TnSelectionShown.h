// A command's selection as one line for the tests: its job ids, then each filter as "| name:"
// and its values with their signs.
#pragma once

#include <string>

#include "model/job/TnCommand.h"

inline std::string filtersShown(const TnFilterList& filters) {
  std::string shown;
  for (int i = 0; i < filters.count(); ++i) {
    const TnFilter& filter = *filters.at(i);
    shown += std::string("| ") + filter.name().cStr() + ":";
    for (int j = 0; j < filter.fields().count(); ++j) {
      const TnField& field = *filter.fields().at(j);
      shown += ' ';
      if (field.sign() != 0) shown += field.sign();
      shown += field.name().cStr();
    }
    shown += ' ';
  }
  return shown;
}

inline std::string selectionShown(const TnCommand& command) {
  std::string shown;
  for (int i = 0; i < command.jobIdList().count(); ++i) {
    shown += command.jobIdList().at(i)->text().cStr();
    shown += ' ';
  }
  return shown + filtersShown(command.filterList());
}
