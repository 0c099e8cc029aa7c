// Saving a file whole or not at all (write_in_place, copy_in_place, which
// the GTK window's downloads go through): the content in place and nothing
// else left in the folder; a folder that takes no file and a full disk
// (small file systems of their own, mounted for the test when it may mount)
// fail with the system's reason, leave no temporary file and keep an
// existing file as it was.
#include "lib/file_in_place.hpp"

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "lib/shell_events.hpp"

namespace shell {
namespace {

// A fresh folder under the system's temporary folder, removed with
// everything in it (and unmounted, if a file system was mounted there).
class Folder {
 public:
  Folder() {
    std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/in-place-XXXXXX";
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Folder() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    ::chmod(path_.c_str(), 0700);
    for (const std::string& name : names()) ::unlink((path_ + "/" + name).c_str());
    ::rmdir(path_.c_str());
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // A tmpfs of `options` on the folder; false when the system refuses
  // (no privilege to mount), with the reason in `why`.
  bool mount(const char* options, std::string& why) {
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options) != 0) {
      why = std::strerror(errno);
      return false;
    }
    mounted_ = true;
    return true;
  }
  void remount_read_only() {
    ASSERT_EQ(::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  }

  // The names in the folder, hidden ones included.
  std::set<std::string> names() const {
    std::set<std::string> found;
    if (DIR* dir = ::opendir(path_.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != "lost+found") found.insert(name);
      }
      ::closedir(dir);
    }
    return found;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void make_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A text of `size` bytes that shows where a byte went astray.
std::string content_of(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i)
    text += "line " + std::to_string(i) + ": \xd0\xa7\xd0\xb0\xd0\xb9 <br> &amp;\n";
  text.resize(size);
  return text;
}

// The two ways in, over the same cases.
enum class Way { kWrite, kCopy };

void PrintTo(Way way, std::ostream* out) { *out << (way == Way::kWrite ? "write_in_place" : "copy_in_place"); }

Status save(Way way, const Folder& scratch, const std::string& target, const std::string& content) {
  if (way == Way::kWrite) return write_in_place(target, content);
  const std::string source = scratch / "received";
  make_file(source, content);
  return copy_in_place(source, target);
}

class InPlace : public ::testing::TestWithParam<Way> {
 protected:
  Folder scratch_;  // where a copy's source stands
};

TEST_P(InPlace, SavesTheWholeFileAndLeavesNothingElse) {
  Folder folder;
  ASSERT_FALSE(folder.path().empty());
  for (const size_t size : {size_t{0}, size_t{17}, size_t{300000}}) {  // empty, small, over many blocks
    const std::string content = content_of(size);
    Status saved = save(GetParam(), scratch_, folder / "view.txt", content);
    ASSERT_TRUE(saved.ok()) << saved.failure().text;
    EXPECT_EQ(read_file(folder / "view.txt"), content) << size << " bytes";
    EXPECT_EQ(folder.names(), std::set<std::string>{"view.txt"}) << "no temporary file left beside it";
  }
  struct stat about {};
  ASSERT_EQ(::stat((folder / "view.txt").c_str(), &about), 0);
  EXPECT_EQ(about.st_mode & 0777, 0644u);
}

TEST_P(InPlace, ReplacesAnExistingFile) {
  Folder folder;
  make_file(folder / "view.md", "the old content, longer than the new one\n");
  Status saved = save(GetParam(), scratch_, folder / "view.md", "new\n");
  ASSERT_TRUE(saved.ok()) << saved.failure().text;
  EXPECT_EQ(read_file(folder / "view.md"), "new\n");
  EXPECT_EQ(folder.names(), std::set<std::string>{"view.md"});
}

TEST_P(InPlace, AFolderThatTakesNoFile) {
  Folder folder;
  make_file(folder / "view.html", "kept\n");
  std::string why;
  if (::geteuid() == 0) {
    // Root writes in any folder whatever its mode: a read-only file system.
    if (!folder.mount("size=64k", why)) GTEST_SKIP() << "cannot mount a read-only file system: " << why;
    make_file(folder / "view.html", "kept\n");
    folder.remount_read_only();
  } else {
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
  }
  Status saved = save(GetParam(), scratch_, folder / "view.html", content_of(1000));
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.failure().text.find(folder / "view.html"), std::string::npos) << saved.failure().text;
  EXPECT_NE(saved.failure().text.find(::geteuid() == 0 ? std::strerror(EROFS) : std::strerror(EACCES)),
            std::string::npos)
      << saved.failure().text;
  EXPECT_EQ(folder.names(), std::set<std::string>{"view.html"});
  EXPECT_EQ(read_file(folder / "view.html"), "kept\n");
}

TEST_P(InPlace, AFullDisk) {
  Folder folder;
  std::string why;
  if (!folder.mount("size=64k", why)) GTEST_SKIP() << "cannot mount a small file system: " << why;
  make_file(folder / "view.txt", "kept\n");
  for (const size_t size : {size_t{70000}, size_t{1 << 20}}) {  // just over the room, and far over it
    Status saved = save(GetParam(), scratch_, folder / "view.txt", content_of(size));
    ASSERT_FALSE(saved.ok()) << size << " bytes fit in 64 KiB";
    EXPECT_NE(saved.failure().text.find(std::strerror(ENOSPC)), std::string::npos) << saved.failure().text;
    EXPECT_EQ(folder.names(), std::set<std::string>{"view.txt"}) << "no half-written file left";
    EXPECT_EQ(read_file(folder / "view.txt"), "kept\n");
  }
  // And what fits is saved there.
  Status saved = save(GetParam(), scratch_, folder / "small.txt", content_of(4000));
  ASSERT_TRUE(saved.ok()) << saved.failure().text;
  EXPECT_EQ(read_file(folder / "small.txt"), content_of(4000));
}

INSTANTIATE_TEST_SUITE_P(Ways, InPlace, ::testing::Values(Way::kWrite, Way::kCopy),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           return info.param == Way::kWrite ? std::string("Write") : std::string("Copy");
                         });

TEST(CopyInPlace, ASourceThatCannotBeReadLeavesNoFile) {
  Folder folder;
  Status saved = copy_in_place(folder / "no such file", folder / "view.txt");
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.failure().text.find(std::strerror(ENOENT)), std::string::npos) << saved.failure().text;
  EXPECT_TRUE(folder.names().empty());
}

TEST(InPlaceNames, TheTemporaryFileStandsBesideTheTarget) {
  const struct {
    const char* target;
    const char* pattern;
  } cases[] = {
      {"/home/reader/Documents/solmerand-15-nov.txt", "/home/reader/Documents/.solmerand-15-nov.txt.XXXXXX.part"},
      {"/view.md", "/.view.md.XXXXXX.part"},
      {"relative/view.html", "relative/.view.html.XXXXXX.part"},
      {"view", ".view.XXXXXX.part"},
  };
  for (const auto& c : cases) EXPECT_EQ(temporary_pattern_beside(c.target), c.pattern) << c.target;
}

// The failure as the page receives it in the `download` event.
TEST(InPlaceReport, TheFailureGoesToThePage) {
  Folder folder;
  Status saved = copy_in_place(folder / "missing", folder / "view.txt");
  ASSERT_FALSE(saved.ok());
  const ShellEvent event = download_event("view.txt", DownloadOutcome::kFailed, saved.failure().text);
  EXPECT_EQ(event.name, "download");
  EXPECT_EQ(event.payload["outcome"], "failed");
  EXPECT_EQ(event.payload["message"], saved.failure().text);
}

}  // namespace
}  // namespace shell
