/*
 * Maps a group name to its member file, reads, replaces and deletes that file, and keeps a list of
 * names sorted in memory. Reading, writing and removing start alike: memberFilePath finds the
 * path, then notPlainFile must accept the entry before its content is touched. Failures travel as
 * message text, empty meaning none. GroupMemberList does no file access; MemberNameLess decides
 * where a name stands in it, SameMemberName whether it is a duplicate.
 */
#include "app/data/GroupMembers.h"

#include "platform/xbase/PathCase.h"

#include <QCollator>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tellwave::data
{

namespace
{

// Where the group's member file is, or would be created, in the working directory.
std::string memberFilePath(const QString &group)
{
    // The lookup gets the encoded bytes: "Night Shift" asks for NightShift.GRP, and an existing
    // nightshift.grp is used in its place.
    return xbase::resolvePathCase(QFile::encodeName(GroupMemberFileName(group)).toStdString());
}

QString fileNameOf(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Empty when nothing or a plain file stands at `path`; otherwise why the entry is not used.
// Links are refused rather than followed: replacing one would write outside the working
// directory, and a pipe would block the reader for good.
QString notPlainFile(const std::string &path, bool *exists)
{
    struct stat st {
    };
    *exists = false;
    // lstat describes a link itself, not its target, so a link fails the S_ISREG test below even
    // when it points to a plain file.
    if (::lstat(path.c_str(), &st) != 0) {
        // Absence is the one failure that counts as no problem; a folder that may not be searched,
        // say, must not pass for a group without a list.
        if (errno == ENOENT)
            return {};
        return QStringLiteral("Cannot open the member file %1: %2")
            .arg(fileNameOf(path), QString::fromLocal8Bit(std::strerror(errno)));
    }
    *exists = true;
    if (S_ISREG(st.st_mode))
        return {};
    return QStringLiteral("The member file %1 is not a plain file in the working directory.")
        .arg(fileNameOf(path));
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Ann CR LF CR LF Bob yields Ann, an empty name and Bob. When the text ends in a break, start
    // reaches size and the loop stops without adding an empty name.
    while (start < size) {
        qsizetype end = start;
        while (end < size && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < size && text.at(end) == u'\r' && end + 1 < size && text.at(end + 1) == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

const QCollator &memberCollator()
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Letters outside A to Z come back unchanged, so É and é stay different names.
char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

} // namespace

QString NoSpace(const QString &group)
{
    QString name;
    name.reserve(group.size());
    for (const QChar c : group)
        if (c != u' ' && c != u'\\' && c != u'/' && c != u':')
            name.append(c);
    return name;
}

QString GroupMemberFileName(const QString &group)
{
    return NoSpace(group) + QStringLiteral(".GRP");
}

QString GroupNameRefusal(const QString &group)
{
    if (group.contains(u'/'))
        return QStringLiteral("A group name cannot contain \"/\": the members of a group are kept "
                              "in a file of the working directory named after the group.");
    // The system's file calls would end the name at the first null character.
    if (group.contains(QChar(u'\0')))
        return QStringLiteral("A group name cannot contain a null character.");
    return {};
}

GroupMemberFile ReadGroupMembers(const QString &group)
{
    GroupMemberFile result;
    const std::string path = memberFilePath(group);
    result.fileName = fileNameOf(path);
    bool exists = false;
    if (QString problem = notPlainFile(path, &exists); !problem.isEmpty()) {
        result.outcome = GroupMemberFile::Outcome::Failed;
        result.error = problem;
        return result;
    }
    if (!exists)
        return result;
    QFile file(result.fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = GroupMemberFile::Outcome::Failed;
        result.error = QStringLiteral("Cannot open the member file %1: %2")
                           .arg(result.fileName, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got without a status, so this check is what keeps a broken read
    // from passing for a shorter list.
    if (file.error() != QFileDevice::NoError) {
        result.outcome = GroupMemberFile::Outcome::Failed;
        result.error = QStringLiteral("Cannot read the member file %1: %2")
                           .arg(result.fileName, file.errorString());
        return result;
    }
    result.outcome = GroupMemberFile::Outcome::Loaded;
    // One byte a character, as the user names are stored in the users table.
    result.names = splitLines(QString::fromLatin1(bytes));
    return result;
}

QString WriteGroupMembers(const QString &group, const QStringList &names)
{
    const std::string path = memberFilePath(group);
    const QString fileName = fileNameOf(path);
    bool exists = false;
    if (QString problem = notPlainFile(path, &exists); !problem.isEmpty())
        return problem;
    QByteArray bytes;
    for (const QString &name : names)
        bytes += name.toLatin1() + "\r\n";
    QSaveFile file(fileName);
    // No fallback to writing in place: a half-written list must never replace the old one.
    file.setDirectWriteFallback(false);
    // The order matters: commit, which renames the new file over the old, is reached only after
    // all bytes were accepted; after an earlier failure QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write the member file %1: %2")
            .arg(fileName, file.errorString());
    return {};
}

QString RemoveGroupMembers(const QString &group)
{
    const std::string path = memberFilePath(group);
    bool exists = false;
    if (QString problem = notPlainFile(path, &exists); !problem.isEmpty())
        return problem;
    // ENOENT here means the file vanished after the check, which is the wanted result and so
    // counts as success.
    if (exists && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        return QStringLiteral("Cannot delete the member file %1: %2")
            .arg(fileNameOf(path), QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

bool MemberNameLess(const QString &a, const QString &b)
{
    const int order = memberCollator().compare(a, b);
    // Names the collator holds equal still get a fixed order: "Anna" comes before "anna", since A
    // is 65 and a is 97.
    return order != 0 ? order < 0 : a < b;
}

bool SameMemberName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a.at(i).unicode()) != asciiLower(b.at(i).unicode()))
            return false;
    return true;
}

void GroupMemberList::assign(const QStringList &names)
{
    names_ = names;
    std::stable_sort(names_.begin(), names_.end(), MemberNameLess);
}

bool GroupMemberList::contains(const QString &name) const
{
    // A full scan, since a binary search by MemberNameLess looks for the exact spelling and would
    // miss "Anna" when asked for "ANNA".
    return std::any_of(names_.cbegin(), names_.cend(),
                       [&name](const QString &listed) { return SameMemberName(listed, name); });
}

int GroupMemberList::add(const QString &name)
{
    if (contains(name))
        return -1;
    // Needs names_ sorted, which assign, add and removeAt preserve. With Anna and Carl listed, Bob
    // goes in before Carl and 1 is returned.
    const auto at = std::upper_bound(names_.begin(), names_.end(), name, MemberNameLess);
    const int index = static_cast<int>(at - names_.begin());
    names_.insert(index, name);
    return index;
}

void GroupMemberList::removeAt(int index)
{
    // An index outside the list, such as the -1 that add returns for a duplicate, changes nothing.
    if (index >= 0 && index < names_.size())
        names_.removeAt(index);
}

} // namespace tellwave::data
