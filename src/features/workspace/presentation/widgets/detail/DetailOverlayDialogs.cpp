#include "features/workspace/presentation/widgets/detail/DetailOverlayDialogs.h"

#include "core/Utf8.h"
#include "features/workspace/presentation/widgets/detail/DetailTexts.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

namespace {

// A free function: the dialogs object may go while the message is open; nothing of it is touched after the wait.
QCoro::Task<> showMessage(QPointer<QWidget> owner, QString title, QString text)
{
    OverlayHost *host = owner ? OverlayHost::of(owner) : nullptr;
    if (!host)
        co_return;
    auto *card = new DialogCard(title, text);
    card->addButton(u(detail_texts::kOk), DialogCard::ButtonKind::Filled, true);
    (void)co_await host->ask<bool>(card, owner);
}

} // namespace

QCoro::Task<> DetailOverlayDialogs::tell(QString title, QString text)
{
    return showMessage(m_owner, std::move(title), std::move(text));
}
