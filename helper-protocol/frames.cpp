/*
 * Moves length-prefixed request and reply frames over a socket, each transfer bounded by a
 * deadline. A request header holds the operation number and the body length, a reply header the
 * length alone. Sending tries at once and polls when the socket is full; a channel may read by
 * blocking in the receive call under a socket time-out, and changes to polling for good when that
 * cannot work. After requireWriter, received bytes must also carry the expected process and user
 * ids, for which passWriterCredentials must have prepared the socket. The free functions at the
 * end run one frame through a temporary polling channel.
 */
#include "helper-protocol/frames.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace helper_protocol {

namespace {

using common::Error;

// Senders test this before a byte goes out and readers before they size a buffer. As it fits 32
// bits, casting an admitted body size into the header loses nothing.
constexpr uint32_t kMaximumBodyBytes = static_cast<uint32_t>(DovrinHelperConstants::maximumMessageBytes);

// Most significant byte first, whatever the machine's own order: 258 is written as 0, 0, 1, 2.
void put_u32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}

// Each byte is widened before its shift; as a plain int, a first byte of 128 or more would be
// shifted into the sign bit.
uint32_t get_u32(const uint8_t* in) {
  return (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | uint32_t{in[3]};
}

// Waits until `fd` is ready for `events`: 0, ETIMEDOUT when the deadline passed first, or the
// errno of poll.
int wait_ready(int fd, short events, Deadline deadline) {
  for (;;) {
    // The time left is computed anew on each pass, so interruptions by signals cannot stretch the
    // wait past the deadline.
    const auto now = Clock::now();
    if (now >= deadline) return ETIMEDOUT;
    // Rounded up, so that a wait never wakes just before the deadline and spins.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    struct pollfd p {fd, events, 0};
    // The cap keeps the count within poll's int. When poll returns 0 the loop goes round and the
    // deadline decides: 150 s left are waited as 60, 60 and 30.
    const int rc = ::poll(&p, 1, left > 60'000 ? 60'000 : static_cast<int>(left));
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return errno;
    // An error or hang-up on the descriptor also counts as ready; the caller's next send or
    // receive then reports it.
    if (rc > 0) return 0;
  }
}

// The error number comes in as an argument because building the text could change errno.
// isDeadlineFailure later recognises a passed deadline by it.
Error progress_error(int errnum, const char* what, const char* verb, size_t done, size_t total) {
  return Error::from_errno(errnum, std::string(what) + " (" + verb + " " + std::to_string(done) + " of " +
                                       std::to_string(total) + " bytes" +
                                       (errnum == ETIMEDOUT ? " by the deadline)" : ")"));
}

// Sends the header and the body as one stream of bytes.
common::Status send_all(int fd, const uint8_t* header, size_t header_size, std::string_view body,
                        Deadline deadline, const char* what) {
  const size_t total = header_size + body.size();
  size_t sent = 0;
  while (sent < total) {
    struct iovec parts[2];
    int count = 0;
    // A send may stop anywhere. With an 8-byte header and a 100-byte body, 3 bytes sent leave 5 of
    // the header and the whole body; 20 sent leave the body from offset 12, 88 bytes.
    if (sent < header_size) {
      parts[count++] = {const_cast<uint8_t*>(header + sent), header_size - sent};
      if (!body.empty()) parts[count++] = {const_cast<char*>(body.data()), body.size()};
    } else {
      const size_t at = sent - header_size;
      parts[count++] = {const_cast<char*>(body.data() + at), body.size() - at};
    }
    struct msghdr message {};
    message.msg_iov = parts;
    message.msg_iovlen = static_cast<size_t>(count);
    // MSG_DONTWAIT keeps the call from blocking even on a blocking descriptor, so that only
    // wait_ready waits. MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE
    // that could end the process.
    const ssize_t n = ::sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return progress_error(errno, what, "sent", sent, total);
    if (const int rc = wait_ready(fd, POLLOUT, deadline)) return progress_error(rc, what, "sent", sent, total);
  }
  return {};
}

}  // namespace

// Blocking reads need a blocking descriptor; a non-blocking one would answer EAGAIN at once. When
// the flags cannot be read, polling is chosen too.
FrameChannel::FrameChannel(int fd) : fd_(fd), wait_(Wait::inRead) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK)) wait_ = Wait::poll;
}

