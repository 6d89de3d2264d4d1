#pragma once
// What every window of the program is given: the services it would otherwise reach for as
// singletons. One context lives in the window registry; windows keep a reference to it, so the
// main and configuration windows, which exist only after start-up has made them, are seen by
// every window created later.

#include "app/send/Clock.h"

namespace db
{
class BoxService;
class TApolloEnv;
} // namespace db

namespace twhelp
{
class HelpViewer;
}

class ProgramDataSets;
class QWidget;
class TMainForm;
class TSystemForm;
class WindowRegistry;

struct WindowContext {
    db::TApolloEnv *env = nullptr;
    db::BoxService *boxes = nullptr;
    twhelp::HelpViewer *help = nullptr;
    // The data sets on the seven tables that the main window's views and the send routine use.
    ProgramDataSets *data = nullptr;
    // Opens the other windows by class name.
    WindowRegistry *windows = nullptr;
    Clock clock; // empty: the system clock
    // Each of these two windows puts itself here while it exists; null before start-up has made
    // it and in tests that do without it. The main window is the parent of every other window.
    TMainForm *mainForm = nullptr;
    QWidget *mainWindow = nullptr;
    TSystemForm *systemForm = nullptr;
};
