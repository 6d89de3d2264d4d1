#ifndef TELLWAVE_KESTREL_H
#define TELLWAVE_KESTREL_H
/*
 * libtellwav.so: one paging session per call.
 *
 * A call opens the serial port, shows the small status window "Tellwave Status", initialises the
 * modem, dials the paging terminal, logs on, hands over every message in acknowledged TAP blocks,
 * hangs up and returns a result code with a result text. The call is synchronous: while it runs,
 * the library serves the caller's Qt event loop in a nested loop, so every window and timer of the
 * caller stays alive. Only one session runs at a time in the whole process; a call made during a
 * session (from a timer or a button of the caller, for instance) gets KR_BUSY at once and the
 * running session goes on.
 *
 * Call from the GUI thread of a program that has a QApplication. Without one (or from another
 * thread) a request that passes the argument checks ends with KR_NO_WINDOW.
 *
 * Arguments. Every text is zero-terminated and owned by the caller for the call; a null pointer
 * counts as an empty text. Texts marked "cut in place" are shortened in the caller's own buffer by
 * a terminator written at the limit, so they must be writable.
 *
 *   portName        "COM1".."COM4" (see platform/comm). More than 5 characters: refused with
 *                   KR_OPEN_BADID before the port is touched.
 *   speed           bits per second as decimal digits, 7 data bits, even parity, 1 stop bit;
 *                   a leading upper-case "N" ("N9600") gives 8 data bits, no parity.
 *   initScript      modem initialisation, cut in place to 79 characters; empty = "AT~".
 *                   "~" sends CR and pauses about a second, "^" pauses, "!" drops DTR and RTS,
 *                   "`" raises them; every other character is sent as it stands.
 *   dialCommand     cut in place to 19 characters; empty = "ATDT".
 *   numberText      telephone number, optionally "^" and a log-on password of 1 to 10
 *                   characters. Ending with "^": log on without a password. No "^", or a longer
 *                   password: log on with the default password, the environment variable
 *                   TELLWAVE_DEFAULT_PASSWORD (first 10 characters), else "000000"; it is never
 *                   written to the log. The number keeps its first 50 characters. The number
 *                   "DIRECT" means a terminal wired straight to the port: no modem dialogue.
 *   pagerIds        pager ids separated by "^" (a final "^" adds no entry).
 *   blockLimit      decimal text: the most characters the terminal takes in one block. 0 or no
 *                   digits: KR_ZERO_BLOCK_LIMIT. Below 6 (the later blocks would have no room) or
 *                   negative: also KR_ZERO_BLOCK_LIMIT. Above 1003: 1003 is used.
 *   messages        messages separated by "^", one per pager id, or one message followed by
 *                   "^^", which goes to every pager id. An empty entry sends nothing to its id.
 *   logPath         library log, one line ended by CR LF appended per step; empty = no log.
 *                   A path longer than 80 characters is not used (no log is written).
 *   result          receives the result text on every return: at most 200 characters and a
 *                   terminator, so KESTREL_RESULT_SIZE (201) bytes suffice. Null: not written.
 *   reserved1..3    not used; each is cut in place to 80 characters.
 *   minimize        first character "Y" or "y": the status window is shown minimised.
 *   dialSuffix      dialled after the number, cut in place to 45 characters; empty = none.
 *                   With a suffix at most 59 characters of command, number and suffix are sent.
 *   extraSeconds    decimal text: seconds added to the 8-second CONNECT wait of a suffix dial;
 *                   0, negative or no digits = none; above 127 counts as 127.
 *   windowTop/Left  screen position of the status window (306 x 50).
 *
 * Result codes (the text written into `result` in quotes):
 *   0  "Successful."  every block was accepted and no pager id was rejected
 *   1  "Operator interrupted session."  the status window was closed, or the caller's event loop
 *      was told to quit, before the session set another result
 *   2  "Could not create window."  (also: no QApplication, or not called from its thread)
 *   3  "Could not create windows timer."
 *   4  "The number of pager id's does not match the number of messages."  (also: a broadcast
 *      with no pager id)
 *   5..13  "OpenComm Error - ..."  the port could not be opened (5 also: port name too long)
 *   10 also when the library could not copy the lists (out of memory)
 *   14 "OpenComm Error - Error on BuildCommDCB command."
 *   15 "OpenComm Error - Error on SetCommState command."
 *   17 "Your modem on <port> did not respond to the following init string: <init>"
 *   18 "Timeout waiting for CONNECTion."  (also NO DIALTONE, BUSY, NO ANSWER, NO CARRIER)
 *   19 "Lost Connection during call."
 *   20 "Timeout waiting for ID=."
 *   21 "Timeout waiting for goahead string."
 *   23 "Block was NAK'd five times."
 *   24 "<nn> Invalid Pager ID's - Bad List: <list>."  the list holds the 1-based numbers of
 *      the rejected messages, each "%02d "; entries that do not fit 200 characters are left out
 *   26 "You passed a zero length message."  (also: every message empty)
 *   27 "You passed a zero block limit."
 *   28 "Returning with init error - The Pager DLL is busy"
 * Codes 17 to 23 are worth a retry; the library itself never repeats a session.
 */

