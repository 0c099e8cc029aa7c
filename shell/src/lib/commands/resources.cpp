#include <fstream>
#include <iterator>

#include "arguments.hpp"
#include "builtin_groups.hpp"
#include "resource_table.hpp"

namespace shell {

Result<std::uint64_t> rid_member(const Json& args, const std::string& key) {
  Result<const Json&> rid = required_member(args, key);
  if (!rid) return rid.failure();
  if (!rid->is_number_unsigned()) return invalid_argument("invalid " + key + ", expected a resource id");
  return rid->get<std::uint64_t>();
}

namespace {

Result<Bytes> byte_member(const Json& args, const std::string& key) {
  Result<const Json&> value = required_member(args, key);
  if (!value) return value.failure();
  if (!value->is_array()) return invalid_argument("invalid " + key + ", expected a sequence of bytes");
  return read_as<Bytes>(*value);
}

Result<Bytes> file_bytes(const Json& args) {
  Result<const Json&> path = required_member(args, "path");
  if (!path) return path.failure();
  if (!path->is_string()) return invalid_argument("invalid path, expected a string");
  std::ifstream file(path->get<std::string>(), std::ios::binary);
  if (!file) return not_found("failed to read image file " + path->get<std::string>());
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class ResourcesGroup final : public CommandGroup {
 public:
  explicit ResourcesGroup(std::shared_ptr<ResourceTable> table) : table_(std::move(table)) {}
  void call(const std::string& command, const PageCall& call, const Responder& reply) override {
    if (command != "close") return reply.reject(command_not_found(command));
    Result<const Json&> args = object_arguments(call);
    if (!args) return reply.reject(args.failure());
    Result<std::uint64_t> rid = rid_member(*args);
    if (!rid) return reply.reject(rid.failure());
    table_->close(*rid);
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
    Result<const Json&> args = object_arguments(call);
    if (!args) return reply.reject(args.failure());
    if (command == "new") return reply.answer(from_rgba(*args));
    if (command == "from_bytes" || command == "from_path") {
      Result<Bytes> encoded = command == "from_bytes" ? byte_member(*args, "bytes") : file_bytes(*args);
      if (!encoded) return reply.reject(encoded.failure());
      Result<RgbaImage> image = platform_.decode_image(*encoded);
      if (!image) return reply.reject(invalid_argument("failed to decode image: " + image.failure().text));
      return reply.resolve(table_->add(std::move(*image)));
    }
    if (command == "rgba" || command == "size") {
      Result<std::uint64_t> rid = rid_member(*args);
      if (!rid) return reply.reject(rid.failure());
      return reply.answer(table_->with<RgbaImage>(*rid, [&command](RgbaImage& image) -> Result<Json> {
        if (command == "rgba") return Json(image.rgba);
        return Json{{"width", image.width}, {"height", image.height}};
      }));
    }
    reply.reject(command_not_found(command));
  }

 private:
  Result<Json> from_rgba(const Json& args) {
    RgbaImage image;
    Result<Bytes> rgba = byte_member(args, "rgba");
    if (!rgba) return rgba.failure();
    image.rgba = std::move(*rgba);
    Result<const Json&> width = required_member(args, "width");
    if (!width) return width.failure();
    Result<const Json&> height = required_member(args, "height");
    if (!height) return height.failure();
    if (!width->is_number_unsigned() || !height->is_number_unsigned())
      return invalid_argument("invalid size, expected whole numbers width and height");
    image.width = width->get<int>();
    image.height = height->get<int>();
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
      return invalid_argument("the RGBA data does not match the image size");
    return table_->add(std::move(image));
  }

  std::shared_ptr<ResourceTable> table_;
  Platform& platform_;
};

}  // namespace

ResourceGroups make_resource_groups(Platform& platform) {
  auto table = std::make_shared<ResourceTable>();
  return {std::make_shared<ResourcesGroup>(table), std::make_shared<ImageGroup>(table, platform),
          make_menu_group(table)};
}

}  // namespace shell
