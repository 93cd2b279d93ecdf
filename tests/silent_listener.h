// A server that takes connections and never answers: a socket listening on 127.0.0.1 on which
// nobody accepts. The kernel completes each connection, so a client waits for a first reply.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lxr::test {

class TSilentListener {
 public:
  TSilentListener() {
    FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(FSocket, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(FSocket, 4), 0);
    socklen_t size = sizeof address;
    EXPECT_EQ(::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size), 0);
    FPort = ntohs(address.sin_port);
  }
  ~TSilentListener() {
    if (FSocket >= 0) ::close(FSocket);
  }
  TSilentListener(const TSilentListener&) = delete;
  TSilentListener& operator=(const TSilentListener&) = delete;

  int Port() const { return FPort; }

 private:
  int FSocket = -1;
  int FPort = 0;
};

}  // namespace lxr::test
