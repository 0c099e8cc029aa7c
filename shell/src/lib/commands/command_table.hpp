// A command group's commands as rows of a table: each name with the
// function that carries it out. Where a group's commands are many and alike,
// the table says more plainly than a chain of branches which commands there
// are and what each does.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

template <class Handler>
class CommandTable {
 public:
  CommandTable(std::initializer_list<std::pair<std::string_view, Handler>> rows) : rows_(rows) {}

  // The handler of `command`, or null when the table has no such row.
  const Handler* find(std::string_view command) const {
    for (const auto& [name, handler] : rows_) {
      if (name == command) return &handler;
    }
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string_view, Handler>> rows_;
};

}  // namespace shell
