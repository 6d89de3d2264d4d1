// profile_writer FILE SECTION PREFIX COUNT: writes PREFIX0..PREFIX<COUNT-1> into SECTION of FILE,
// one key per write, as a second program sharing the profile file would.

#include "platform/profile/PrivateProfile.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const int count = args[4].toInt();
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        const auto result = twprofile::writeProfileString(args[1], args[2], QString(args[3] + n),
                                                          QString(u"v" + n));
        if (!result) {
            QTextStream(stderr) << result.message << ": " << result.detail << '\n';
            return 1;
        }
    }
    return 0;
}
