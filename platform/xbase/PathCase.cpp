/*
 * Finds table files on disk without regard to ASCII case. A name goes through an exact stat first
 * and through a scan of its directory only when that fails; companionPath builds its name from the
 * table's path and sends it the same way.
 */
#include "platform/xbase/PathCase.h"

#include "platform/xbase/Field.h"

#include <dirent.h>
#include <sys/stat.h>

namespace xbase
{

namespace
{

std::size_t nameStart(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::size_t extensionStart(const std::string &path)
{
    const std::size_t start = nameStart(path);
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "data.v1/busers" has no extension.
    return dot == std::string::npos || dot < start ? std::string::npos : dot;
}

} // namespace

bool fileExists(const std::string &path)
{
    struct stat st {
    };
    return ::stat(path.c_str(), &st) == 0;
}

std::string resolvePathCase(const std::string &path)
{
    if (fileExists(path))
        return path;
    const std::size_t start = nameStart(path);
    // The slash stays in the directory part; a bare name is searched for in ".", but the result
    // gets no "./" prefix.
    const std::string directory = start == 0 ? std::string(".") : path.substr(0, start);
    const std::string wanted = asciiUpper(path.substr(start));
    DIR *dir = ::opendir(directory.c_str());
    if (!dir)
        return path;
    std::string found = path;
    while (const dirent *entry = ::readdir(dir)) {
        if (asciiUpper(entry->d_name) == wanted) {
            found = path.substr(0, start) + entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string withTableExtension(const std::string &path)
{
    return extensionStart(path) == std::string::npos ? path + ".dbf" : path;
}

std::string companionPath(const std::string &tablePath, const std::string &extension)
{
    const std::size_t dot = extensionStart(tablePath);
    const std::string base = dot == std::string::npos ? tablePath : tablePath.substr(0, dot);
    // The first letter after the dot decides: "BUSERS.DBF" with ".cdx" gives "BUSERS.CDX".
    const bool upper = dot != std::string::npos && dot + 1 < tablePath.size() &&
                       tablePath[dot + 1] >= 'A' && tablePath[dot + 1] <= 'Z';
    std::string ext = extension;
    if (upper)
        ext = asciiUpper(ext);
    return resolvePathCase(base + ext);
}

} // namespace xbase
