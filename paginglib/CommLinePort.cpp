/*
 * Passes serial-line calls unchanged to the twcomm functions behind the LinePort interface, and
 * hands out one shared object for them. The object holds no state: the caller keeps the line id
 * that open returns and supplies it again for reading, writing and closing.
 */
#include "CommLinePort.h"

namespace tellwav
{

namespace
{

class TermiosLine final : public LinePort
{
public:
    int open(const char *portName, unsigned receiveQueue, unsigned transmitQueue) override
    {
        return twcomm::OpenComm(portName, receiveQueue, transmitQueue);
    }
    int buildDcb(const char *definition, twcomm::Dcb *dcb) override
    {
        return twcomm::BuildCommDCB(definition, dcb);
    }
    int setState(const twcomm::Dcb *dcb) override { return twcomm::SetCommState(dcb); }
    int read(int id, void *buffer, int size) override { return twcomm::ReadComm(id, buffer, size); }
    int write(int id, const void *buffer, int size) override
    {
        return twcomm::WriteComm(id, buffer, size);
    }
    int error(int id, twcomm::ComStat *stat) override { return twcomm::GetCommError(id, stat); }
    int flush(int id, int queue) override { return twcomm::FlushComm(id, queue); }
    long escape(int id, int function) override { return twcomm::EscapeCommFunction(id, function); }
    int close(int id) override { return twcomm::CloseComm(id); }
};

} // namespace

LinePort &CommLinePort()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static TermiosLine line;
    return line;
}

} // namespace tellwav
