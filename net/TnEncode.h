// The one place where the network layer turns a record (a message envelope, as a rule) into its
// tagged binary form and back: every frame, datagram and journal line that carries a record gets
// its bytes here, so a change in how records hand out their bytes is made once. Here, too, an
// exchange learns that it carries a secret, and a received message is held to what the bytes
// that carried it allow.
#pragma once

#include <cstdint>
#include <utility>

#include "core/TnBytes.h"
#include "core/TnMessage.h"
#include "core/TnPack.h"
#include "net/TnByteBlock.h"
#include "net/TnConnection.h"

// Calls `use(bytes, length)` with the record's binary form and returns what it returns. The
// bytes live until `use` returns.
template <class Use>
decltype(auto) encodeBinary(const TnPack& record, Use&& use) {
  const TnBytes bytes = record.toBinary();
  return std::forward<Use>(use)(bytes.data(), static_cast<int64_t>(bytes.length()));
}

// Fills the record from bytes in the binary form; what the bytes lack stays as it was.
inline void decodeBinary(TnPack& record, const char* bytes, int64_t length) {
  // The result is not consulted: a damaged envelope shows as tag 0 or missing fields.
  static_cast<void>(record.fromBinary(bytes, length));
}

// The record's binary form for sending on the connection; a form that holds a secret makes the
// connection wipe what its frames leave behind.
[[nodiscard]] TnBytes packFor(TnConnection& connection, const TnPack& record);

// Sends the record on the connection: what TnConnection::send returns.
int64_t sendBinary(TnConnection& connection, const TnPack& record);

// Fills the record from a message the connection received. A message that arrived compressed
// may make no more than the bytes that carried it allow (readMemoryForArrived). The message's
// bytes are marked to be wiped, whatever they held; a connection whose message gave a secure
// string its value keeps what it holds of it wiped too.
// The result of fromBinary: kReadOverMemoryBound when the allowance stopped the reading.
int decodeReceived(TnPack& record, TnByteBlock& message, TnConnection& connection);

// Waits for answers: fills the message from the first datagram that arrives within the
// connection's time-out and whose body decodes whole into one (kReadOk), with the sender's
// address, and is true. A datagram that holds no message (whose frame or body does not decode) is
// wiped and dropped and leaves nothing in the message, and the wait goes on for what is left of
// the time-out; an answer that arrived within it is taken however long the datagrams before it
// took to judge. False, with the connection's time-out error, when no message came.
[[nodiscard]] bool receiveMessageDatagram(TnConnection& connection, TnMessage& message);
// The same with a wait that ends at `deadline` (TnConnection::receiveDatagramTaken).
[[nodiscard]] bool receiveMessageDatagram(TnConnection& connection, TnMessage& message,
                                          int64_t deadline);

// The bytes that carried every message decodeReceived has read whole on this thread so far, as
// they arrived. A caller that turns what a request brought into values of its own holds them to the
// bytes that arrived meanwhile, as the records were held (the scripting plug-in's results).
[[nodiscard]] int64_t arrivedBytesSoFar();
