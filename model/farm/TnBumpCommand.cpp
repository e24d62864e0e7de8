/*
 * Turns the bump direction number into its name; any other number gives empty text.
 */
#include "model/farm/TnBumpCommand.h"

TnString TnBumpCommand::directionName() const {
  if (direction_ == TN_BUMP_TOP) return TnString("top");
  if (direction_ == TN_BUMP_BOTTOM) return TnString("bottom");
  return TnString();
}
