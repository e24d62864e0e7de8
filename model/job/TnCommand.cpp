/*
 * Copies a modify command by assignment and counts its field names.
 */
#include "model/job/TnCommand.h"

int TnModifyCommand::copyFrom(const TnModifyCommand& other) {
  *this = other;
  return fields_.count();
}
