// Shared and exclusive opening within one process and across processes, another process's
// appends seen through the index, and two processes appending at the same moment without losing
// a record or damaging an index.

#include "TableTestSupport.h"
#include "platform/xbase/Cursor.h"
#include "platform/xbase/FileAccess.h"
#include "platform/xbase/Table.h"

#include <atomic>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace xbase;
using namespace tabletest;

namespace
{

// Runs `body` in a child process; returns its exit code (the body's result). The child never
// returns into the test framework.
template <typename Body> int inChild(Body body)
{
    // The child works on a copy of the parent's memory, so what the body changes through captured
    // references stays in the child. Only the exit code comes back, and of that only the low eight
    // bits.
    const pid_t pid = ::fork();
    // _exit skips destructors, atexit handlers and stdio flushing, so the child neither tears down
    // objects copied from the parent nor prints the framework's buffered output a second time.
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code. It is reported as 100, a value the bodies here
    // don't return, so a crash can't pass for success or for one of their failure codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Builds the empty message log the tests start from, with one tag on the date and one on user name
// plus date. The exclusive table is local, so it is closed by the time the caller opens the file
// in its own mode.
Status makeLog(const Scratch &dir)
{
    if (Status s = Table::create(dir.path("msglog1.dbf"), msgLogFields()); !s)
        return s;
    auto table = Table::open(dir.path("msglog1.dbf"), ShareMode::Exclusive);
    if (!table)
        return table.status();
    if (Status s = (*table)->addTag("By_Date", "DDATE"); !s)
        return s;
    // The user name leads the key, so a seek for a name alone matches on the start of the key and
    // needs no date.
    return (*table)->addTag("By_Name", "USERNAME+DDATE");
}

} // namespace

// Qt Test runs the private slots one by one. The test slots share no state: each builds its own
// scratch directory and log, so they can run alone or in any order. Slots that fork must end the
// child with _exit, or it would carry on running the remaining tests.
class TableSharingTest : public QObject
{
    Q_OBJECT

private slots:
    void exclusiveRefusedWhileOpenInThisProcess()
    {
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        const std::string path = dir.path("msglog1.dbf");
        {
            // The inner scope sets how long the tables stay open: leaving it closes them, which
            // the exclusive open at the start of the next block depends on.
            auto first = Table::open(path, ShareMode::Shared);
            XB_VERIFY_OK(first);
            auto second = Table::open(path, ShareMode::Shared);
            XB_VERIFY_OK(second); // shared opens coexist
            auto exclusive = Table::open(path, ShareMode::Exclusive);
            QVERIFY(!exclusive.isOk());
            QVERIFY2(exclusive.message().find("msglog1.dbf") != std::string::npos,
                     exclusive.message().c_str());
            QCOMPARE(exclusive.status().kind(), StatusKind::InUse);
            // Closes the second table only. One remaining shared open must still be enough to
            // refuse an exclusive one.
            second->reset();
            QVERIFY(!Table::open(path, ShareMode::Exclusive).isOk()); // the first is still open
        }
        {
            auto exclusive = Table::open(path, ShareMode::Exclusive);
            XB_VERIFY_OK(exclusive);
            // An exclusive open shuts out both modes, even for the process that holds it.
            QVERIFY(!Table::open(path, ShareMode::Shared).isOk());
            QVERIFY(!Table::open(path, ShareMode::Exclusive).isOk());
        }
        // Both scopes have ended and refused opens must leave nothing held, so the table is free
        // again.
        XB_VERIFY_OK(Table::open(path, ShareMode::Exclusive));
    }

