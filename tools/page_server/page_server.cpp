// Test and benchmark tool: serves the program's own page bundle through the
// program's own page protocol over HTTP, on 127.0.0.1 only. A browser started
// with --host-resolver-rules="MAP solmerand.localhost 127.0.0.1:PORT" then
// loads http://solmerand.localhost/ as the desktop engine would.
//
// usage: page_server PORT     (0 picks a free port; the ready line names it)
//        page_server --list   one line per bundle entry: key, stored bytes,
//                             decoded bytes, content type (tab-separated)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "lib/bundle.hpp"
#include "lib/page_protocol.hpp"

namespace {

constexpr const char* kOrigin = "http://solmerand.localhost";
constexpr std::size_t kMaxHeader = 64 * 1024;
constexpr std::size_t kMaxBody = 16 * 1024 * 1024;

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void send_plain(int fd, int status, const char* reason) {
  std::string head =
      "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  send_all(fd, head.data(), head.size());
}

// One request per connection: read it, answer it, close.
void serve_connection(int fd, const shell::AssetBundle* bundle) {
  std::string data;
  char buffer[8192];
  std::size_t header_end;
  while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeader) return send_plain(fd, 400, "Bad Request"), void(::close(fd));
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return void(::close(fd));
    data.append(buffer, static_cast<std::size_t>(got));
  }

  shell::PageRequest request;
  const std::string head = data.substr(0, header_end);
  std::size_t line_end = head.find("\r\n");
  const std::string request_line = head.substr(0, line_end);
  const auto sp1 = request_line.find(' ');
  const auto sp2 = request_line.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) {
    send_plain(fd, 400, "Bad Request");
    ::close(fd);
    return;
  }
  request.method = request_line.substr(0, sp1);
  const std::string target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);

  std::size_t content_length = 0;
  std::size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    std::size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(pos, end - pos);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      if (lower(name) == "content-length") content_length = std::strtoul(value.c_str(), nullptr, 10);
      request.headers.emplace_back(std::move(name), std::move(value));
    }
    pos = end + 2;
  }
  if (content_length > kMaxBody) {
    send_plain(fd, 400, "Bad Request");
    ::close(fd);
    return;
  }
  request.body = data.substr(header_end + 4);
  while (request.body.size() < content_length) {
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.body.append(buffer, static_cast<std::size_t>(got));
  }

  // The protocol sees the full URL under the application origin.
  request.url = target.rfind("http://", 0) == 0 ? target : std::string(kOrigin) + target;
  shell::PageResponse response = shell::answer_page_request(kOrigin, request, *bundle);

  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  // Framing for HTTP only; the protocol's own headers are above.
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
  if (send_all(fd, out.data(), out.size()) && request.method != "HEAD")
    send_all(fd, response.body.data(), response.body.size());
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

}  // namespace

int list_bundle() {
  const shell::AssetBundle bundle = shell::embedded_bundle();
  for (const shell::BundleEntry& entry : bundle.entries()) {
    shell::PageRequest request;
    request.method = "GET";
    request.url = std::string(kOrigin) + std::string(entry.key);
    const shell::PageResponse response = shell::answer_page_request(kOrigin, request, bundle);
    const std::optional<std::string> decoded = bundle.lookup(entry.key);
    std::string type;
    for (const auto& [name, value] : response.headers)
      if (name == "Content-Type") type = value;
    std::printf("%.*s\t%zu\t%zu\t%s\n", static_cast<int>(entry.key.size()), entry.key.data(), entry.stored_size,
                decoded ? decoded->size() : 0, type.c_str());
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") return list_bundle();
  if (argc != 2) {
    std::fprintf(stderr, "usage: page_server PORT\n");
    return 2;
  }
  const long port = std::strtol(argv[1], nullptr, 10);
  if (port < 0 || port > 65535) {
    std::fprintf(stderr, "page_server: bad port %s\n", argv[1]);
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);

  static const shell::AssetBundle bundle = shell::embedded_bundle();

  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0) {
    std::fprintf(stderr, "page_server: cannot listen on 127.0.0.1:%ld: %s\n", port, std::strerror(errno));
    return 1;
  }
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::printf("serving %s/ on 127.0.0.1:%u\n", kOrigin, ntohs(address.sin_port));
  std::fflush(stdout);

  for (;;) {
    int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) {
      if (errno == EINTR) continue;
      continue;
    }
    std::thread(serve_connection, fd, &bundle).detach();
  }
}
