/*
 * Maps an error code to the text shown for it by scanning a constant table in order. Texts may
 * carry placeholders ($ERROR, $VERSION, $LENGTH, $SIZE) that TnErr::message fills from its named
 * values. TN_ERR_TEXT is a bare $ERROR, so its whole message is that value. Several codes share
 * one text, and some listed codes map to "general error" themselves, so a text alone tells neither
 * which code produced it nor whether the code was known.
 */
#include "core/TnErrorTable.h"

namespace {

// One code and its text. The text is a string literal, so the pointer errorText returns stays
// valid for the whole run and must not be freed.
struct TnErrorEntry {
  int32_t code;
  const char* text;
};

// These texts are what peers show their users; they stay as they are, spelling included.
constexpr TnErrorEntry kErrorTexts[] = {
    {TN_ERR_KEY_EXCHANGE, "unable to establish key exchange"},
    {TN_ERR_SSL, "openssl error: $ERROR"},
    {TN_ERR_INACTIVE, "couldn't use nonactive connection"},
    {TN_ERR_COMPRESS, "unable to compress input data"},
    {TN_ERR_TCP_SEND_TIMEOUT, "tcp send socket timed out"},
    {TN_ERR_IMPRINT, "couldn't imprint connection"},
    {TN_ERR_WRITE_COMPRESSED_LENGTH, "couldn't write compressed length to header"},
    {TN_ERR_WRITE_LENGTH, "couldn't write length to header"},
    {TN_ERR_RAW_TCP_SEND_TIMEOUT, "raw tcp send socket timed out"},
    {TN_ERR_UDP_OPEN, "couldn't open udp socket"},
    {TN_ERR_UDP_BIND, "udp bind fail: $ERROR"},
    {TN_ERR_RESOLVE, "unable to resolve host name"},
    {TN_ERR_UDP_SEND, "udp send fail: $ERROR"},
    {TN_ERR_NO_MEMORY, "unable to allocate memory for network connection"},
    {TN_ERR_TCP_RECEIVE_TIMEOUT, "tcp receive socket timed out"},
    {TN_ERR_BLANK_MESSAGE, "blank message"},
    {TN_ERR_TCP_RECEIVE, "tcp receive fail: $ERROR"},
    {TN_ERR_TCP_VERSION, "tcp comm version doesn't match - version: $VERSION"},
    {TN_ERR_TCP_LENGTH, "couldn't read tcp comm length: $ERROR"},
    {TN_ERR_NO_DATA, "no data in comm"},
    {TN_ERR_UNCOMPRESS, "unable to uncompress data"},
    {TN_ERR_SSL_SEND_TIMEOUT, "openssl tcp send socket timed out"},
    {TN_ERR_SSL_RECEIVE, "openssl tcp receive fail: $ERROR"},
    {TN_ERR_SSL_VERSION, "openssl tcp comm version doesn't match - version: $VERSION"},
    {TN_ERR_SSL_LENGTH, "couldn't read openssl tcp comm length: $ERROR"},
    {TN_ERR_SSL_NO_DATA, "no data in comm"},
    {TN_ERR_UDP_NO_MEMORY, "couldn't allocate enough memory for udp buffer"},
    {TN_ERR_UDP_RECEIVE_TIMEOUT, "udp receive socket timed out"},
    {TN_ERR_UDP_RECEIVE, "general error"},
    {TN_ERR_UDP_BLANK_MESSAGE, "blank message"},
    {TN_ERR_UDP_VERSION, "udp comm version doesn't match - version: $VERSION"},
    {TN_ERR_NO_HOST_NAME, "host name unspecified"},
    {TN_ERR_SET_SEND_TIMEOUT, "unable to set send socket timeout"},
    {TN_ERR_SET_RECEIVE_TIMEOUT, "unable to set receive socket timeout"},
    {TN_ERR_CONNECT, "unable to connect to host"},
    {TN_ERR_CONNECT_DETAIL, "unable to connect to host: $ERROR"},
    {TN_ERR_TCP_OPEN, "couldn't open tcp socket"},
    {TN_ERR_NO_UDP_PROTOCOL, "couldn't locate entry for udp protocol."},
    {TN_ERR_NO_TCP_PROTOCOL, "couldn't locate entry for tcp protocol."},
    {TN_ERR_TCP_SHORT_READ, "general error"},
    {TN_ERR_TCP_SEND, "tcp send fail: $ERROR"},
    {TN_ERR_TCP_TOO_LONG, "tcp comm length too large - length: $LENGTH"},
    {TN_ERR_UDP_LENGTH, "udp comm length exceeds datagram - length: $LENGTH"},
    {TN_ERR_SELECT, "select fail: $ERROR"},
    {TN_ERR_ACCEPT, "problem accepting connection"},
    {TN_ERR_SERVER_UDP_OPEN, "couldn't open udp socket"},
    {TN_ERR_LOCAL_HOST_NAME, "unable to determine local host name"},
    {TN_ERR_SERVER_TCP_OPEN, "couldn't open tcp socket"},
    {TN_ERR_SERVER_SET_SEND_TIMEOUT, "unable to set send socket timeout"},
    {TN_ERR_SERVER_SET_RECEIVE_TIMEOUT, "unable to set receive socket timeout"},
    {TN_ERR_SOCKET_INFO, "unable to obtain socket info - $ERROR"},
    {TN_ERR_LISTEN, "unable to listen on socket"},
    {TN_ERR_SERVER_UDP_BIND, "udp bind fail: $ERROR"},
    {TN_ERR_SERVER_SSL_BIND, "openssl tcp bind fail: $ERROR"},
    {TN_ERR_SERVER_TCP_BIND, "tcp bind fail: $ERROR"},
    {TN_ERR_TOO_MANY_CONNECTIONS, "connection rejected - too many connections"},
    {TN_ERR_UNSPECIFIED, "unspecifed error"},
    {TN_ERR_DATA_BLANK, "ERROR: data returned blank"},
    {TN_ERR_WRONG_CONTENT, "general error"},
    {TN_ERR_ACCESS_DENIED, "access denied"},
    {TN_ERR_MESSAGE_INVALID, "message invalid"},
    {TN_ERR_NO_JOBS, "no jobs specifed to submit."},
    {TN_ERR_NOT_ACCEPTING_JOBS, "supervisor not accepting jobs."},
    {TN_ERR_SUBMIT_NO_AUTHORIZATION, "job submission denied - no authorization."},
    {TN_ERR_SUBMIT_NO_PASSWORD, "job submission denied - no password."},
    {TN_ERR_SUBMIT_DENIED, "job submission denied - $ERROR"},
    {TN_ERR_HOST_NOT_FOUND, "couldn't find host(s)."},
    {TN_ERR_JOB_NOT_FOUND, "couldn't find jobs(s)."},
    {TN_ERR_SUBMIT_ELITE_DENIED,
     "job submission denied - must be administrator to use elite job flag."},
    {TN_ERR_LOG_TRUNCATED,
     "log file too large >$SIZE bytes and has been truncated. please refer to job log directory "
     "located on the supervisor for the entire file."},
    {TN_ERR_LAUNCH, "Unable to launch job."},
    {TN_ERR_JOB_DATA_CORRUPT, "Job data corrupt."},
    {TN_ERR_AUTOMOUNT_DISABLED, "Worker auto-mount disabled."},
    {TN_ERR_REQUIREMENTS, "Worker unable to satisfy requirements."},
    {TN_ERR_NO_CPUS, "Worker no cpus available."},
    {TN_ERR_NO_ACCOUNT, "Account doesn't exist."},
    {TN_ERR_WORKER_BUSY, "Worker already processing new job."},
    {TN_ERR_NOT_ASSIGNED, "job not assigned."},
    {TN_ERR_LOGIN, "Unable to login to windows."},
    {TN_ERR_DRIVE_MOUNTED, "Drive is already mounted on this host."},
    {TN_ERR_TEXT, "$ERROR"},
};

// The answer for a code with no entry, worded like the table's own fallback texts.
constexpr const char* kGeneralError = "general error";

}  // namespace

// Linear search: the first entry with the code wins, so a code listed twice would only ever show
// its earlier text. The result is never null. For TN_ERR_TCP_VERSION the answer is "tcp comm
// version doesn't match - version: $VERSION", which a value of 3 under VERSION turns into "tcp
// comm version doesn't match - version: 3".
const char* errorText(int32_t code) {
  for (const TnErrorEntry& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  // A code missing from the table is no failure for the caller: it gets this text.
  return kGeneralError;
}
