#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "builtin_groups.hpp"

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
  template <typename T, typename F>
  auto with(std::uint64_t rid, F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = table_.find(rid);
    if (it == table_.end()) throw std::invalid_argument("resource id " + std::to_string(rid) + " not found");
    T* value = std::get_if<T>(&it->second);
    if (!value) throw std::invalid_argument("resource id " + std::to_string(rid) + " is of another kind");
    return f(*value);
  }
  bool contains(std::uint64_t rid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return table_.count(rid) > 0;
  }

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, Resource> table_;
  std::uint64_t next_ = 1;
};

namespace {

std::uint64_t rid_member(const Json& args, const std::string& key = "rid") {
  const Json& rid = required_member(args, key);
  if (!rid.is_number_unsigned()) throw std::invalid_argument("invalid " + key + ", expected a resource id");
  return rid.get<std::uint64_t>();
}

Bytes byte_member(const Json& args, const std::string& key) {
  const Json& value = required_member(args, key);
  if (!value.is_array()) throw std::invalid_argument("invalid " + key + ", expected a sequence of bytes");
  return value.get<Bytes>();
}

class ResourcesGroup final : public CommandGroup {
 public:
  explicit ResourcesGroup(std::shared_ptr<ResourceTable> table) : table_(std::move(table)) {}
  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    if (command != "close") return reply.reject("Command " + command + " not found");
    table_->close(rid_member(object_arguments(call)));
    reply.resolve(nullptr);
  }

 private:
  std::shared_ptr<ResourceTable> table_;
};

class ImageGroup final : public CommandGroup {
 public:
  ImageGroup(std::shared_ptr<ResourceTable> table, Platform& platform)
      : table_(std::move(table)), platform_(platform) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    const Json& args = object_arguments(call);
    if (command == "new") {
      RgbaImage image;
      image.rgba = byte_member(args, "rgba");
      const Json& width = required_member(args, "width");
      const Json& height = required_member(args, "height");
      if (!width.is_number_unsigned() || !height.is_number_unsigned())
        throw std::invalid_argument("invalid size, expected whole numbers width and height");
      image.width = width.get<int>();
      image.height = height.get<int>();
      if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return reply.reject("the RGBA data does not match the image size");
      return reply.resolve(table_->add(std::move(image)));
    }
    if (command == "from_bytes" || command == "from_path") {
      Bytes encoded;
      if (command == "from_bytes") {
        encoded = byte_member(args, "bytes");
      } else {
        const Json& path = required_member(args, "path");
        if (!path.is_string()) throw std::invalid_argument("invalid path, expected a string");
        std::ifstream file(path.get<std::string>(), std::ios::binary);
        if (!file) return reply.reject("failed to read image file " + path.get<std::string>());
        encoded.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      }
      Result<RgbaImage> image = platform_.decode_image(encoded);
      if (!image) return reply.reject("failed to decode image: " + image.failure().text);
      return reply.resolve(table_->add(std::move(*image)));
    }
    if (command == "rgba")
      return reply.resolve(table_->with<RgbaImage>(rid_member(args), [](RgbaImage& i) { return Json(i.rgba); }));
    if (command == "size")
      return reply.resolve(table_->with<RgbaImage>(rid_member(args), [](RgbaImage& i) {
        return Json{{"width", i.width}, {"height", i.height}};
      }));
    reply.reject("Command " + command + " not found");
  }

 private:
  std::shared_ptr<ResourceTable> table_;
  Platform& platform_;
};

