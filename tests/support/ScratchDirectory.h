#pragma once
// Scratch directories for tests: each is removed with everything in it when the object ends.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tellwave::test
{

// A fresh, empty working directory for one test; the previous one is restored afterwards.
class ScratchDirectory
{
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    bool isValid() const { return entered_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
    bool entered_ = false;
};

// A fresh, empty Windows directory (where "pager.ini" lives) for one test: TELLWAVE_WINDIR
// names it until the object ends, then holds what it held before.
class ScratchWindowsDirectory
{
public:
    ScratchWindowsDirectory();
    ~ScratchWindowsDirectory();
    ScratchWindowsDirectory(const ScratchWindowsDirectory &) = delete;
    ScratchWindowsDirectory &operator=(const ScratchWindowsDirectory &) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

// While it lives, nothing can be created, replaced or removed in the working directory. Root
// passes over permissions, so for root it also takes on the effective user "nobody".
class WriteProtectedWorkingDirectory
{
public:
    WriteProtectedWorkingDirectory();
    ~WriteProtectedWorkingDirectory();
    WriteProtectedWorkingDirectory(const WriteProtectedWorkingDirectory &) = delete;
    WriteProtectedWorkingDirectory &operator=(const WriteProtectedWorkingDirectory &) = delete;

    bool isProtected() const { return protected_; }

private:
    bool protected_ = false;
    bool droppedRoot_ = false;
};

} // namespace tellwave::test
