/*
 * Shapes path text for output files, taking "/" and backslash as separators on every platform, and
 * creates the folder they go into.
 */
#include "tools/tool_paths.h"

#include <filesystem>
#include <system_error>

#include "core/verbosity.h"

namespace zq {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string DirectoryPrefix(std::string_view dir) {
  std::string path(dir);
  // An empty `dir` stays empty, since adding "/" would name the root.
  if (!path.empty() && !IsSeparator(path.back())) path += '/';
  return path;
}

std::string ImageBaseName(std::string_view fileName) {
  size_t start = fileName.find_last_of("/\\");
  std::string_view base = start == std::string_view::npos ? fileName : fileName.substr(start + 1);
  // Only the last dot counts: "a.b.crt" gives "a.b".
  size_t dot = base.find_last_of('.');
  if (dot != std::string_view::npos) base = base.substr(0, dot);
  return std::string(base);
}

std::string SafeNamePart(std::string_view name) {
  // These names hold no separator, so the loop below would leave them unchanged.
  if (name == ".") return "_";
  if (name == "..") return "__";
  std::string safe(name);
  for (char& c : safe)
    if (IsSeparator(c)) c = '-';
  return safe;
}

int MakeDumpFolder(const std::string& dir) {
  std::error_code error;
  // This overload reports failure through `error` instead of throwing.
  std::filesystem::create_directories(dir, error);
  if (!error) return 0;
  Err(0, "%s: cannot create the dump folder: %s\n", dir.c_str(), error.message().c_str());
  return -14;
}

}  // namespace zq
