#pragma once
// File names of tables match regardless of case (the program names "busers.dbf" as BUSERS), so
// a name that is not found as given is looked up case-insensitively in its directory.

#include <string>

namespace xbase
{

// `path` itself when it exists or no entry of its directory matches it regardless of case;
// else the matching entry's path.
std::string resolvePathCase(const std::string &path);

// The path with ".dbf" appended when its file name has no extension.
std::string withTableExtension(const std::string &path);

// The companion file of a table (`extension` like ".cdx"), in the case of the table's own
// extension, resolved case-insensitively when it exists.
std::string companionPath(const std::string &tablePath, const std::string &extension);

bool fileExists(const std::string &path);

} // namespace xbase
