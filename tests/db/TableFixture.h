#pragma once
// Real tables in a temporary working directory for the data-aware layer's tests.

#include "ScratchDirectory.h"
#include "platform/xbase/Table.h"

#include <QStringList>
#include <QTest>
#include <string>
#include <vector>

// A users-like table: NAME C 20, SERVICE C 10, NOTE M, with the tags NAME (on NAME) and
// BY_SERVICE (on SERVICE + NAME); one record for each name, in the order given, SERVICE taken
// from `services` when given.
inline void makePeopleTable(const std::string &file, const QStringList &names,
                            const QStringList &services = {})
{
    const std::vector<xbase::FieldSpec> fields = {
        {"NAME", 'C', 20, 0}, {"SERVICE", 'C', 10, 0}, {"NOTE", 'M', 10, 0}};
    QVERIFY2(xbase::Table::create(file, fields).isOk(), file.c_str());
    auto table = xbase::Table::open(file, xbase::ShareMode::Exclusive);
    QVERIFY2(table.isOk(), table.message().c_str());
    table.value()->setDeferredSync(true);
    for (qsizetype i = 0; i < names.size(); ++i) {
        xbase::Record record = table.value()->blankRecord();
        QVERIFY(record.setText(0, names[i].toStdString()).isOk());
        QVERIFY(record.setText(1, services.value(i).toStdString()).isOk());
        QVERIFY(table.value()->append(record).isOk());
    }
    QVERIFY(table.value()->addTag("NAME", "NAME").isOk());
    QVERIFY(table.value()->addTag("BY_SERVICE", "SERVICE + NAME").isOk());
    QVERIFY(table.value()->flush().isOk());
}