    void exclusiveRefusedWhileOpenInAnotherProcess()
    {
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        const std::string path = dir.path("msglog1.dbf");
        // One pipe reports that the child has tried its open, the other tells it to let go.
        // Without the first, the parent could try its exclusive open before the child had the
        // table.
        int toChild[2], fromChild[2];
        QCOMPARE(::pipe(toChild), 0);
        QCOMPARE(::pipe(fromChild), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto table = Table::open(path, ShareMode::Shared);
            char c = table ? 'y' : 'n';
            (void)!::write(fromChild[1], &c, 1);
            (void)!::read(toChild[0], &c, 1); // hold the table until told
            ::_exit(0);
        }
        char opened = 0;
        // Blocks until the child has written its byte, so from here on the child's shared open is
        // in place.
        QCOMPARE(::read(fromChild[0], &opened, 1), ssize_t(1));
        QCOMPARE(opened, 'y');
        auto exclusive = Table::open(path, ShareMode::Exclusive);
        QVERIFY(!exclusive.isOk());
        XB_VERIFY_OK(Table::open(path, ShareMode::Shared));
        (void)!::write(toChild[1], "x", 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        XB_VERIFY_OK(Table::open(path, ShareMode::Exclusive)); // free once the child has gone
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);

        // And the other way round: held exclusively here, refused in the child.
        auto held = Table::open(path, ShareMode::Exclusive);
        XB_VERIFY_OK(held);
        // The body returns 1 if the open succeeds, so 0 means it was refused. The child inherits a
        // copy of the held table through fork, yet a fresh open there must still fail.
        QCOMPARE(inChild([&] { return Table::open(path, ShareMode::Shared).isOk() ? 1 : 0; }), 0);
    }

    void aRecordLockedElsewhereIsReportedNotWaitedForForEver()
    {
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        const std::string path = dir.path("msglog1.dbf");
        auto table = Table::open(path, ShareMode::Shared);
        XB_VERIFY_OK(table);
        // The values go in field order: date, time, user name, memo text and the must-send flag.
        XB_VERIFY_OK(appendTexts(**table, {"26/12/31", "", "ADAMS", "", ""}));
        // Another program's record lock on record 1, at the byte FoxPro-family programs use.
        auto other = File::open(path);
        // A second handle in the same process stands in for the other program, so the test needs
        // locks that conflict between handles and not just between processes.
        XB_VERIFY_OK(other);
        XB_VERIFY_OK(other->lockRange(0x7FFFFFFE - 1, 1, File::LockMode::Exclusive));
        Cursor c(**table);
        const Status refused = c.setText("USERNAME", "BAKER");
        QVERIFY(!refused.isOk());
        QCOMPARE(refused.kind(), StatusKind::InUse); // worth trying again
        QVERIFY2(refused.message().find("record 1 is locked") != std::string::npos,
                 refused.message().c_str());
        // A refused change must leave the record as it was, also as seen through the cursor that
        // tried it.
        QCOMPARE(*c.text("USERNAME"), std::string("ADAMS"));
        // The record lock is still held here. Adding a record must not depend on locks that cover
        // existing ones.
        XB_VERIFY_OK(appendTexts(**table, {"26/12/31", "", "CAROL", "", ""})); // appends go on
        XB_VERIFY_OK(other->unlockRange(0x7FFFFFFE - 1, 1));
        // The same cursor succeeds once the lock is gone, so the refusal has not left it unusable.
        XB_VERIFY_OK(c.setText("USERNAME", "BAKER"));
    }

    void appendsWaitForAnotherProgramsHeaderAndIndexLocks()
    {
        // Each pass locks one of the three files an append writes: table, index and memo.
        for (const char *file : {"msglog1.dbf", "msglog1.cdx", "msglog1.fpt"}) {
            Scratch dir;
            XB_VERIFY_OK(makeLog(dir));
            auto table = Table::open(dir.path("msglog1.dbf"), ShareMode::Shared);
            XB_VERIFY_OK(table);
            // The bytes another FoxPro-family writer holds while it appends.
            const std::uint64_t offset = std::string(file).ends_with(".fpt") ? 0 : 0x7FFFFFFE;
            auto other = File::open(dir.path(file));
            XB_VERIFY_OK(other);
            XB_VERIFY_OK(other->lockRange(offset, 1, File::LockMode::Exclusive));
            // Read by the writer thread while this thread sets it, hence atomic.
            // appendedAfterRelease is read only after join and needs no such care.
            std::atomic<bool> released = false;
            bool appendedAfterRelease = false;
            std::thread writer([&] {
                // The memo text is not empty, so that the append has something to write to the
                // memo file in the .fpt pass.
                auto r = appendTexts(**table, {"26/12/31", "", "ADAMS", "memo", ""});
                appendedAfterRelease = r.isOk() && released;
            });
            // Gives an append that ignores the lock time to finish while released is still false,
            // which would fail the check below.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Must be set before the unlock. The other way round, the writer could get the lock
            // and finish before the flag was true, and a correct wait would look like a failure.
            released = true;
            XB_VERIFY_OK(other->unlockRange(offset, 1));
            writer.join();
            QVERIFY2(appendedAfterRelease, file);
            XB_VERIFY_OK((*table)->checkIntegrity());
        }
    }

