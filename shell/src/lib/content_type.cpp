#include "content_type.hpp"

#include <array>
#include <cctype>

namespace shell {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool at(std::string_view s, std::size_t offset, std::string_view bytes) {
  return s.size() >= offset + bytes.size() && s.compare(offset, bytes.size(), bytes) == 0;
}

using namespace std::string_view_literals;

struct Signature {
  std::size_t offset;
  std::string_view bytes;
  std::string_view type;
};

// Fixed-offset signatures of common formats, tried in this order.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"sv},
    Signature{0, "BM"sv, "image/bmp"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"sv},
    Signature{0, "OTTO"sv, "application/font-sfnt"sv},
    Signature{0, "wOFF"sv, "application/font-woff"sv},
    Signature{0, "wOF2"sv, "application/font-woff"sv},
    Signature{0, "%PDF"sv, "application/pdf"sv},
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "\x1F\x8B"sv, "application/gzip"sv},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"sv},
    Signature{0, "\0asm"sv, "application/wasm"sv},
    Signature{0, "\177ELF"sv, "application/x-executable"sv},
    Signature{0, "MZ"sv, "application/vnd.microsoft.portable-executable"sv},
    Signature{0, "ID3"sv, "audio/mpeg"sv},
    Signature{0, "OggS"sv, "audio/ogg"sv},
    Signature{0, "fLaC"sv, "audio/x-flac"sv},
    Signature{4, "ftyp"sv, "video/mp4"sv},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"sv},
};

constexpr std::array kHtmlPrefixes{
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv,  "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv,   "<DIV"sv, "<FONT"sv,
    "<TABLE"sv,         "<A"sv,    "<STYLE"sv, "<TITLE"sv,  "<B"sv,      "<BODY"sv, "<BR"sv,  "<P"sv,
    "<!--"sv,
};

bool looks_like_html(std::string_view body) {
  std::size_t start = 0;
  while (start < body.size() && (body[start] == '\t' || body[start] == '\n' || body[start] == '\f' ||
                                 body[start] == '\r' || body[start] == ' '))
    ++start;
  std::string_view rest = body.substr(start);
  for (std::string_view prefix : kHtmlPrefixes) {
    if (rest.size() <= prefix.size()) continue;  // the byte after the prefix must exist
    bool same = true;
    for (std::size_t i = 0; i < prefix.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(rest[i])) == static_cast<unsigned char>(prefix[i]);
    if (!same) continue;
    const char next = rest[prefix.size()];
    if (next == ' ' || next == '>') return true;
  }
  return false;
}

struct ExtensionType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array kExtensions{
    ExtensionType{"js"sv, "text/javascript"sv},
    ExtensionType{"mjs"sv, "text/javascript"sv},
    ExtensionType{"css"sv, "text/css"sv},
    ExtensionType{"less"sv, "text/css"sv},
    ExtensionType{"sass"sv, "text/css"sv},
    ExtensionType{"styl"sv, "text/css"sv},
    ExtensionType{"html"sv, "text/html"sv},
    ExtensionType{"json"sv, "application/json"sv},
    ExtensionType{"jsonld"sv, "application/ld+json"sv},
    ExtensionType{"ico"sv, "image/vnd.microsoft.icon"sv},
    ExtensionType{"svg"sv, "image/svg+xml"sv},
    ExtensionType{"csv"sv, "text/csv"sv},
    ExtensionType{"txt"sv, "text/plain"sv},
    ExtensionType{"rtf"sv, "application/rtf"sv},
    ExtensionType{"mp4"sv, "video/mp4"sv},
    ExtensionType{"bin"sv, "application/octet-stream"sv},
};

}  // namespace

std::optional<std::string> sniff_content_type(std::string_view body) {
  for (const Signature& s : kSignatures)
    if (at(body, s.offset, s.bytes)) return std::string(s.type);
  if (starts_with(body, "RIFF") && at(body, 8, "WEBP")) return "image/webp";
  if (starts_with(body, "RIFF") && at(body, 8, "WAVE")) return "audio/wav";
  if (looks_like_html(body)) return "text/html";
  return std::nullopt;
}

std::string content_type_for_extension(std::string_view path) {
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view extension = path.substr(dot + 1);
  for (const ExtensionType& e : kExtensions)
    if (e.extension == extension) return std::string(e.type);
  return "text/html";
}

std::string content_type_for(std::string_view path, std::string_view body) {
  if (!ends_with(path, ".svg")) {
    if (auto sniffed = sniff_content_type(body)) return *sniffed;
  }
  return content_type_for_extension(path);
}

}  // namespace shell
