#pragma once

#include "features/workspace/presentation/state/TranscriptDialogs.h"

#include <QPointer>
#include <QWidget>

// The transcript's dialogs as overlay dialogs of the window the owner stands in: the edit dialog, the speaker
// picker, and the confirmations and messages as DialogCards. They close, answering nothing, when the owner goes
// or closeOpen() is called; without an overlay host (or once the owner is gone) every question answers nothing at
// once.
class TranscriptOverlayDialogs : public TranscriptDialogs
{
public:
    explicit TranscriptOverlayDialogs(QWidget *owner) : m_owner(owner) {}

    [[nodiscard]] QCoro::Task<std::optional<QString>> editText(TextRequest request) override;
    [[nodiscard]] QCoro::Task<std::optional<SpeakerChoice>> pickSpeaker(QList<SpeakerRow> rows, QString current) override;
    [[nodiscard]] QCoro::Task<std::optional<bool>> confirm(Confirmation question) override;
    [[nodiscard]] QCoro::Task<> tell(Message message) override;
    void closeOpen() override;

private:
    /// What the dialogs opened now belong to: a hidden child of the owner, replaced by closeOpen().
    [[nodiscard]] QWidget *holder();

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_holder;
};
