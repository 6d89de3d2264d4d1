#pragma once
// Modal message boxes go through this interface so that windows never call QMessageBox directly:
// the program installs QtBoxService, tests install ScriptedBoxService and answer each box in turn.

#include <QString>

namespace db
{

enum class BoxKind { Information, Confirmation, Warning, Error };

enum class BoxButton { Ok, Cancel, Yes, No };

// The button sets the program's boxes use.
enum class BoxButtons { Ok, OkCancel, YesCancel };

struct BoxRequest {
    BoxKind kind = BoxKind::Information;
    QString caption;
    QString text;
    BoxButtons buttons = BoxButtons::Ok;
};

class BoxService
{
public:
    virtual ~BoxService() = default;
    // Shows the box and returns the button that closed it. Closing a box without a button
    // answers Cancel where the box has one, else Ok.
    virtual BoxButton show(const BoxRequest &request) = 0;
};

// What closing the box without choosing a button gives.
BoxButton escapeAnswer(BoxButtons buttons);

} // namespace db
