#pragma once
// The main window's message box: a word-wrapping multi-line edit that holds at most a set number
// of characters, counted as the operator's system counts them (a line break is two). The limit
// holds for everything put in by typing, pasting or from code; Enter does not break the line.

#include "app/send/MessageBoxText.h"

#include <QPlainTextEdit>
#include <QStringList>

class MessageEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int DefaultMaxLength = MessageBoxLimit;
    // How far the limit is raised while a stored message is put in.
    static constexpr int StoredMessageAllowance = 200;

    explicit MessageEdit(QWidget *parent = nullptr);

    // Takes effect for the next change; text already there is kept whole.
    void setMaxLength(int length) { maxLength_ = length; }
    int maxLength() const { return maxLength_; }

    // Characters of the text, a line break counting as two.
    int characterCount() const { return MessageBoxLength(toPlainText()); }

    // The text as the box shows it: one entry per line on screen, wrapped at the box's width.
    QStringList displayLines() const;

    // Adds `text` at the end; what does not fit the limit is dropped.
    void appendText(const QString &text);

    // Replaces the whole text by the lines of a stored message (a quick, logged or scheduled
    // one). The limit is raised by StoredMessageAllowance while they go in, so that a stored
    // message a little over the usual limit arrives whole, and is then set back without
    // shortening the text. The change is seen as typed text is.
    void putStoredLines(const QStringList &lines);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onContentsChange(int position, int charsRemoved, int charsAdded);

    int maxLength_ = DefaultMaxLength;
    bool trimming_ = false;
};
