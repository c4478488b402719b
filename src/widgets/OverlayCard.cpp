#include "widgets/OverlayCard.h"

#include "widgets/OverlayHost.h"

OverlayCard::OverlayCard(const theme::CardStyle &style, QWidget *parent) : Card(style, parent) {}

void OverlayCard::showEvent(QShowEvent *event)
{
    Card::showEvent(event);
    // Shown means placed in its window: the overlay that shows it can be found now, once.
    if (m_watched)
        return;
    if (OverlayHost *host = OverlayHost::of(this)) {
        m_watched = true;
        connect(host, &OverlayHost::closed, this, [this](QWidget *content) {
            if (content != this || m_closed)
                return;
            m_closed = true;
            dialogClosed();
        });
    }
}
