// The script of the test supervisor: what it answers to each request code.
//
// One rule per line; blank lines and lines starting with "#" are skipped:
//   CODE [delay MS] ACTION [ARGUMENTS]
// CODE is a request code (the envelope's tag) or "*" for every code without rules of its own.
// A code with several rules uses them in turn, one per request, the last one repeating. A code
// without rules, and without a "*" rule, is answered with "reply 1".
// "delay MS" waits that long before the action: a delay past the client's time-out is a stall.
// Actions:
//   reply TAG            an envelope of that tag without content
//   echo TAG             an envelope of that tag carrying the request's own content
//   error TEXT...        tag 4 with an error record (type 52) holding the rest of the line
//   redirect HOST [PORT] tag 7 with a host name record (type 63) of that host and port (0)
//   message FILE         the envelope stored in FILE in the binary form, sent as it stands
//   bytes FILE           the bytes stored in FILE sent as the message, unread and unstamped:
//                        an envelope the supervisor need not understand, or must not read
//                        itself (one that would make gigabytes of records)
//   callback FILE        tag 1; then the envelope stored in FILE goes as a datagram to the port
//                        of the post the request carries (a post, or the first of a post list),
//                        at the post's address, or at the request's sender when it has none
//   silence              no answer; a stream stays open until the peer closes it (or the
//                        supervisor's hold time passes)
//   close                no answer; the connection is closed at once
//   serve                the peer's own answer: the test local worker answers as it would
//                        without a script; the test supervisor, which has none, as "reply 1"
//   store                the answer of the supervisor's memory of jobs (TnSupervisorStore.h) to
//                        a submission, job information, a job command or a modify command; tag
//                        4 with an error record for any other request
// Every answer goes back on the connection the request came on, with the supervisor's MAC
// address stamped in; only a call-back goes elsewhere, from the supervisor's host.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SupervisorAction {
  enum class Kind {
    kReply,
    kEcho,
    kError,
    kRedirect,
    kMessage,
    kBytes,
    kCallback,
    kSilence,
    kClose,
    kServe,
    kStore
  };

  Kind kind = Kind::kReply;
  int delayMs = 0;
  int tag = 1;
  // The error text, the redirect's host or the message or call-back file.
  std::string text;
  int port = 0;
};

class SupervisorScript {
 public:
  // False, with a message naming the line, when a line is not a rule.
  bool parse(const std::string& text, std::string& problem);
  // The action for the next request with this code.
  SupervisorAction next(int code);

 private:
  static constexpr int kAnyCode = -2147483647 - 1;

  bool parseRule(const std::string& line, std::string& problem);

  std::map<int, std::vector<SupervisorAction>> rules_;
  std::map<int, size_t> used_;
};