class MenuGroup final : public CommandGroup {
 public:
  explicit MenuGroup(std::shared_ptr<ResourceTable> table) : table_(std::move(table)) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    const Json& args = object_arguments(call);
    if (command == "new" || command == "create_default") {
      MenuEntry entry;
      entry.kind = command == "new" ? args.value("kind", std::string("menu")) : "menu";
      const Json options = args.value("options", Json::object());
      if (options.is_object()) {
        entry.id = options.value("id", std::string());
        entry.text = options.value("text", std::string());
        entry.enabled = options.value("enabled", true);
        entry.checked = options.value("checked", false);
        entry.accelerator = options.value("accelerator", std::string());
      }
      const std::uint64_t rid = table_->add(entry);
      if (entry.id.empty()) table_->with<MenuEntry>(rid, [&](MenuEntry& e) { return e.id = std::to_string(rid); });
      return reply.resolve(Json::array({rid, entry.id.empty() ? std::to_string(rid) : entry.id}));
    }
    const std::uint64_t rid = rid_member(args);
    if (command == "append" || command == "prepend" || command == "insert") {
      std::vector<std::uint64_t> items;
      const Json& given = required_member(args, "items");
      for (const Json& item : given.is_array() ? given : Json::array({given})) {
        const std::uint64_t child =
            item.is_array() && !item.empty() ? item[0].get<std::uint64_t>() : item.get<std::uint64_t>();
        if (!table_->contains(child))
          throw std::invalid_argument("resource id " + std::to_string(child) + " not found");
        items.push_back(child);
      }
      std::size_t at = 0;
      if (command == "insert") at = required_member(args, "position").get<std::size_t>();
      table_->with<MenuEntry>(rid, [&](MenuEntry& menu) {
        if (command == "append") at = menu.items.size();
        if (at > menu.items.size()) throw std::invalid_argument("position out of range");
        menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
        return 0;
      });
      return reply.resolve(nullptr);
    }
    if (command == "remove") {
      const std::uint64_t item = rid_member(args, "item");
      table_->with<MenuEntry>(rid, [&](MenuEntry& menu) {
        for (auto it = menu.items.begin(); it != menu.items.end(); ++it)
          if (*it == item) return menu.items.erase(it), 0;
        return 0;
      });
      return reply.resolve(nullptr);
    }
    if (command == "remove_at") {
      const std::size_t position = required_member(args, "position").get<std::size_t>();
      return reply.resolve(table_->with<MenuEntry>(rid, [&](MenuEntry& menu) -> Json {
        if (position >= menu.items.size()) return nullptr;
        const std::uint64_t removed = menu.items[position];
        menu.items.erase(menu.items.begin() + static_cast<std::ptrdiff_t>(position));
        return removed;
      }));
    }
    if (command == "items")
      return reply.resolve(table_->with<MenuEntry>(rid, [](MenuEntry& menu) { return Json(menu.items); }));
    if (command == "get") {
      const std::string id = required_member(args, "id").get<std::string>();
      const std::vector<std::uint64_t> children = table_->with<MenuEntry>(rid, [](MenuEntry& m) { return m.items; });
      for (std::uint64_t child : children) {
        if (table_->with<MenuEntry>(child, [&](MenuEntry& e) { return e.id == id; })) return reply.resolve(child);
      }
      return reply.resolve(nullptr);
    }
    if (command == "text") return reply.resolve(table_->with<MenuEntry>(rid, [](MenuEntry& e) { return e.text; }));
    if (command == "set_text") {
      const std::string text = required_member(args, "text").get<std::string>();
      table_->with<MenuEntry>(rid, [&](MenuEntry& e) { return e.text = text, 0; });
      return reply.resolve(nullptr);
    }
    if (command == "is_enabled")
      return reply.resolve(table_->with<MenuEntry>(rid, [](MenuEntry& e) { return e.enabled; }));
    if (command == "set_enabled") {
      const bool enabled = required_member(args, "enabled").get<bool>();
      table_->with<MenuEntry>(rid, [&](MenuEntry& e) { return e.enabled = enabled, 0; });
      return reply.resolve(nullptr);
    }
    if (command == "is_checked")
      return reply.resolve(table_->with<MenuEntry>(rid, [](MenuEntry& e) { return e.checked; }));
    if (command == "set_checked") {
      const bool checked = required_member(args, "checked").get<bool>();
      table_->with<MenuEntry>(rid, [&](MenuEntry& e) { return e.checked = checked, 0; });
      return reply.resolve(nullptr);
    }
    if (command == "set_accelerator") {
      const Json& given = required_member(args, "accelerator");
      const std::string accelerator = given.is_string() ? given.get<std::string>() : std::string();
      table_->with<MenuEntry>(rid, [&](MenuEntry& e) { return e.accelerator = accelerator, 0; });
      return reply.resolve(nullptr);
    }
    if (command == "set_icon") {
      table_->with<MenuEntry>(rid, [](MenuEntry&) { return 0; });
      return reply.resolve(nullptr);
    }
    if (command == "popup") return reply.reject("menus cannot be shown: this application shows no shell menus");
    if (command == "set_as_app_menu" || command == "set_as_window_menu")
      return reply.reject("menus cannot be installed: this application has no menu bar");
    if (command == "set_as_windows_menu_for_nsapp" || command == "set_as_help_menu_for_nsapp")
      return reply.reject("this menu role exists only on macOS");
    reply.reject("Command " + command + " not found");
  }

 private:
  std::shared_ptr<ResourceTable> table_;
};

}  // namespace

ResourceGroups make_resource_groups(Platform& platform) {
  auto table = std::make_shared<ResourceTable>();
  return {std::make_shared<ResourcesGroup>(table), std::make_shared<ImageGroup>(table, platform),
          std::make_shared<MenuGroup>(table)};
}

}  // namespace shell
