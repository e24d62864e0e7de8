// UDP datagrams as a peer sends them, read twice: from memory (decodeDatagram) and through a
// real datagram socket (TnConnection::receiveDatagram), which must agree on the body or the
// error. A wait for answers (TnConnection::receiveWellFormedDatagram) takes the same body, or
// drops the datagram and takes the honest one sent after it. Whatever decodes is wrapped again
// and decodes to the same body.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWire.h"
#include "net/TnConnection.h"
#include "net/TnFrame.h"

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

  static const uint8_t kHonest[] = {2, 0, 0, 0, 1, 'h'};
  FUZZ_CHECK(pair.writeDatagram(data, size) && pair.writeDatagram(kHonest, sizeof kHonest));
  const TnByteBlock awaited = connection.receiveWellFormedDatagram();
  const TnByteBlock honest = TnByteBlock::copyOf("h", 1);
  FUZZ_CHECK(sameBytes(awaited, body.isPresent() ? body : honest));
  if (!body.isPresent()) return 0;

  const TnByteBlock again = encodeDatagram(body.data(), body.size());
  FUZZ_CHECK(again.isPresent());
  TnErr second;
  FUZZ_CHECK(sameBytes(decodeDatagram(again.data(), again.size(), second), body));
  return 0;
}
