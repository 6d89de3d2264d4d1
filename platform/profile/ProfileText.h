#pragma once
// The text of a private profile file, read and edited the way the Windows profile functions do.
//
// A file is lines ended by LF or CR LF (a last line may have no end). Leading and trailing blanks
// of a line are ignored. A line starting with '[' opens a section, named by the text up to the
// first ']' (or the rest of the line when there is none); a line starting with ';' is a comment;
// any other line holding '=' is a key, named by the text before its first '=', and its value is
// the rest. Lines before the first section and lines of no kind are ignored. Section and key names
// are matched regardless of case, and of all sections (or keys of a section) with one name only the
// first counts. A value loses its surrounding blanks and then one pair of matching surrounding
// quotes; a ';' inside a value is part of it. A UTF-8 byte order mark before the first line is
// skipped.
//
// Structure is found on the raw bytes, so an edit leaves every other line byte for byte as it was,
// whatever its encoding. Names and values are decoded as UTF-8, or as Latin-1 where a line is not
// valid UTF-8, and written as UTF-8.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace twprofile
{

// The value of `key` in `section`, unquoted and unbounded, or nothing when either is missing.
std::optional<QString> findProfileValue(const QByteArray &contents, QStringView section,
                                        QStringView key);

// `contents` with `key` in `section` set to `value`. An existing key line is rewritten in place
// (its stored name and its line end kept); a missing key is added after the section's last
// non-blank line; a missing section is added at the end of the file. New lines take the line end
// of the file's first line, LF for a file without any.
QByteArray setProfileValue(const QByteArray &contents, QStringView section, QStringView key,
                           QStringView value);

// Why `section`, `key` and `value` cannot be written so that they read back as the same entry
// (a line break anywhere, a name that is empty, padded with blanks or that another line kind
// would claim); empty when they can.
QString profileEntryProblem(QStringView section, QStringView key, QStringView value);

} // namespace twprofile
