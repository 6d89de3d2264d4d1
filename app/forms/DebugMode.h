#pragma once

// True while a file named "debug" stands in the working directory; looked up at every call.
bool IsDebugMode();
