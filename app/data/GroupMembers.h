#pragma once
// Group member files: the members of a group are not kept in a table but in a text file of the
// working directory named after the group, one user name a line.
//
// File format: the name is NoSpace(GROUP) + ".GRP" (the case of the stored group name; an entry
// that differs only in case is taken as the same file, as for the tables). The content is one
// USERNAME a line, every line, the last one too, ended by CR LF, one byte a character as in the
// tables, no header. A zero-byte file is a group without members; no file means the group has no
// member list at all.
//
// A member file is always a plain file directly in the working directory: NoSpace removes every
// character that would make its name a path, and an entry of that name that is a directory, a
// link, a pipe or a device is neither read nor replaced. Writes are atomic (a new file is
// renamed over the old one), so a crash or a full disk never leaves half a list behind.

#include <QString>
#include <QStringList>

namespace tellwave::data
{

// The group name with every blank removed, and every backslash, slash and colon, which would make
// the member file's name a path; all other characters stay, in their order and case. Reads no
// state, so the send routine may call it whether or not the groups window exists.
QString NoSpace(const QString &group);

// NoSpace(group) + ".GRP", the member file's name as the program creates it, without a folder.
QString GroupMemberFileName(const QString &group);

// Empty when a group may be stored under this name; otherwise why not, ready to be shown. A name
// holding "/" is refused although NoSpace would drop it: such a name reads as a path to the
// operator, and another tool would file its members elsewhere.
QString GroupNameRefusal(const QString &group);

// What reading a group's member file found.
struct GroupMemberFile {
    enum class Outcome {
        Missing, // no file of that name: the group has no member list
        Loaded,  // names holds the file's lines
        Failed,  // error says why, naming the file; names is empty
    };
    Outcome outcome = Outcome::Missing;
    // The file's lines in file order, as the platform's string list loads a text file: a line
    // ends at CR LF, LF or CR, and the break after the last line adds no empty name. Blank lines
    // and names listed twice stay as they are.
    QStringList names;
    // The file as found in the working directory (the name of GroupMemberFileName, or the entry
    // that matches it regardless of case).
    QString fileName;
    QString error;

    bool exists() const { return outcome != Outcome::Missing; }
};

// Reads the member file of `group`. The group send uses it as it stands: Missing is "the group
// doesn't exist", Loaded gives the names to look up; Failed is a file it cannot use.
GroupMemberFile ReadGroupMembers(const QString &group);

// Replaces the whole member file of `group` by `names`, one a line each ended by CR LF (an empty
// list gives a zero-byte file), creating it when missing. Returns empty on success, otherwise
// the failure naming the file; the old content then stays as it was.
QString WriteGroupMembers(const QString &group, const QStringList &names);

// Removes the member file of `group` when there is one. Returns empty on success or when there
// was none, otherwise the failure naming the file.
QString RemoveGroupMembers(const QString &group);

// Orders member names as the sorted list of the groups window shows them: the locale's
// case-blind collation, names equal under it ordered by their code points.
bool MemberNameLess(const QString &a, const QString &b);

// Equal when only the case of the letters A to Z differs.
bool SameMemberName(const QString &a, const QString &b);

// The members of one group as the groups window holds them: always sorted, with no two names
// that are SameMemberName.
class GroupMemberList
{
public:
    // The lines of a member file, sorted in; blank lines and repeats are kept as loaded.
    void assign(const QStringList &names);
    void clear() { names_.clear(); }

    bool contains(const QString &name) const;
    // Sorts `name` in and returns its index; -1 (and no change) when it is already listed.
    int add(const QString &name);
    void removeAt(int index);

    const QStringList &names() const { return names_; }
    int size() const { return static_cast<int>(names_.size()); }
    bool isEmpty() const { return names_.isEmpty(); }

private:
    QStringList names_;
};

} // namespace tellwave::data
