#pragma once
// A data set on a people table (see makePeopleTable) in a temporary working directory, with its
// own work areas, errors shown through a scripted box service, and deleted records hidden as the
// program runs.

#include "TableFixture.h"
#include "platform/db/ApplicationErrorBox.h"
#include "platform/db/ScriptedBoxService.h"
#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/db/TwwDataSource.h"
#include "platform/db/TwwTable.h"
#include "platform/xbase/WorkAreas.h"

struct PeopleFixture {
    tellwave::test::ScratchDirectory cwd;
    xbase::WorkAreas areas;
    db::TApolloEnv env{areas};
    db::ScriptedBoxService boxes;
    db::TwwTable people{env};
    db::TwwDataSource source;

    explicit PeopleFixture(const QStringList &names, const QStringList &services = {})
    {
        env.setErrorHandler(db::ApplicationErrorBox(boxes));
        env.setDeleted(true);
        makePeopleTable("PEOPLE.DBF", names, services);
        people.setTableName(QStringLiteral("PEOPLE.DBF"));
        people.setIndexName(QStringLiteral("NAME"));
        source.setDataSet(&people);
    }
    QString name() { return people.fieldByName(QStringLiteral("NAME"))->asString(); }
};
