#pragma once
// Putting a quick message into the main window's message box, the same from the editor and from
// the picker.

class MessageEdit;
class QPlainTextEdit;

// Replaces the whole message box by the lines the memo shows for the current quick message
// (changes not yet saved included), with the box's stored-message allowance.
void UseQuickMessage(const QPlainTextEdit &memo, MessageEdit &message1);
