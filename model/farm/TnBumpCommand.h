// A command that moves jobs to the top or the bottom of the queue: the command's nine fields,
// then an amount carried with the move and the direction.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnCommand.h"
#include "model/job/TnSetters.h"

inline constexpr int32_t TN_BUMP_TOP = 1;
inline constexpr int32_t TN_BUMP_BOTTOM = 2;

class TnBumpCommand : public TnRecord<TnBumpCommand, TnCommand> {
 public:
  static constexpr int kTypeCode = 69;
  static constexpr const char* kTypeName = "bump_command";
  static constexpr auto fields() {
    return std::tuple{tnField(10, "diff", &TnBumpCommand::diff_),
                      tnField(11, "direction", &TnBumpCommand::direction_)};
  }

  int32_t diff() const { return diff_; }
  TnBumpCommand& setDiff(int32_t diff) { return storeIn(*this, diff_, diff); }
  int32_t direction() const { return direction_; }
  TnBumpCommand& setDirection(int32_t direction) { return storeIn(*this, direction_, direction); }
  // "top" for TN_BUMP_TOP, "bottom" for TN_BUMP_BOTTOM, empty for anything else.
  TnString directionName() const;

 private:
  int32_t diff_ = 0;
  int32_t direction_ = 0;
};