// Returns false only when no time is left. The socket's time-out is remembered in receiveTimeout_,
// and one no longer than the time left is kept: it can only wake the read early, and the read loop
// then goes round.
bool FrameChannel::boundReceiveWait(Deadline deadline) {
  const auto now = Clock::now();
  if (now >= deadline) return false;
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
  // Less than a microsecond truncates to 0, and a zero SO_RCVTIMEO would mean waiting without
  // limit.
  if (left.count() <= 0) return false;
  if (receiveTimeout_.count() > 0 && receiveTimeout_ <= left) return true;
  // With some headroom, so that the next frames, whose deadlines lie as far ahead, find the
  // time-out short enough as it is and need no call to set it.
  const auto timeout = left - left / 8;
  // With 8 s left this sets 7 s, and a next frame that also has 8 s reuses it.
  struct timeval tv {};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1'000'000);
  tv.tv_usec = static_cast<suseconds_t>(timeout.count() % 1'000'000);
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    // True is still right here, since the deadline has not passed; readExactly looks at wait_
    // again and polls.
    wait_ = Wait::poll;
    return true;
  }
  receiveTimeout_ = timeout;
  return true;
}

void FrameChannel::requireWriter(int32_t processId, uint32_t userId) {
  checkWriter_ = true;
  writerProcess_ = processId;
  writerUser_ = userId;
}

ssize_t FrameChannel::receive(uint8_t* out, size_t size, int flags) {
  if (!checkWriter_) return ::recv(fd_, out, size, flags);
  // Room for the credentials alone: descriptors passed along do not fit and are closed by the
  // kernel, never installed here.
  alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(struct ucred))];
  struct iovec part {out, size};
  struct msghdr message {};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t n = ::recvmsg(fd_, &message, flags | MSG_CMSG_CLOEXEC);
  // An end of stream or an error brings no bytes, so there is no writer to check.
  if (n <= 0) return n;
  bool admitted = false;
  for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_CREDENTIALS || c->cmsg_len < CMSG_LEN(sizeof(struct ucred)))
      continue;
    struct ucred writer {};
    std::memcpy(&writer, CMSG_DATA(c), sizeof writer);
    // One check covers all n bytes, because Linux does not join data from writers with different
    // credentials in one receive. Without a credentials message, admitted stays false and the
    // bytes are refused.
    admitted = writer.pid == writerProcess_ && writer.uid == writerUser_;
  }
  if (!admitted) {
    // The flag lets readExactly tell this refusal from an EPERM of the socket itself. The bytes
    // are already in `out`, but they are never counted as received.
    foreignWriter_ = true;
    errno = EPERM;
    return -1;
  }
  return n;
}

common::Status FrameChannel::readExactly(uint8_t* out, size_t size, Deadline deadline, const char* what,
                                         bool* cleanEnd) {
  size_t got = 0;
  // With size 0 the socket is not touched, so an empty body cannot be mistaken for a closed
  // connection.
  while (got < size) {
    int flags = MSG_DONTWAIT;
    Clock::time_point started{};
    if (wait_ == Wait::inRead) {
      if (!boundReceiveWait(deadline)) return progress_error(ETIMEDOUT, what, "got", got, size);
      if (wait_ == Wait::inRead) {
        // MSG_WAITALL usually brings everything in one call; a signal or the time-out can still
        // cut it short, and the loop asks for the rest.
        flags = MSG_WAITALL;
        started = Clock::now();
      }
    }
    const ssize_t n = receive(out + got, size - got, flags);
    if (n < 0 && foreignWriter_)
      return Error(std::string(what) + ": bytes written by another process than the admitted one",
                   common::ErrorKind::invalid_data);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) {
      // A close before the first byte is a normal end only for a caller that passes cleanEnd, as
      // readRequest does for its header. A close after 3 of 8 bytes is an error for everyone.
      if (got == 0 && cleanEnd) {
        *cleanEnd = true;
        return {};
      }
      return Error(std::string(what) + ": the connection closed after " + std::to_string(got) + " of " +
                       std::to_string(size) + " bytes",
                   common::ErrorKind::invalid_data);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return progress_error(errno, what, "got", got, size);
    if (flags == MSG_WAITALL) {
      // The receive time-out passed (the loop looks at the deadline again), unless the answer
      // came at once: the descriptor was made non-blocking behind our back, so poll from now on.
      if (Clock::now() - started >= receiveTimeout_ / 2) continue;
      // With a time-out of 7 s, an empty answer within 3.5 s leads here. This pass goes on to
      // wait_ready, and later ones read with MSG_DONTWAIT.
      wait_ = Wait::poll;
    }
    if (const int rc = wait_ready(fd_, POLLIN, deadline)) return progress_error(rc, what, "got", got, size);
  }
  return {};
}

