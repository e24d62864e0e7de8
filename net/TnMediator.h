// A temporary listener through which the supervisor calls a job back: the job side opens it on
// a udp port the system chooses, tells the supervisor that port in a post (request 1100), and
// serves it until a post with triggers comes back. It keeps what the call-backs bring: the post
// (message 1101), the first strings of text lists, appended in arrival order (1104), and a
// property table (1201).
//
// Only the supervisor that the job's request went to may call back, and a post is taken only
// for the job and port of the post that request carried: anyone else on the network could
// otherwise end the job's wait or replace its properties. Everything else is dropped with a
// "WARNING: " line, but a sender address can be forged, so a flood must not flood the log nor
// the job's memory: the first kDropLinesPerInterval drops of every kDropIntervalMs get a line
// each and the rest one line with their count, written when the next interval starts or the
// mediator goes; and the texts stop at kMaxTextBytes, with one warning when some are dropped.
#pragma once

#include <cstdint>

#include "core/TnAddress.h"
#include "core/TnMessage.h"
#include "core/TnString.h"
#include "model/farm/TnPost.h"
#include "model/farm/TnProperty.h"
#include "net/TnDaemon.h"

class TnMediator : public TnDaemon {
 public:
  static constexpr int kTypeCode = 200000;
  static constexpr const char* kTypeName = "mediator";
  static constexpr int32_t kMessagePost = 1101;
  static constexpr int32_t kMessageText = 1104;
  static constexpr int32_t kMessageProperties = 1201;
  static constexpr int kDropLinesPerInterval = 10;
  static constexpr int64_t kDropIntervalMs = 10000;
  static constexpr int32_t kMaxTextBytes = 1 << 20;

  TnMediator() = default;
  TnMediator(const TnMediator&) = delete;
  TnMediator& operator=(const TnMediator&) = delete;
  // Writes the count of the drops that got no line of their own.
  ~TnMediator() override;

  int typeCode() const override { return kTypeCode; }

  // The call-backs to accept from now on: those whose sender is the supervisor's address, and
  // of posts those with the job (pid) and port of the post sent to it. Until this is called no
  // call-back is accepted.
  void expectCallsFrom(const TnAddress& supervisor, const TnPost& sent);

  void handleMessage(int32_t tag, TnMessage& message, TnConnection& connection) override;

  // The operations of a serialisable record, in their order. A mediator is never serialised:
  // the four pack operations write and read nothing; the type name is "mediator".
  virtual void packBinary(TnBinaryWriter& /*out*/) const {}
  virtual void unpackBinary(TnBinaryReader& /*in*/) {}
  virtual TnString& typeName(TnString& name) const;
  virtual void packText(TnTextWriter& /*out*/) const {}
  virtual void unpackText(TnTextReader& /*in*/) {}

  const TnPost& post() const { return post_; }
  void setPost(const TnPost& post) { post_ = post; }
  const TnPropertyHash& properties() const { return properties_; }
  const TnString& text() const { return text_; }

 private:
  // The content when it is a record of the code that the envelope's content type also names.
  template <class R>
  static const R* contentOf(const TnMessage& message);

  bool takePost(const TnMessage& message);
  bool appendText(const TnMessage& message, const TnAddress& sender);
  bool takeProperties(const TnMessage& message);
  // The warning of one dropped message, or its count among those without a line.
  void warnDropped(int32_t tag, const TnAddress& sender, const char* reason);
  void writeUnlistedDrops();

  TnPost post_;
  TnPropertyHash properties_;
  TnString text_;
  TnAddress supervisor_;
  TnPost expected_;
  int64_t intervalStart_ = 0;
  int dropLines_ = 0;
  int64_t unlisted_ = 0;
  bool textCapped_ = false;
};
