/*
 * Turns file references into paths, using tables of named files and folders. CheckFileTable builds
 * a table under lower-cased names, ApplyFolders replaces the folder references in its values, and
 * ResolveSource looks up one reference, lowering its name the same way so that case does not
 * matter.
 */
#include "composer/resolve/sources.h"

#include "composer/messages.h"
#include "composer/values/names.h"

namespace pagrino {

Result<FileTable> CheckFileTable(const std::map<std::string, std::string>& in,
                                 std::string_view table) {
  FileTable out;
  // Holds the spelling met first, so a clash such as Logo and logo can be reported with both
  // names.
  std::map<std::string, const std::string*> written; // by lower-cased name
  for (const auto& [name, value] : in) {
    if (value.empty()) {
      continue;
    }
    const std::string key = LowerName(name);
    auto [at, fresh] = written.emplace(key, &name);
    if (!fresh) {
      return msg::NamedTwice(table, *at->second, name);
    }
    out.emplace(key, value);
  }
  return out;
}

Error ApplyFolders(FileTable& files, const FileTable& dirs) {
  const FileTable none;
  for (auto& [name, value] : files) {
    // A named file refers to a folder alone: "$x" without a path finds no file here.
    Result<std::string> path = ResolveSource(value, nullptr, none, dirs);
    if (!path.ok()) {
      return path.error();
    }
    value = std::move(*path);
  }
  return {};
}

Result<std::string> ResolveSource(const std::string& src, const FileTable* pageFiles,
                                  const FileTable& docFiles, const FileTable& dirs) {
  if (src.empty() || src[0] != '$') {
    return src;
  }
  const size_t slash = src.find_first_of("/\\");
  // Without a slash the count wraps round to a huge one, which substr cuts at the end: "$Logo" and
  // "$Logo/a.png" both give logo.
  const std::string name = LowerName(std::string_view(src).substr(1, slash - 1));
  if (name.empty() || (slash != std::string::npos && slash + 1 == src.size())) {
    return msg::InvalidFileReference(src);
  }
  if (slash == std::string::npos) {
    // The page's own files hide document files of the same name.
    if (pageFiles != nullptr) {
      if (auto it = pageFiles->find(name); it != pageFiles->end()) {
        return it->second;
      }
    }
    if (auto it = docFiles.find(name); it != docFiles.end()) {
      return it->second;
    }
    return msg::UnknownNamedFile(std::string_view(src).substr(1));
  }
  auto it = dirs.find(name);
  if (it == dirs.end()) {
    return msg::UnknownNamedFolder(std::string_view(src).substr(1, slash - 1));
  }
  // With folder img standing for res, "$img/a.png" becomes res/a.png. The folder's value must not
  // be empty, since back() needs a character.
  std::string path = it->second;
  if (path.back() != '/' && path.back() != '\\') {
    path += '/';
  }
  path.append(src, slash + 1);
  return path;
}

} // namespace pagrino
