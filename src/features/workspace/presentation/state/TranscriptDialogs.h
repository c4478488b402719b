#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The small dialogs the transcript operations ask their questions through. The pane serves them as overlay dialogs
// it owns (each closes, answering nothing, when the pane goes); tests answer them by hand. Every answer may come
// long after the question, when the pane shows something else: the operations check that themselves.
class TranscriptDialogs
{
public:
    /// The one-field text dialog: its title, the hint shown while the field is empty, and the text it starts with.
    struct TextRequest
    {
        QString title;
        QString hint;
        QString text;
    };

    /// One row of the speaker picker.
    struct SpeakerRow
    {
        QString speaker;  // the id the row answers
        QString display;  // the name shown
        QColor color;
    };

    /// What the picker answers: one of its speakers, or its row that makes a new one.
    struct SpeakerChoice
    {
        enum class Kind { Speaker, NewSpeaker };
        Kind kind = Kind::Speaker;
        QString speaker;  // for Kind::Speaker

        [[nodiscard]] static SpeakerChoice of(QString speaker) { return {Kind::Speaker, std::move(speaker)}; }
        [[nodiscard]] static SpeakerChoice newSpeaker() { return {Kind::NewSpeaker, {}}; }
        friend bool operator==(const SpeakerChoice &, const SpeakerChoice &) = default;
    };

    virtual ~TranscriptDialogs() = default;

    /// Closes every dialog still open, answering nothing: the recording they were about is no longer shown.
    virtual void closeOpen() {}

    /// The text as typed (not trimmed), or nothing when the dialog was closed without "저장".
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> editText(TextRequest request) = 0;
    /// "이 줄의 화자": the rows in order, current marked with a tick; nothing when closed without a choice.
    [[nodiscard]] virtual QCoro::Task<std::optional<SpeakerChoice>> pickSpeaker(QList<SpeakerRow> rows,
                                                                               QString current) = 0;

    // --- The pane's confirmations and messages (the summary regeneration's) -----------------------------------
    /// A question answered no or yes; the no button comes first, so Enter never says yes. The yes button is the
    /// blue filled one of the regeneration's question.
    struct Confirmation
    {
        QString title;
        QString text;
        QString no;
        QString yes;
    };
    /// A message with one button that closes it.
    struct Message
    {
        QString title;
        QString text;
        QString button;
    };
    /// The button pressed; nothing when the dialog was closed another way.
    [[nodiscard]] virtual QCoro::Task<std::optional<bool>> confirm(Confirmation question) = 0;
    /// Shows the message; completes when it closed.
    [[nodiscard]] virtual QCoro::Task<> tell(Message message) = 0;
    // --- end of the confirmations and messages ----------------------------------------------------------------
};
