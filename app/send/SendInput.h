#pragma once
// What one send reads, taken by the main window at the moment it builds the request.

#include <QString>
#include <QStringList>

// The configuration window's controls.
struct SendConfiguration {
    QString comport;
    QString modemInit;
    bool pulseDial = false;
    QString outsideLine;
    QString deliveryRetries;
    QString directMesgDelay;
    QString yourName;
    QString compName;
};

// The current record of the services view, as the view gives its fields.
struct ServiceFields {
    QString hostTel;
    QString hostSpeed;
    int hostChars = 0;
    QString hostPassw;
};

// Screen positions of the main window and of the message box inside it; the library's status
// window is put over the message box.
struct StatusWindowPlacement {
    int mainWindowTop = 0;
    int mainWindowLeft = 0;
    int messageBoxTop = 0;
    int messageBoxLeft = 0;
};

struct SendInput {
    SendConfiguration config;
    ServiceFields service;
    QString pagerId;          // PAGER_ID of the current user
    QStringList messageLines; // the message box's lines as it shows them
    bool debugMode = false;   // IsDebugMode()
    StatusWindowPlacement placement;
};
