#pragma once

class WindowRegistry;

// Registers every window of the program under its class name; start-up calls it once.
void RegisterWindows(WindowRegistry &windows);