    void otherFailuresAreNotWorthTryingAgain()
    {
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        QCOMPARE(Table::open(dir.path("nosuch.dbf"), ShareMode::Shared).status().kind(),
                 StatusKind::NotFound);
        writeFile(dir.path("garbage.dbf"), "this is not a table at all");
        QCOMPARE(Table::open(dir.path("garbage.dbf"), ShareMode::Shared).status().kind(),
                 StatusKind::Damaged);
        auto table = Table::open(dir.path("msglog1.dbf"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        Record record = (*table)->blankRecord();
        // The text has 21 characters. Text too long for its field is refused, not cut to fit.
        QCOMPARE(record.setText(0, "far longer than eight").kind(), StatusKind::Refused);
        // A failure keeps its kind when a caller puts its own words in front.
        const Status inUse = Status::error("locked", StatusKind::InUse).prefixed("busers.dbf: ");
        QCOMPARE(inUse.kind(), StatusKind::InUse);
        QCOMPARE(inUse.message(), std::string("busers.dbf: locked"));
    }

    void deferredChangesReachTheFilesOnClose()
    {
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        {
            // The inner scope closes the table before it is opened again below. That close is what
            // must bring the deferred appends to the files.
            auto table = Table::open(dir.path("msglog1.dbf"), ShareMode::Exclusive);
            XB_VERIFY_OK(table);
            (*table)->setDeferredSync(true);
            for (int i = 0; i < 100; ++i)
                XB_VERIFY_OK(
                    appendTexts(**table, {"26/12/31", "", "U" + std::to_string(i), "m", ""}));
        }
        auto table = Table::open(dir.path("msglog1.dbf"), ShareMode::Shared);
        XB_VERIFY_OK(table);
        QCOMPARE((*table)->recordCount(), 100u);
        XB_VERIFY_OK((*table)->checkIntegrity());
    }

    void anotherProcessesAppendsAreSeen()
    {
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        const std::string path = dir.path("msglog1.dbf");
        auto table = Table::open(path, ShareMode::Shared);
        XB_VERIFY_OK(table);
        Cursor c(**table);
        // The tag was made as By_Name, so finding it under this spelling depends on tag names
        // matching without regard to case.
        c.setOrder(std::string_view("BY_NAME"));
        // A miss is a successful seek with found() false, not an error. It also makes the cursor
        // use the index before the other process changes it.
        XB_VERIFY_OK(c.seek("CAROL"));
        QVERIFY(!c.found());
        QCOMPARE(
            inChild([&] {
                auto other = Table::open(path, ShareMode::Shared);
                return other && appendTexts(**other, {"26/12/31", "", "CAROL", "hi", ""}) ? 0 : 1;
            }),
            0);
        // The same cursor on the same open table must find the new record, with no reopening in
        // between.
        XB_VERIFY_OK(c.seek("CAROL"));
        QVERIFY(c.found());
        QCOMPARE(*c.text("MSG"), std::string("hi"));
        QCOMPARE((*table)->recordCount(), 1u);
    }

    // A record changed or deleted by another user of the file, its key unchanged: the next seek
    // and the next jump read it as it now is.
    void anotherUsersChangeToAFoundRecordIsSeen()
    {
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        const std::string path = dir.path("msglog1.dbf");
        auto table = Table::open(path, ShareMode::Shared);
        auto other = Table::open(path, ShareMode::Shared);
        XB_VERIFY_OK(table);
        XB_VERIFY_OK(other);
        for (const char *name : {"ALICE", "CAROL", "ERIN"})
            XB_VERIFY_OK(appendTexts(**table, {"26/12/31", "", name, "", "N"}));
        Cursor c(**table);
        c.setOrder(std::string_view("BY_NAME"));
        c.setHideDeleted(true);
        // Gives 0 both for a failed seek and for a miss. Record numbers start at 1, so 0 can't be
        // mistaken for a hit; CAROL, appended second, is record 2.
        const auto seekCarol = [&] {
            auto hit = c.seek("CAROL");
            return hit && *hit ? c.recordNumber() : 0u;
        };
        QCOMPARE(seekCarol(), 2u);
        QCOMPARE(*c.text("MUSTSEND"), std::string("N"));

        Cursor mover(**other);
        mover.setOrder(std::string_view("BY_NAME"));
        XB_VERIFY_OK(mover.seek("CAROL"));
        // MUSTSEND is in neither tag's expression, so no key changes. The reader can't count on a
        // changed key to tell it that its copy of the record is out of date.
        XB_VERIFY_OK(mover.setText("MUSTSEND", "Y"));
        QCOMPARE(seekCarol(), 2u);
        QCOMPARE(*c.text("MUSTSEND"), std::string("Y"));
        XB_VERIFY_OK(c.goTo(2));
        QCOMPARE(*c.text("MUSTSEND"), std::string("Y"));

        XB_VERIFY_OK(mover.deleteRecord());
        // With deleted records hidden the seek passes over CAROL and gives 0. Deleting only marks
        // the record, so going to record 2 by number still reaches it.
        QCOMPARE(seekCarol(), 0u);
        XB_VERIFY_OK(c.goTo(2));
        QVERIFY(c.isDeleted());
    }

    // A walk steps through the leaf it has cached; another process's change must still show at
    // the very next step.
    void aWalkSeesAnotherProcesssChangeAtItsNextStep_data()
    {
        QTest::addColumn<QString>("from");   // where the walk stands
        QTest::addColumn<QString>("change"); // "append NAME" or "rename OLD NEW", in the child
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("expected");
        // The names start as ALICE, CAROL, ERIN. With BOB added, one step on from ALICE must give
        // BOB; a stale leaf would give CAROL.
        QTest::newRow("record added ahead") << "ALICE"
                                            << "append BOB" << 1 << "BOB";
        // The same going backwards: one step back from ERIN must give DAVE, not CAROL.
        QTest::newRow("record added behind") << "ERIN"
                                             << "append DAVE" << -1 << "DAVE";
        // CAROL becomes ZOE and sorts last, so the step from ALICE must land on ERIN and not on
        // the entry that has left.
        QTest::newRow("next record moved away") << "ALICE"
                                                << "rename CAROL ZOE" << 1 << "ERIN";
    }

    void aWalkSeesAnotherProcesssChangeAtItsNextStep()
    {
        QFETCH(QString, from);
        QFETCH(QString, change);
        QFETCH(int, step);
        QFETCH(QString, expected);
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        const std::string path = dir.path("msglog1.dbf");
        auto table = Table::open(path, ShareMode::Shared);
        XB_VERIFY_OK(table);
        for (const char *name : {"ALICE", "CAROL", "ERIN"})
            XB_VERIFY_OK(appendTexts(**table, {"26/12/31", "", name, "", ""}));
        Cursor c(**table);
        c.setOrder(std::string_view("BY_NAME"));
        XB_VERIFY_OK(c.seek(from.toStdString()));
        QVERIFY(c.found());
        const QStringList words = change.split(' ');
        QCOMPARE(
            inChild([&] {
                auto other = Table::open(path, ShareMode::Shared);
                // A different code for each way to fail lets the comparison with 0 show which step
                // went wrong.
                if (!other)
                    return 1;
                if (words[0] == "append")
                    return appendTexts(**other, {"26/12/31", "", words[1].toStdString(), "", ""})
                               ? 0
                               : 2;
                Cursor mover(**other);
                mover.setOrder(std::string_view("BY_NAME"));
                auto hit = mover.seek(words[1].toStdString());
                // The user name is part of the By_Name key, so this change moves the record's
                // index entry as well.
                return hit && *hit && mover.setText("USERNAME", words[2].toStdString()) ? 0 : 3;
            }),
            0);
        auto moved = c.skip(step);
        XB_VERIFY_OK(moved);
        // The result counts records moved, without direction: the row that steps by -1 expects 1
        // too.
        QCOMPARE(*moved, std::int64_t(1));
        QCOMPARE(QString::fromStdString(c.record().text(2)).trimmed(), expected);
    }

    void twoProcessesAppendingAtOnce()
    {
        Scratch dir;
        XB_VERIFY_OK(makeLog(dir));
        const std::string path = dir.path("msglog1.dbf");
        constexpr int kPerWriter = 150;
        // A starting gate. Nothing is written to it: a read ends at end of file once every copy of
        // the write end is closed, so each child closes its own copy first and the parent closes
        // the last.
        int go[2];
        QCOMPARE(::pipe(go), 0);
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = ::fork();
            if (writers[w] == 0) {
                ::close(go[1]);
                // Opened before waiting at the gate, so that the appends themselves overlap and
                // not just the opens.
                auto table = Table::open(path, ShareMode::Shared);
                char c;
                (void)!::read(go[0], &c, 1); // both start together
                if (!table)
                    ::_exit(2);
                for (int i = 0; i < kPerWriter; ++i) {
                    const std::string name = "W" + std::to_string(w) + "-" + std::to_string(i);
                    // Dates run from 10 to 29 and repeat, so By_Date collects many equal keys: i =
                    // 37 gives 26/12/27, as does i = 17. The 0 to 89 dots vary the memo length
                    // from record to record.
                    if (!appendTexts(**table,
                                     {"26/12/" + std::to_string(10 + i % 20), "", name,
                                      "message of " + name + std::string(i % 90, '.'), ""}))
                        ::_exit(3);
                }
                ::_exit(0);
            }
        }
        ::close(go[0]);
        ::close(go[1]); // releases both writers
        for (pid_t pid : writers) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            // Checked first because the exit code means something only if the writer ended by
            // itself and not by a signal.
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
        }
        // Exclusive opening works only once both writers have let go of the table, hence after the
        // waits.
        auto table = Table::open(path, ShareMode::Exclusive);
        XB_VERIFY_OK(table);
        // 2 writers times 150 appends make 300. Two appends taking the same record number would
        // leave fewer.
        QCOMPARE((*table)->recordCount(), std::uint32_t(2 * kPerWriter));
        XB_VERIFY_OK((*table)->checkIntegrity());
        Cursor c(**table);
        c.setOrder(std::string_view("By_Name"));
        for (int w = 0; w < 2; ++w)
            for (int i = 0; i < kPerWriter; ++i) {
                const std::string name = "W" + std::to_string(w) + "-" + std::to_string(i);
                std::string key = name;
                // Padded to the width of the user name, because a seek matches on the start of the
                // key: plain W0-1 would also match W0-10.
                key.resize(30, ' ');
                XB_VERIFY_OK(c.seek(key));
                QVERIFY2(c.found(), name.c_str());
                // The memo is rebuilt from the same formula the writer used, so a record pointing
                // at the other writer's memo block shows up as a wrong text.
                QCOMPARE(*c.text("MSG"), "message of " + name + std::string(i % 90, '.'));
                XB_VERIFY_OK(c.skip());
                QVERIFY(c.eof() || c.record().text(2) != name); // exactly once
            }
    }
};

// These tests need no window system, so the main function sets up a QCoreApplication only. The
// .moc include below it is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TableSharingTest)
#include "TableSharingTest.moc"
