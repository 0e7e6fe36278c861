#include "helper-protocol/frames.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>

namespace helper_protocol {

namespace {

using common::Error;

constexpr uint32_t kMaximumBodyBytes = static_cast<uint32_t>(DovrinHelperConstants::maximumMessageBytes);

void put_u32(uint8_t* out, uint32_t v) {
  out[0] = static_cast<uint8_t>(v >> 24);
  out[1] = static_cast<uint8_t>(v >> 16);
  out[2] = static_cast<uint8_t>(v >> 8);
  out[3] = static_cast<uint8_t>(v);
}

uint32_t get_u32(const uint8_t* in) {
  return (uint32_t{in[0]} << 24) | (uint32_t{in[1]} << 16) | (uint32_t{in[2]} << 8) | uint32_t{in[3]};
}

Error deadline_error(std::string what) {
  Error e = Error::from_errno(ETIMEDOUT);
  e.context(std::move(what));
  return e;
}

// Waits until `fd` is ready for `events` or the deadline passes.
common::Status wait_ready(int fd, short events, Deadline deadline, const std::string& what) {
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) return deadline_error(what);
    // Rounded up, so that a wait never wakes just before the deadline and spins.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    struct pollfd p {fd, events, 0};
    const int rc = ::poll(&p, 1, left > 60'000 ? 60'000 : static_cast<int>(left));
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return Error::from_errno(errno, what);
    if (rc > 0) return {};
  }
}

// Reads exactly `size` bytes. `clean_end` (when given) is set when the stream ended before the
// first byte, which callers may take as the peer's orderly close.
common::Status read_exactly(int fd, uint8_t* out, size_t size, Deadline deadline, const std::string& what,
                            bool* clean_end = nullptr) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::recv(fd, out + got, size - got, MSG_DONTWAIT);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) {
      if (got == 0 && clean_end) {
        *clean_end = true;
        return {};
      }
      return Error(what + ": the connection closed after " + std::to_string(got) + " of " + std::to_string(size) +
                       " bytes",
                   common::ErrorKind::invalid_data);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Error::from_errno(errno, what);
    TRY(wait_ready(fd, POLLIN, deadline,
                   what + " (got " + std::to_string(got) + " of " + std::to_string(size) + " bytes by the deadline)"));
  }
  return {};
}

// Sends the header and the body as one stream of bytes.
common::Status send_all(int fd, const uint8_t* header, size_t header_size, std::string_view body,
                        Deadline deadline, const std::string& what) {
  const size_t total = header_size + body.size();
  size_t sent = 0;
  while (sent < total) {
    struct iovec parts[2];
    int count = 0;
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
    const ssize_t n = ::sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Error::from_errno(errno, what);
    TRY(wait_ready(fd, POLLOUT, deadline,
                   what + " (sent " + std::to_string(sent) + " of " + std::to_string(total) + " bytes by the deadline)"));
  }
  return {};
}

// The body of a frame whose length was read from its header.
Outcome<std::string> read_body(int fd, uint32_t length, Deadline deadline, const std::string& what) {
  if (length > kMaximumBodyBytes)
    return Failure(HelperProtocolError::messageTooLarge).context(what + " announces " + std::to_string(length) + " bytes");
  std::string body(length, '\0');
  TRY(read_exactly(fd, reinterpret_cast<uint8_t*>(body.data()), body.size(), deadline, what));
  return body;
}

}  // namespace

Checked writeRequestFrame(int fd, Operation operation, std::string_view body, Deadline deadline) {
  const OperationInfo& info = operationInfo(operation);
  if (body.size() > kMaximumBodyBytes) return HelperProtocolError::messageTooLarge;
  if (!info.requestType && !body.empty())
    return Error("operation " + std::string(info.selector) + " takes no request", common::ErrorKind::invalid_input);
  uint8_t header[requestHeaderBytes];
  put_u32(header, static_cast<uint32_t>(operation));
  put_u32(header + 4, static_cast<uint32_t>(body.size()));
  TRY(send_all(fd, header, sizeof header, body, deadline, "sending a request frame"));
  return {};
}

Outcome<std::optional<RequestFrame>> readRequestFrame(int fd, Deadline deadline) {
  uint8_t header[requestHeaderBytes];
  bool closed = false;
  TRY(read_exactly(fd, header, sizeof header, deadline, "reading a request frame header", &closed));
  if (closed) return std::optional<RequestFrame>();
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
  RequestFrame frame;
  frame.operation = info->number;
  frame.body = TRY(read_body(fd, length, deadline, "reading a request frame"));
  return std::optional<RequestFrame>(std::move(frame));
}

Checked writeReplyFrame(int fd, std::string_view body, Deadline deadline) {
  if (body.size() > kMaximumBodyBytes) return HelperProtocolError::messageTooLarge;
  uint8_t header[replyHeaderBytes];
  put_u32(header, static_cast<uint32_t>(body.size()));
  TRY(send_all(fd, header, sizeof header, body, deadline, "sending a reply frame"));
  return {};
}

Outcome<std::string> readReplyFrame(int fd, Deadline deadline) {
  uint8_t header[replyHeaderBytes];
  TRY(read_exactly(fd, header, sizeof header, deadline, "reading a reply frame header"));
  return read_body(fd, get_u32(header), deadline, "reading a reply frame");
}

bool isDeadlineFailure(const Failure& failure) {
  return !failure.protocolError() && failure.error().os_error == ETIMEDOUT;
}

}  // namespace helper_protocol
