/*
 * Serves canned replies from one background thread, one connection at a time. The constructor
 * already binds the port, so url() works before start(). Routes go in before start(), because the
 * serving thread reads the table without a lock. Each request is read up to the end of its
 * headers, looked up by path, then answered and closed, or parked in held_ until the destructor
 * has joined the thread.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for the download tests: it answers each path from a table
// and can also hold a connection open without ever answering. Nothing leaves the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace eng::test {

class LocalHttpServer {
 public:
  struct Response {
    int status = 200;
    std::string contentType = "image/png";
    std::string body;
    bool sendLength = true;  // false: no Content-Length, the body ends when the connection closes
    bool neverAnswer = false;
  };

  LocalHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below reads back which one.
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(listener_, 16);
    socklen_t len = sizeof(addr);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~LocalHttpServer() {
    // The flag must be set before the join, or serve() would never leave its loop. Once the thread
    // has ended, held_ can be read without a lock.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
  }

  void route(const std::string& path, Response r) { routes_[path] = std::move(r); }
  void start() {
    thread_ = std::thread([this] { serve(); });
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // A loopback port with nothing listening on it.
  static int closedPort() {
    // Binding to port 0 finds a free number; the socket never listens and is closed before the
    // number is returned.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 20 ms timeout brings the loop back to check stop_; a bare accept() could block and
      // hold up the destructor's join.
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      handle(fd);
    }
  }
  void handle(int fd) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) break;
      ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    std::string path = "/";
    // In "GET /a.png HTTP/1.1" the spaces are at 3 and 10, so the path is the 6 characters from 4.
    // With no space at all, both searches fail and the path stays "/".
    auto sp1 = request.find(' ');
    auto sp2 = request.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos)
      path = request.substr(sp1 + 1, sp2 - sp1 - 1);
    auto it = routes_.find(path);
    Response r = it != routes_.end() ? it->second : Response{404, "text/plain", "not found"};
    if (r.neverAnswer) {
      held_.push_back(fd);  // keeps the connection open, silent, until the server stops
      return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " Status\r\nConnection: close\r\n";
    if (!r.contentType.empty()) head += "Content-Type: " + r.contentType + "\r\n";
    if (r.sendLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    head += "\r\n";
    sendAll(fd, head);
    sendAll(fd, r.body);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }
  static void sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
      // would by default end the test process.
      ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;  // the client gave up (a refused oversized body)
      sent += static_cast<size_t>(n);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::map<std::string, Response> routes_;
  std::vector<int> held_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace eng::test
