// The shell's resources that page script holds by id (images, and menus with
// their items), shared by the resources, image and menu groups.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "../bridge.hpp"
#include "../window_icon.hpp"

namespace shell {

struct MenuEntry {
  std::string kind;  // "menu", "submenu", "item", "check", "separator", "icon", "predefined"
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::string accelerator;
  std::vector<std::uint64_t> items;  // resource ids of the children (menus and submenus)
};

// "resource id <rid> not found".
inline Failure resource_not_found(std::uint64_t rid) {
  return invalid_argument("resource id " + std::to_string(rid) + " not found");
}

class ResourceTable {
 public:
  using Resource = std::variant<RgbaImage, MenuEntry>;

  std::uint64_t add(Resource resource) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t rid = next_++;
    table_.emplace(rid, std::move(resource));
    return rid;
  }
  bool close(std::uint64_t rid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return table_.erase(rid) > 0;
  }
  bool contains(std::uint64_t rid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return table_.count(rid) > 0;
  }
  // Runs `f` on the resource `rid`, a T, under the table's lock, and answers
  // what it answers (a Result); fails when there is no such resource or it
  // is of another kind.
  template <typename T, typename F>
  auto with(std::uint64_t rid, F&& f) -> decltype(f(std::declval<T&>())) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = table_.find(rid);
    if (it == table_.end()) return resource_not_found(rid);
    T* value = std::get_if<T>(&it->second);
    if (!value) return invalid_argument("resource id " + std::to_string(rid) + " is of another kind");
    return f(*value);
  }

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, Resource> table_;
  std::uint64_t next_ = 1;
};

// The resource id the arguments give under `key`.
Result<std::uint64_t> rid_member(const Json& args, const std::string& key = "rid");

std::shared_ptr<CommandGroup> make_menu_group(std::shared_ptr<ResourceTable> table);

}  // namespace shell
