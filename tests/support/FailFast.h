#pragma once
// Checks inside helper functions. A QVERIFY in a helper only returns from the helper, and the
// test goes on as if nothing had failed; wrapping the helper's call in TW_CHECKED ends the test
// function there as soon as the helper has recorded a failure.
//
//     void addUser(...) { QVERIFY(table.append()); ... }   // the helper checks as usual
//     TW_CHECKED(addUser(...));                            // the test stops at its failure

#include <QTest>

#define TW_CHECKED(call)                                                                           \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (0)
