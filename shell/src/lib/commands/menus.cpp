// The menu group: menus and their items as resources. This application shows
// no shell menus and has no menu bar, so the commands that would show or
// install one answer that they cannot.
#include "arguments.hpp"
#include "builtin_groups.hpp"
#include "command_table.hpp"
#include "resource_table.hpp"

namespace shell {
namespace {

// One call on the menu (or item) `rid`.
struct MenuCall {
  ResourceTable& table;
  std::uint64_t rid;
  const Json& args;
  const std::string& command;
};

using MenuCommand = Result<Json> (*)(const MenuCall& call);

Result<Json> on_menu(const MenuCall& call, const std::function<Result<Json>(MenuEntry&)>& change) {
  return call.table.with<MenuEntry>(call.rid, change);
}

// new, create_default: a menu (or, for new, an item of the given kind) with
// the options given; its id is the resource id unless the options name one.
Result<MenuEntry> entry_options(const std::string& command, const Json& args) {
  MenuEntry entry;
  entry.kind = "menu";
  if (command == "new") {
    Result<std::string> kind = member_or<std::string>(args, "kind", "menu");
    if (!kind) return kind.failure();
    entry.kind = std::move(*kind);
  }
  auto options = args.find("options");
  if (options == args.end() || !options->is_object()) return entry;
  Result<std::string> id = member_or<std::string>(*options, "id", "");
  if (!id) return id.failure();
  Result<std::string> text = member_or<std::string>(*options, "text", "");
  if (!text) return text.failure();
  Result<bool> enabled = member_or(*options, "enabled", true);
  if (!enabled) return enabled.failure();
  Result<bool> checked = member_or(*options, "checked", false);
  if (!checked) return checked.failure();
  Result<std::string> accelerator = member_or<std::string>(*options, "accelerator", "");
  if (!accelerator) return accelerator.failure();
  entry.id = std::move(*id);
  entry.text = std::move(*text);
  entry.enabled = *enabled;
  entry.checked = *checked;
  entry.accelerator = std::move(*accelerator);
  return entry;
}

Result<Json> new_entry(ResourceTable& table, const std::string& command, const Json& args) {
  Result<MenuEntry> made = entry_options(command, args);
  if (!made) return made.failure();
  MenuEntry& entry = *made;
  const std::uint64_t rid = table.add(entry);
  const std::string id = entry.id.empty() ? std::to_string(rid) : entry.id;
  if (entry.id.empty()) {
    static_cast<void>(table.with<MenuEntry>(rid, [&id](MenuEntry& e) -> Status {
      e.id = id;
      return {};
    }));
  }
  return Json::array({rid, id});
}

// append, prepend, insert: the items (resource ids, or [rid, ...] pairs) at
// the end, at the start or at "position".
Result<Json> insert_items(const MenuCall& call) {
  Result<const Json&> given = required_member(call.args, "items");
  if (!given) return given.failure();
  std::vector<std::uint64_t> items;
  for (const Json& item : given->is_array() ? *given : Json::array({*given})) {
    Result<std::uint64_t> child = read_as<std::uint64_t>(item.is_array() && !item.empty() ? item[0] : item);
    if (!child) return child.failure();
    if (!call.table.contains(*child)) return resource_not_found(*child);
    items.push_back(*child);
  }
  std::size_t at = 0;
  if (call.command == "insert") {
    Result<const Json&> given_position = required_member(call.args, "position");
    if (!given_position) return given_position.failure();
    Result<std::uint64_t> position = read_as<std::uint64_t>(*given_position);
    if (!position) return position.failure();
    at = static_cast<std::size_t>(*position);
  }
  return on_menu(call, [&](MenuEntry& menu) -> Result<Json> {
    if (call.command == "append") at = menu.items.size();
    if (at > menu.items.size()) return invalid_argument("position out of range");
    menu.items.insert(menu.items.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
    return nullptr;
  });
}

Result<Json> remove_item(const MenuCall& call) {
  Result<std::uint64_t> item = rid_member(call.args, "item");
  if (!item) return item.failure();
  return on_menu(call, [&](MenuEntry& menu) -> Result<Json> {
    for (auto it = menu.items.begin(); it != menu.items.end(); ++it) {
      if (*it == *item) {
        menu.items.erase(it);
        break;
      }
    }
    return nullptr;
  });
}

// The id of the item removed from "position", or null when there is none.
Result<Json> remove_at(const MenuCall& call) {
  Result<const Json&> given = required_member(call.args, "position");
  if (!given) return given.failure();
  Result<std::uint64_t> read = read_as<std::uint64_t>(*given);
  if (!read) return read.failure();
  const auto position = static_cast<std::size_t>(*read);
  return on_menu(call, [&](MenuEntry& menu) -> Result<Json> {
    if (position >= menu.items.size()) return nullptr;
    const std::uint64_t removed = menu.items[position];
    menu.items.erase(menu.items.begin() + static_cast<std::ptrdiff_t>(position));
    return removed;
  });
}

// The resource id of the child whose id is "id", or null.
Result<Json> find_item(const MenuCall& call) {
  Result<const Json&> given = required_member(call.args, "id");
  if (!given) return given.failure();
  Result<std::string> id = read_as<std::string>(*given);
  if (!id) return id.failure();
  Result<std::vector<std::uint64_t>> children = call.table.with<MenuEntry>(
      call.rid, [](MenuEntry& menu) -> Result<std::vector<std::uint64_t>> { return menu.items; });
  if (!children) return children.failure();
  for (const std::uint64_t rid : *children) {
    Result<bool> same = call.table.with<MenuEntry>(rid, [&](MenuEntry& e) -> Result<bool> { return e.id == *id; });
    if (!same) return same.failure();
    if (*same) return rid;
  }
  return nullptr;
}

// A field of the entry, read or set from the argument `Key`.
template <auto Field>
Result<Json> field(const MenuCall& call) {
  return on_menu(call, [](MenuEntry& e) -> Result<Json> { return e.*Field; });
}
template <auto Field, const char* Key>
Result<Json> set_field(const MenuCall& call) {
  Result<const Json&> given = required_member(call.args, Key);
  if (!given) return given.failure();
  auto value = read_as<std::decay_t<decltype(std::declval<MenuEntry&>().*Field)>>(*given);
  if (!value) return value.failure();
  return on_menu(call, [&](MenuEntry& e) -> Result<Json> {
    e.*Field = std::move(*value);
    return nullptr;
  });
}
constexpr char kText[] = "text";
constexpr char kEnabled[] = "enabled";
constexpr char kChecked[] = "checked";

// Any accelerator text; anything else clears it.
Result<Json> set_accelerator(const MenuCall& call) {
  Result<const Json&> given = required_member(call.args, "accelerator");
  if (!given) return given.failure();
  const std::string accelerator = given->is_string() ? given->get_ref<const std::string&>() : std::string();
  return on_menu(call, [&](MenuEntry& e) -> Result<Json> {
    e.accelerator = accelerator;
    return nullptr;
  });
}

const CommandTable<MenuCommand> kMenuCommands = {
    {"append", &insert_items},
    {"prepend", &insert_items},
    {"insert", &insert_items},
    {"remove", &remove_item},
    {"remove_at", &remove_at},
    {"items", &field<&MenuEntry::items>},
    {"get", &find_item},
    {"text", &field<&MenuEntry::text>},
    {"set_text", &set_field<&MenuEntry::text, kText>},
    {"is_enabled", &field<&MenuEntry::enabled>},
    {"set_enabled", &set_field<&MenuEntry::enabled, kEnabled>},
    {"is_checked", &field<&MenuEntry::checked>},
    {"set_checked", &set_field<&MenuEntry::checked, kChecked>},
    {"set_accelerator", &set_accelerator},
    // Icons are not kept: the entry only has to exist.
    {"set_icon",
     [](const MenuCall& call) { return on_menu(call, [](MenuEntry&) -> Result<Json> { return nullptr; }); }},
    {"popup",
     [](const MenuCall&) -> Result<Json> {
       return unsupported("menus cannot be shown: this application shows no shell menus");
     }},
    {"set_as_app_menu",
     [](const MenuCall&) -> Result<Json> {
       return unsupported("menus cannot be installed: this application has no menu bar");
     }},
    {"set_as_window_menu",
     [](const MenuCall&) -> Result<Json> {
       return unsupported("menus cannot be installed: this application has no menu bar");
     }},
    {"set_as_windows_menu_for_nsapp",
     [](const MenuCall&) -> Result<Json> { return unsupported("this menu role exists only on macOS"); }},
    {"set_as_help_menu_for_nsapp",
     [](const MenuCall&) -> Result<Json> { return unsupported("this menu role exists only on macOS"); }},
};

class MenuGroup final : public CommandGroup {
 public:
  explicit MenuGroup(std::shared_ptr<ResourceTable> table) : table_(std::move(table)) {}

  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    Result<const Json&> args = object_arguments(call);
    if (!args) return reply.reject(args.failure());
    if (command == "new" || command == "create_default") return reply.answer(new_entry(*table_, command, *args));
    Result<std::uint64_t> rid = rid_member(*args);
    if (!rid) return reply.reject(rid.failure());
    const MenuCommand* run = kMenuCommands.find(command);
    if (!run) return reply.reject(command_not_found(command));
    reply.answer((*run)({*table_, *rid, *args, command}));
  }

 private:
  std::shared_ptr<ResourceTable> table_;
};

}  // namespace

std::shared_ptr<CommandGroup> make_menu_group(std::shared_ptr<ResourceTable> table) {
  return std::make_shared<MenuGroup>(std::move(table));
}

}  // namespace shell
