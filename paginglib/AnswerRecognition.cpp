/*
 * Keeps the text received so far and searches it for the answers a wait can end on.
 * AppendReceivedByte edits the buffer one byte at a time, and RecogniseAnswer scans it through
 * FindSubstring without changing it, so the two share nothing but the caller's buffer.
 */
#include "AnswerRecognition.h"

#include "PagingSession.h"

#include <cstring>

namespace tellwav
{

int FindSubstring(const char *text, const char *pattern, int *position)
{
    if (!text || !pattern || pattern[0] == '\0')
        return 0;
    const char *hit = std::strstr(text, pattern);
    if (!hit)
        return 0;
    if (position)
        *position = static_cast<int>(hit - text);
    return static_cast<int>(std::strlen(pattern));
}

void AppendReceivedByte(char *inputText, std::int16_t &inputLength, unsigned char byte)
{
    if (byte == 8) {
        if (inputLength > 0)
            --inputLength;
        inputText[inputLength] = '\0';
        return;
    }
    // A stored NUL would end the string early and hide later bytes from strstr. The full text
    // stays readable until the next byte overwrites its start.
    inputText[inputLength] = byte == 0 ? ' ' : static_cast<char>(byte);
    ++inputLength;
    inputText[inputLength] = '\0';
    if (inputLength >= InputCapacity)
        inputLength = 0;
}

Recognition RecogniseAnswer(const char *inputText, const char *expectedText)
{
    auto occurs = [inputText](const char *pattern) {
        return FindSubstring(inputText, pattern, nullptr) != 0;
    };
    if (std::strcmp(expectedText, "ACK") == 0) {
        if (occurs(AckAnswer))
            return {true, WaitAck, false};
        if (occurs(NakAnswer))
            return {true, WaitNak, false};
        if (occurs(RsAnswer))
            return {true, WaitRs, false};
    }
    // An empty expected text never matches, since FindSubstring gives 0 for it.
    if (occurs(expectedText))
        return {true, WaitExpected, true};
    if (occurs("NO CARRIER"))
        return {true, WaitNoCarrier, true};
    if (std::strcmp(expectedText, "CONNECT") == 0 &&
        (occurs("NO DIALTONE") || occurs("BUSY") || occurs("NO ANSWER")))
        return {true, WaitTimedOut, true};
    return {};
}

} // namespace tellwav
