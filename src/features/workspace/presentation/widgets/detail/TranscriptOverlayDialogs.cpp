/*
 * Shows the transcript's questions and messages on the window's overlay and hands back what was
 * answered. Each public method takes the current holder widget and passes it with the request to a
 * free coroutine, which finds the overlay host, builds the dialog and waits on it. The holder ties
 * the dialogs to the owner: closeOpen() deletes it, and the next question makes another.
 */
#include "features/workspace/presentation/widgets/detail/TranscriptOverlayDialogs.h"

#include "features/workspace/presentation/widgets/detail/SpeakerPickerDialog.h"
#include "features/workspace/presentation/widgets/detail/TranscriptEditDialog.h"
#include "theme/DetailStyle.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

namespace {

// Free functions: the dialogs object may go while a dialog is open; nothing of it is touched after the wait.
QCoro::Task<std::optional<QString>> askText(QPointer<QWidget> owner, TranscriptDialogs::TextRequest request)
{
    // The owner is null when holder() had no owner left to make a child of; the host is then not
    // looked up at all.
    OverlayHost *host = owner ? OverlayHost::of(owner) : nullptr;
    if (!host)
        co_return std::nullopt;
    auto *dialog = new TranscriptEditDialog(request.title, request.hint, request.text);
    co_return co_await host->ask<QString>(dialog, owner);
}

// The rows and the name are taken by value, so the coroutine has its own copies while it is
// suspended; references could outlive what the caller passed.
QCoro::Task<std::optional<TranscriptDialogs::SpeakerChoice>> askSpeaker(QPointer<QWidget> owner,
                                                                       QList<TranscriptDialogs::SpeakerRow> rows,
                                                                       QString current)
{
    OverlayHost *host = owner ? OverlayHost::of(owner) : nullptr;
    if (!host)
        co_return std::nullopt;
    auto *dialog = new SpeakerPickerDialog(rows, current);
    co_return co_await host->ask<TranscriptDialogs::SpeakerChoice>(dialog, owner);
}

// An empty answer is not the same as false: it means that nothing was chosen, and callers must
// keep the two apart.
QCoro::Task<std::optional<bool>> askConfirmation(QPointer<QWidget> owner, TranscriptDialogs::Confirmation question)
{
    OverlayHost *host = owner ? OverlayHost::of(owner) : nullptr;
    if (!host)
        co_return std::nullopt;
    auto *card = new DialogCard(question.title, question.text);
    card->addButton(question.no, DialogCard::ButtonKind::Text, false);
    card->addButton(question.yes, theme::aiTabs::ConfirmButton, true);
    co_return co_await host->ask<bool>(card, owner);
}

QCoro::Task<> showMessage(QPointer<QWidget> owner, TranscriptDialogs::Message message)
{
    OverlayHost *host = owner ? OverlayHost::of(owner) : nullptr;
    if (!host)
        co_return;
    auto *card = new DialogCard(message.title, message.text);
    card->addButton(message.button, DialogCard::ButtonKind::Filled, true);
    (void)co_await host->ask<bool>(card, owner);
}

} // namespace

QWidget *TranscriptOverlayDialogs::holder()
{
    // m_holder becomes null by itself when the holder is deleted, by closeOpen() or along with its
    // parent, so this test also covers making a new one.
    if (!m_holder && m_owner) {
        m_holder = new QWidget(m_owner);
        m_holder->hide();
    }
    return m_holder;
}

// Calling this with no holder does nothing, since deleting a null pointer is allowed.
void TranscriptOverlayDialogs::closeOpen()
{
    // Its dialogs close with it; the next one opens on a new holder.
    delete m_holder.data();
}

QCoro::Task<std::optional<bool>> TranscriptOverlayDialogs::confirm(Confirmation question)
{
    // holder() runs here, before the coroutine is made, so the coroutine needs no pointer to this
    // object.
    return askConfirmation(holder(), std::move(question));
}

QCoro::Task<> TranscriptOverlayDialogs::tell(Message message)
{
    return showMessage(holder(), std::move(message));
}

QCoro::Task<std::optional<QString>> TranscriptOverlayDialogs::editText(TextRequest request)
{
    return askText(holder(), std::move(request));
}

QCoro::Task<std::optional<TranscriptDialogs::SpeakerChoice>> TranscriptOverlayDialogs::pickSpeaker(QList<SpeakerRow> rows,
                                                                                                 QString current)
{
    return askSpeaker(holder(), std::move(rows), std::move(current));
}
