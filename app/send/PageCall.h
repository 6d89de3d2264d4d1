#pragma once
// The seam between a send and the paging library: the program passes CallKestrelPage, tests
// pass their own function to count and answer calls without the library.

#include "PageRequest.h"

#include <cstdint>
#include <functional>

// One library session for the request; returns its result code and leaves the result text in
// the request's result buffer.
using PageCall = std::function<std::int16_t(PageRequest &)>;

// KESTRELPAGE of libtellwav.so with the request's buffers and window placement.
std::int16_t CallKestrelPage(PageRequest &request);
