/*
 * Hands the request's buffers to the library as they are, so whatever it writes lands in the
 * request.
 */
#include "PageCall.h"

#include "paginglib/kestrel.h"

std::int16_t CallKestrelPage(PageRequest &request)
{
    auto arg = [&request](RequestArg which) { return request.data(which); };
    // The arguments go by position and the sixteen texts share one type, so the compiler would not
    // notice two of them swapped.
    return KESTRELPAGE(
        arg(RequestArg::PortName), arg(RequestArg::Speed), arg(RequestArg::InitScript),
        arg(RequestArg::DialCommand), arg(RequestArg::NumberText), arg(RequestArg::PagerIds),
        arg(RequestArg::BlockLimit), arg(RequestArg::Messages), arg(RequestArg::LogPath),
        arg(RequestArg::Result), arg(RequestArg::Reserved1), arg(RequestArg::Reserved2),
        arg(RequestArg::Reserved3), arg(RequestArg::Minimize), arg(RequestArg::DialSuffix),
        arg(RequestArg::ExtraSeconds), request.windowTop, request.windowLeft);
}
