// Where a job's events are posted: the job (pid), the post's id, the address and port to post to,
// and the trigger words, separated by blanks, that select the events; with the list of posts. A
// post becomes a callback of the post language, whose code is address:port.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnAddress.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/job/TnCallback.h"
#include "model/job/TnSetters.h"

class TnPost : public TnRecord<TnPost> {
 public:
  static constexpr int kTypeCode = 133;
  static constexpr const char* kTypeName = "post";
  static constexpr auto fields() {
    return std::tuple{tnField(2, "pid", &TnPost::pid_), tnField(1, "id", &TnPost::id_),
                      tnField(4, "port", &TnPost::port_),
                      tnField(5, "triggers", &TnPost::triggers_),
                      tnField(3, "address", &TnPost::address_)};
  }

  int32_t pid() const { return pid_; }
  TnPost& setPid(int32_t pid) { return storeIn(*this, pid_, pid); }
  int32_t id() const { return id_; }
  TnPost& setId(int32_t id) { return storeIn(*this, id_, id); }
  int32_t port() const { return port_; }
  TnPost& setPort(int32_t port) { return storeIn(*this, port_, port); }
  const TnAddress& address() const { return address_; }
  TnPost& setAddress(const TnAddress& address) { return storeIn(*this, address_, address); }
  const TnString& triggers() const { return triggers_; }
  TnPost& setTriggers(const TnString& triggers) { return storeIn(*this, triggers_, triggers); }
  TnPost& setTriggers(const char* bytes, int32_t count) {
    return storeBytesIn(*this, triggers_, bytes, count);
  }

  // A callback of the post language for the post's job and triggers, whose code is the address's
  // dotted text, ":" and the port; the post's id is not carried over.
  [[nodiscard]] TnCallback toCallback() const;

 private:
  int32_t pid_ = -1;
  int32_t id_ = -1;
  int32_t port_ = -1;
  TnString triggers_;
  TnAddress address_;
};

class TnPostList : public TnTypedList<TnPostList, TnPost> {
 public:
  static constexpr int kTypeCode = 134;
  static constexpr const char* kTypeName = "post_list";
};
