/*
 * Reads and writes one entry per call by loading the whole file and leaving its syntax to
 * findProfileValue and setProfileValue. Reads take no lock, because QSaveFile replaces the file by
 * rename and a reader never meets half-written text. A write goes in a fixed order: check the
 * entry, make the directory, take the lock, read, edit, commit. Reading before the lock is held
 * would let another writer's change be overwritten.
 */
#include "platform/profile/PrivateProfile.h"

#include "platform/profile/ProfileLocation.h"
#include "platform/profile/ProfileText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace twprofile
{
namespace
{

// A writer holds the lock only for one read-change-rename; waiting longer than this means a
// stuck peer, and the write fails instead of hanging the caller.
constexpr int LockWaitMs = 5000;

QString bounded(QString text)
{
    // Never leaves half a surrogate pair: with a high surrogate at index 254, the last one within
    // the limit, the result is 254 units long instead of 255.
    if (text.size() <= MaxProfileValueLength)
        return text;
    qsizetype cut = MaxProfileValueLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    text.truncate(cut);
    return text;
}

// Exclusive lock on a side file that is never renamed or removed, so every writer locks the same
// inode whatever happens to the profile file itself.
class WriteLock
{
public:
    // Reports failure through locked() and error(), so the caller must test locked() before it
    // touches the profile.
    explicit WriteLock(const QString &profile)
    {
        const QByteArray path = QFile::encodeName(profile + QStringLiteral(".lock"));
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        QDeadlineTimer deadline(LockWaitMs);
        // A blocking flock could wait without end, so the lock is polled every 2 ms against the
        // deadline. EINTR is treated like a busy lock and tried again.
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error_ = QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            if (deadline.hasExpired()) {
                error_ = QStringLiteral("the file is locked by another writer");
                return;
            }
            QThread::msleep(2);
        }
        locked_ = true;
    }
    ~WriteLock()
    {
        if (locked_)
            ::flock(fd_, LOCK_UN);
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would unlock and close the same descriptor when it is destroyed, ending the lock
    // early.
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool locked() const { return locked_; }
    QString error() const { return error_; }

private:
    int fd_ = -1;
    bool locked_ = false;
    QString error_;
};

ProfileWriteResult failure(const QString &fileName, const QString &detail)
{
    return {false, QStringLiteral("Unable to write to %1").arg(fileName), detail};
}

} // namespace

QString readProfileString(const QString &fileName, QStringView section, QStringView key,
                          const QString &defaultValue)
{
    QFile file(profilePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return bounded(defaultValue);
    // The default replaces only a missing entry. A line "key=" is found and gives an empty string.
    const std::optional<QString> value = findProfileValue(file.readAll(), section, key);
    return bounded(value.value_or(defaultValue));
}

int profileIntFromText(QStringView text, int defaultValue)
{
    text = text.trimmed();
    if (text.isEmpty())
        return defaultValue;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    long long magnitude = 0;
    // Stops at the first character that is not an ASCII digit, so "12 apples" gives 12 and "0x1F"
    // gives 0.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        // Holding the magnitude at 2147483648 keeps a long row of digits from overflowing and
        // still lets INT_MIN through: "99999999999" ends as 2147483647, "-99999999999" as
        // -2147483648.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int readProfileInt(const QString &fileName, QStringView section, QStringView key, int defaultValue)
{
    // With an empty default, a missing key and a "key=" line look the same here, and both end as
    // `defaultValue`.
    const QString text = readProfileString(fileName, section, key, QString());
    return profileIntFromText(text, defaultValue);
}

ProfileWriteResult writeProfileString(const QString &fileName, QStringView section, QStringView key,
                                      QStringView value)
{
    if (const QString problem = profileEntryProblem(section, key, value); !problem.isEmpty())
        return failure(fileName, problem);

    const QString path = profilePath(fileName);
    // Must come before the lock, whose side file lies in the same directory. For a name with a
    // directory part nothing is created.
    if (isInWindowsDirectory(fileName) && !QDir().mkpath(windowsDirectory()))
        return failure(fileName, QStringLiteral("cannot create %1").arg(windowsDirectory()));

    // Lock the file a link leads to, so that writers through different names still take turns.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty while the profile does not exist, hence the fallback. The lock
    // is a named local declared ahead of `out`, so it is held until after the commit or any early
    // return.
    const WriteLock lock(canonical.isEmpty() ? path : canonical);
    if (!lock.locked())
        return failure(fileName, lock.error());

    QByteArray old;
    QFile current(path);
    const bool existed = current.exists();
    if (existed) {
        // Never replace a file that could not be read: its lines would be lost.
        if (!current.open(QIODevice::ReadOnly))
            return failure(fileName, current.errorString());
        old = current.readAll();
        // readAll() returns what it got even when reading fails midway; only the error state tells
        // a cut-off file from a complete one.
        if (current.error() != QFileDevice::NoError)
            return failure(fileName, current.errorString());
        current.close();
    }

    const QByteArray updated = setProfileValue(old, section, key, value);
    // Skips the rename when no byte changes. "a=1" set to 1 ends here, while "a = 1" becomes "a=1"
    // and is written.
    if (existed && updated == old)
        return {true, {}, {}};

    // The new text goes to a temporary file until commit() renames it; a return before that leaves
    // the profile as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return failure(fileName, out.errorString());
    if (out.write(updated) != updated.size() || !out.commit())
        return failure(fileName, out.errorString());
    return {true, {}, {}};
}

ProfileWriteResult writeProfileInt(const QString &fileName, QStringView section, QStringView key,
                                   int value)
{
    // Plain decimal digits with an optional '-', which profileIntFromText turns back into the same
    // number, INT_MIN included.
    return writeProfileString(fileName, section, key, QString::number(value));
}

} // namespace twprofile
