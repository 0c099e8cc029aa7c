#include "lib/file_in_place.hpp"
#include "lib/shell_events.hpp"

#include <fcntl.h>
#include <stdio.h>   // rename
#include <stdlib.h>  // mkostemps
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace shell {

namespace {

constexpr char kPartSuffix[] = ".part";  // after the six random letters

std::string reason(int error) { return std::strerror(error); }

// Writes every byte of [data, data + size) to `fd`, through short writes and
// interruptions; false with errno set when the system refuses.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the temporary file beside `target`, lets `fill` write into it
// (false with errno set, or a failure text in `why`), flushes it and puts
// it in place.
Status in_place(const std::string& target, const std::function<bool(int fd, std::string& why)>& fill) {
  std::string name = temporary_pattern_beside(target);
  const int fd = ::mkostemps(name.data(), static_cast<int>(sizeof kPartSuffix - 1), O_CLOEXEC);
  if (fd < 0) return system_failure(download_folder_failure(target, reason(errno)));
  std::string why;
  bool done = fill(fd, why);
  if (!done && why.empty()) why = "could not write " + target + ": " + reason(errno);
  // Content that reached only the cache is not saved: a full disk shows at
  // the flush or the close at the latest.
  if (done && ::fsync(fd) != 0) {
    why = "could not write " + target + ": " + reason(errno);
    done = false;
  }
  // Readable by others, as a saved document is (mkostemps gives 0600).
  if (done) ::fchmod(fd, 0644);
  if (::close(fd) != 0 && done) {
    why = "could not write " + target + ": " + reason(errno);
    done = false;
  }
  if (done && ::rename(name.c_str(), target.c_str()) != 0) {
    why = download_placing_failure(target, reason(errno));
    done = false;
  }
  if (!done) {
    ::unlink(name.c_str());
    return system_failure(why);
  }
  return {};
}

}  // namespace

std::string temporary_pattern_beside(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + base + ".XXXXXX" + kPartSuffix;
}

Status write_in_place(const std::string& target, std::string_view content) {
  return in_place(target, [&](int fd, std::string&) { return write_all(fd, content.data(), content.size()); });
}

Status copy_in_place(const std::string& source, const std::string& target) {
  const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return system_failure("could not read the file to save as " + target + ": " + reason(errno));
  Status status = in_place(target, [&](int fd, std::string& why) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t got = ::read(from, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        why = "could not read the file to save as " + target + ": " + reason(errno);
        return false;
      }
      if (got == 0) return true;
      if (!write_all(fd, buffer.data(), static_cast<size_t>(got))) return false;
    }
  });
  ::close(from);
  return status;
}

}  // namespace shell
