#pragma once
// The reference xBase engine's tools (xbase-verify make / verify), run as child processes: it
// makes tables we did not write and judges the ones we changed.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace referencetest
{

inline QString referenceTool()
{
    return QStringLiteral(TELLWAVE_XBASE_REFERENCE_DIR "/xbase-verify");
}

inline bool referenceAvailable()
{
    return QFileInfo(referenceTool()).isExecutable();
}

inline QString referenceMissingText()
{
    return QStringLiteral("the reference engine's %1 is missing (configure with "
                          "-DTELLWAVE_XBASE_REFERENCE_DIR=...)")
        .arg(referenceTool());
}

// Writes the tables of a JSON spec (see the tool's source for its keys) into `dir`.
inline bool makeTables(const QString &dir, const QString &spec)
{
    QTemporaryFile file;
    if (!file.open() || file.write(spec.toUtf8()) < 0)
        return false;
    file.flush();
    QProcess tool;
    tool.start(referenceTool(), {QStringLiteral("make"), dir, file.fileName()});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        qWarning("xbase-verify make failed: %s%s", tool.readAllStandardOutput().constData(),
                 tool.readAllStandardError().constData());
        return false;
    }
    return true;
}

struct Verdict {
    bool ok = false;
    QString report; // the tool's JSON document when a check failed
};

inline Verdict verifyTables(const QString &dir, const QStringList &tables)
{
    QProcess tool;
    tool.start(referenceTool(), QStringList{QStringLiteral("verify"), dir} + tables);
    if (!tool.waitForFinished(60000))
        return {false, QStringLiteral("xbase-verify did not finish")};
    const QByteArray out = tool.readAllStandardOutput();
    const QJsonObject verdict = QJsonDocument::fromJson(out).object();
    const bool ok = tool.exitCode() == 0 && verdict.value(QStringLiteral("ok")).toBool();
    return {ok, ok ? QString() : QString::fromUtf8(out + tool.readAllStandardError())};
}

} // namespace referencetest
