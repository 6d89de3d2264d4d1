#pragma once

// True while a file (not a directory) named "debug" stands in the working directory; looked up
// at every call.
bool IsDebugMode();
