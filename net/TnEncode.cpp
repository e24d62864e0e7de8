#include "net/TnEncode.h"

namespace {

// Counted per thread, since a request is received on the thread that makes it: another thread's
// traffic widens no call's allowance. A plain number, with nothing to destroy when a thread ends.
thread_local int64_t arrivedOnThisThread = 0;

}  // namespace

TnBytes packFor(TnConnection& connection, const TnPack& record) {
  TnBytes bytes = record.toBinary();
  if (bytes.holdsSecret()) connection.holdSecret();
  return bytes;
}

int64_t sendBinary(TnConnection& connection, const TnPack& record) {
  const TnBytes bytes = packFor(connection, record);
  return connection.send(bytes.data(), bytes.length());
}

// Only a message read whole counts as arrived: bytes that the reader could not take (a datagram
// that is dropped as noise, an answer refused whole) bring nothing that an allowance must cover.
int decodeReceived(TnPack& record, TnByteBlock& message, TnConnection& connection) {
  bool metSecret = false;
  const int result =
      record.fromBinary(message.data(), message.size(),
                        readMemoryForArrived(message.size(), connection.arrivedBytes()), metSecret);
  // Reading stops at a malformed or cut field and never reaches what follows it, which may be a
  // secret: the message's bytes are wiped whatever the reader met.
  message.markSecret();
  if (metSecret) connection.holdSecret();
  if (result == kReadOk) arrivedOnThisThread += connection.arrivedBytes();
  return result;
}

bool receiveMessageDatagram(TnConnection& connection, TnMessage& message) {
  return receiveMessageDatagram(connection, message, connection.deadlineFromNow());
}

// Each datagram is read into a message of its own, so that one whose reading stopped partway
// leaves none of its fields behind.
bool receiveMessageDatagram(TnConnection& connection, TnMessage& message, int64_t deadline) {
  const TnByteBlock taken = connection.receiveDatagramTaken(
      [&](TnByteBlock& body) {
        TnMessage received;
        if (decodeReceived(received, body, connection) != kReadOk) return false;
        received.setAddress(connection.peerAddress());
        message = std::move(received);
        return true;
      },
      deadline);
  return taken.isPresent();
}

int64_t arrivedBytesSoFar() { return arrivedOnThisThread; }