// The body of a frame whose length was read from its header, into `body`, whose storage is
// reused. It is resized, not cleared, so that a frame as long as the last one costs no filling
// before the read.
Checked FrameChannel::readBody(uint32_t length, Deadline deadline, const char* what, std::string& body) {
  // Tested before the resize, so a header announcing 4 GB allocates nothing.
  if (length > kMaximumBodyBytes)
    return Failure(HelperProtocolError::messageTooLarge)
        .context(std::string(what) + ": the frame announces " + std::to_string(length) + " bytes");
  body.resize(length);
  TRY(readExactly(reinterpret_cast<uint8_t*>(body.data()), body.size(), deadline, what, nullptr));
  return {};
}

Checked FrameChannel::writeRequest(Operation operation, std::string_view body, Deadline deadline) {
  const OperationInfo& info = operationInfo(operation);
  // Both refusals come before anything is sent, so the stream still stands at a frame boundary.
  if (body.size() > kMaximumBodyBytes) return HelperProtocolError::messageTooLarge;
  if (!info.requestType && !body.empty())
    return Error("operation " + std::string(info.selector) + " takes no request", common::ErrorKind::invalid_input);
  uint8_t header[requestHeaderBytes];
  put_u32(header, static_cast<uint32_t>(operation));
  put_u32(header + 4, static_cast<uint32_t>(body.size()));
  TRY(send_all(fd_, header, sizeof header, body, deadline, "sending a request frame"));
  return {};
}

Outcome<bool> FrameChannel::readRequest(Deadline deadline, RequestFrame& frame) {
  uint8_t header[requestHeaderBytes];
  bool closed = false;
  TRY(readExactly(header, sizeof header, deadline, "reading a request frame header", &closed));
  // The peer closed between two frames; `frame` is left as it was.
  if (closed) return false;
  const uint32_t number = get_u32(header);
  const uint32_t length = get_u32(header + 4);
  const OperationInfo* info = operationInfo(number);
  if (!info)
    return Error("reading a request frame: unknown operation number " + std::to_string(number),
                 common::ErrorKind::invalid_data);
  if (!info->requestType && length != 0)
    return Error("reading a request frame: operation " + std::string(info->selector) + " takes no request, but " +
                     std::to_string(length) + " bytes are announced",
                 common::ErrorKind::invalid_data);
  // Set before the body is read, so after a failed body read `frame` holds the new operation with
  // an incomplete body.
  frame.operation = info->number;
  TRY(readBody(length, deadline, "reading a request frame", frame.body));
  return true;
}

Checked FrameChannel::writeReply(std::string_view body, Deadline deadline) {
  if (body.size() > kMaximumBodyBytes) return HelperProtocolError::messageTooLarge;
  uint8_t header[replyHeaderBytes];
  put_u32(header, static_cast<uint32_t>(body.size()));
  TRY(send_all(fd_, header, sizeof header, body, deadline, "sending a reply frame"));
  return {};
}

Checked FrameChannel::readReply(Deadline deadline, std::string& body) {
  uint8_t header[replyHeaderBytes];
  // No cleanEnd here: a peer that closes instead of replying is an error.
  TRY(readExactly(header, sizeof header, deadline, "reading a reply frame header", nullptr));
  return readBody(get_u32(header), deadline, "reading a reply frame", body);
}

Checked writeRequestFrame(int fd, Operation operation, std::string_view body, Deadline deadline) {
  return FrameChannel(fd, FrameChannel::Wait::poll).writeRequest(operation, body, deadline);
}

Outcome<std::optional<RequestFrame>> readRequestFrame(int fd, Deadline deadline) {
  RequestFrame frame;
  // A failure leaves through TRY; false, a clean close, becomes an empty optional.
  if (!TRY(FrameChannel(fd, FrameChannel::Wait::poll).readRequest(deadline, frame)))
    return std::optional<RequestFrame>();
  return std::optional<RequestFrame>(std::move(frame));
}

Checked writeReplyFrame(int fd, std::string_view body, Deadline deadline) {
  return FrameChannel(fd, FrameChannel::Wait::poll).writeReply(body, deadline);
}

Outcome<std::string> readReplyFrame(int fd, Deadline deadline) {
  std::string body;
  TRY(FrameChannel(fd, FrameChannel::Wait::poll).readReply(deadline, body));
  return body;
}

common::Status passWriterCredentials(int fd) {
  const int on = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0)
    return Error::from_errno(errno, "asking for the writers' credentials on the socket");
  return {};
}

bool isDeadlineFailure(const Failure& failure) {
  return !failure.protocolError() && failure.error().os_error == ETIMEDOUT;
}

}  // namespace helper_protocol
