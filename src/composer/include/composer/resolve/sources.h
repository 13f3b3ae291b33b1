#pragma once

#include "base/error.h"
#include "composer/resolve/checked.h"

#include <map>
#include <string>

// The named files and folders of image sources: "$logo" names an entry of a page's or the
// document's "files", "$img/logo.png" a file in a folder of the document's "dirs".
namespace pagrino {

// A "files" or "dirs" table as checked: names lower-cased (two names that differ only in case
// fail), empty values left out.
[[nodiscard]] Result<FileTable> CheckFileTable(const std::map<std::string, std::string>& in,
                                               std::string_view table);

// A file's value may start with a named folder ("$img/logo.png"): applied here, from dirs.
[[nodiscard]] Error ApplyFolders(FileTable& files, const FileTable& dirs);

// The source with its reference applied: a plain source as it is; "$name" from pageFiles
// (none when null), else docFiles; "$name/path" the path inside the folder dirs names. The
// result is a path as written, relative ones taken from the description's folder.
[[nodiscard]] Result<std::string> ResolveSource(const std::string& src, const FileTable* pageFiles,
                                                const FileTable& docFiles, const FileTable& dirs);

} // namespace pagrino
