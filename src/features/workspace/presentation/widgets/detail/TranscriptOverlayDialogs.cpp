#include "features/workspace/presentation/widgets/detail/TranscriptOverlayDialogs.h"

#include "features/workspace/presentation/widgets/detail/SpeakerPickerDialog.h"
#include "features/workspace/presentation/widgets/detail/TranscriptEditDialog.h"
#include "widgets/OverlayHost.h"

namespace {

// Free functions: the dialogs object may go while a dialog is open; nothing of it is touched after the wait.
QCoro::Task<std::optional<QString>> askText(QPointer<QWidget> owner, TranscriptDialogs::TextRequest request)
{
    OverlayHost *host = owner ? OverlayHost::of(owner) : nullptr;
    if (!host)
        co_return std::nullopt;
    auto *dialog = new TranscriptEditDialog(request.title, request.hint, request.text);
    co_return co_await host->ask<QString>(dialog, owner);
}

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

} // namespace

QCoro::Task<std::optional<QString>> TranscriptOverlayDialogs::editText(TextRequest request)
{
    return askText(m_owner, std::move(request));
}

QCoro::Task<std::optional<TranscriptDialogs::SpeakerChoice>> TranscriptOverlayDialogs::pickSpeaker(QList<SpeakerRow> rows,
                                                                                                 QString current)
{
    return askSpeaker(m_owner, std::move(rows), std::move(current));
}
