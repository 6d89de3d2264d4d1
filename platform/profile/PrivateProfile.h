#pragma once
// Reading and writing single keys of private profile files, by file name, section and key, as the
// Windows profile functions do (see ProfileText.h for how the text is read). Every call opens the
// file, does its work and releases it.
//
// A write is safe against other writers, in this process or another: under an exclusive lock on
// "<file>.lock" it reads the file afresh, changes its one key and puts a complete new file in
// place with a rename, so a reader sees the old file or the new one and two writers of different
// keys never lose each other's key.

#include <QString>
#include <QStringView>

namespace twprofile
{

// The most characters a read returns; longer values (and defaults) are cut.
inline constexpr qsizetype MaxProfileValueLength = 255;

// The value of `key` in `section`, or `defaultValue` when the file, section or key is missing or
// the file cannot be read.
QString readProfileString(const QString &fileName, QStringView section, QStringView key,
                          const QString &defaultValue);

// The value read as an integer: leading blanks, an optional sign and the decimal digits that
// follow; a value with no digits there is 0 ("abc", "-"), and an empty or missing value gives
// `defaultValue`. Values beyond the range of int are held at its ends.
int readProfileInt(const QString &fileName, QStringView section, QStringView key, int defaultValue);

// The integer rule of readProfileInt applied to a value as read.
int profileIntFromText(QStringView text, int defaultValue);

struct ProfileWriteResult {
    bool ok = false;
    QString message; // "Unable to write to <file name as given>" when the write failed
    QString detail;  // what went wrong, for a log
    explicit operator bool() const { return ok; }
};

// Sets `key` in `section` to `value`, creating the file, the section, and the Windows directory
// for a bare file name, when they are missing; every other line is kept as it was. Refused
// without touching the file when the entry would not read back as itself (ProfileText.h).
ProfileWriteResult writeProfileString(const QString &fileName, QStringView section, QStringView key,
                                      QStringView value);

ProfileWriteResult writeProfileInt(const QString &fileName, QStringView section, QStringView key,
                                   int value);

} // namespace twprofile
