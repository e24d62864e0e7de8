// UDP datagrams as a peer sends them, read twice: from memory (decodeDatagram) and through a
// real datagram socket (TnConnection::receiveDatagram), which must agree on the body or the
// error. A wait for a message (receiveMessageDatagram) takes the message of a body that reads
// whole, or drops the datagram and takes the honest message sent after it. Whatever decodes is
// wrapped again and decodes to the same body.
#include <string>

#include "core/TnMessage.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWire.h"
#include "net/TnConnection.h"
#include "net/TnEncode.h"
#include "net/TnFrame.h"

namespace {

const TnMessage& honestMessage() {
  static const TnMessage message(4711);
  return message;
}

const TnByteBlock& honestDatagram() {
  static const TnByteBlock datagram =
      encodeBinary(honestMessage(),
                   [](const char* bytes, int64_t length) { return encodeDatagram(bytes, length); });
  return datagram;
}

// What a wait for a message must take after the body (absent when its frame failed): the
// body's message when it reads whole, else the honest one.
std::string expectedMessage(const TnByteBlock& body) {
  TnMessage read;
  if (body.isPresent() && read.fromBinary(body.data(), body.size()) == kReadOk) {
    return canonicalRecord(read, FloatForm::bits);
  }
  return canonicalRecord(honestMessage(), FloatForm::bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One datagram holds at most this much; the socket would refuse more.
  if (size > static_cast<size_t>(kMaxDatagramSize)) return 0;
  TnErr err;
  const TnByteBlock body =
      decodeDatagram(reinterpret_cast<const char*>(data), static_cast<int64_t>(size), err);
  FUZZ_CHECK(body.isPresent() == (err.number() == 0));

  FuzzSocketPair pair(SOCK_DGRAM);
  FUZZ_CHECK(pair.ok() && pair.writeDatagram(data, size));
  // The endpoint keeps its socket: a datagram connection only borrows it.
  TnConnection connection(pair.reader(), TN_TRANSPORT_UDP);
  connection.setTimeout(1000);
  FUZZ_CHECK(sameBytes(body, connection.receiveDatagram()));
  FUZZ_CHECK(connection.error().number() == err.number());

  const TnByteBlock& honest = honestDatagram();
  FUZZ_CHECK(pair.writeDatagram(data, size) &&
             pair.writeDatagram(reinterpret_cast<const uint8_t*>(honest.data()),
                                static_cast<size_t>(honest.size())));
  TnMessage awaited;
  FUZZ_CHECK(receiveMessageDatagram(connection, awaited));
  FUZZ_CHECK(canonicalRecord(awaited, FloatForm::bits) == expectedMessage(body));
  if (!body.isPresent()) return 0;

  const TnByteBlock again = encodeDatagram(body.data(), body.size());
  FUZZ_CHECK(again.isPresent());
  TnErr second;
  FUZZ_CHECK(sameBytes(decodeDatagram(again.data(), again.size(), second), body));
  return 0;
}