#include <stdint.h>

#if defined(__GNUC__)
#define TELLWAV_API __attribute__((visibility("default")))
#else
#define TELLWAV_API
#endif

#define KESTREL_RESULT_SIZE 201

enum KestrelResult {
    KR_SUCCESS = 0,
    KR_OPERATOR_INTERRUPTED = 1,
    KR_NO_WINDOW = 2,
    KR_NO_TIMER = 3,
    KR_COUNT_MISMATCH = 4,
    KR_OPEN_BADID = 5,
    KR_OPEN_BAUDRATE = 6,
    KR_OPEN_BYTESIZE = 7,
    KR_OPEN_DEFAULT = 8,
    KR_OPEN_HARDWARE = 9,
    KR_OPEN_MEMORY = 10,
    KR_OPEN_NOPEN = 11,
    KR_OPEN_ALREADY_OPEN = 12,
    KR_OPEN_UNKNOWN = 13,
    KR_BUILD_DCB = 14,
    KR_SET_COMM_STATE = 15,
    KR_MODEM_INIT = 17,
    KR_NO_CONNECT = 18,
    KR_LOST_CONNECTION = 19,
    KR_NO_ID_PROMPT = 20,
    KR_NO_GO_AHEAD = 21,
    KR_BLOCK_REFUSED = 23,
    KR_INVALID_PAGER_IDS = 24,
    KR_ZERO_LENGTH_MESSAGE = 26,
    KR_ZERO_BLOCK_LIMIT = 27,
    KR_BUSY = 28
};

/* Messages of the status window's procedure. */
#define KESTREL_WM_DESTROY 0x0002
#define KESTREL_WM_CLOSE 0x0010
#define KESTREL_WM_PAINT 0x000F
#define KESTREL_WM_TIMER 0x0113

#ifdef __cplusplus
extern "C" {
#endif

/* The full request: reads arguments 1-9 and 11-18 as described above, writes the result text
 * into `result`, returns the result code. */
TELLWAV_API int16_t KESTRELPAGE(char *portName, char *speed, char *initScript, char *dialCommand,
                                char *numberText, char *pagerIds, char *blockLimit, char *messages,
                                char *logPath, char *result, char *reserved1, char *reserved2,
                                char *reserved3, char *minimize, char *dialSuffix,
                                char *extraSeconds, int16_t windowTop, int16_t windowLeft);

/* The first ten arguments of KESTRELPAGE. Differences: a number of more than 50 characters keeps
 * its first 49; no dial suffix; the status window is shown normally at left 250, top 150. */
TELLWAV_API int16_t SEND_ALPHA_PAGE(char *portName, char *speed, char *initScript,
                                    char *dialCommand, char *numberText, char *pagerIds,
                                    char *blockLimit, char *messages, char *logPath, char *result);

/* One request text of up to 13 fields separated by "|": 0 port, 1 speed (first 9 characters),
 * 2 initialisation, 3 dial command, 4 number text, 5 pager ids, 6 block limit, 7 messages,
 * 8 log path, 9-11 reserved (ignored), 12 minimise flag; missing fields are empty and what
 * follows a 13th "|" is ignored. Field 4 is cut to 49 characters and split at its first "^".
 * The request text is only read. Window at left 250, top 150. Writes `result`, returns the code. */
TELLWAV_API int16_t KESTRELPAGECOMBINED(const char *request, char *result);

/* The status window's procedure. Acts only for the running session's window (the handle is the
 * window's QWidget pointer) and returns 0 for every message; other handles are ignored. */
TELLWAV_API int32_t KESTRELWNDPROC(void *window, uint16_t message, uint16_t wParam, int32_t lParam);

/* Library exit; returns 1. */
TELLWAV_API int16_t WEP(int16_t exitCode);

#ifdef __cplusplus
}
#endif

#endif
