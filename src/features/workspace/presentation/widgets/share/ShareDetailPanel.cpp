/*
 * Stacks three pages, the hint, the pending request and the link, and turns to one of them per
 * show call. The pages are built once and refilled: showPending passes its texts to
 * PendingShareDetail, showLink writes into the widgets that makeLinkPage stored. The stack's
 * current page is the only record of what is shown, and both shown and firstButton ask it. A page
 * that is turned away keeps its last contents.
 */
#include "features/workspace/presentation/widgets/share/ShareDetailPanel.h"

#include "features/workspace/presentation/widgets/recordings/EmptyPanelText.h"
#include "features/workspace/presentation/widgets/settings/StatusPill.h"
#include "features/workspace/presentation/widgets/share/InfoBox.h"
#include "features/workspace/presentation/widgets/share/PendingShareDetail.h"
#include "features/workspace/presentation/widgets/share/ShareTexts.h"
#include "features/workspace/suggestions/ClampedText.h"
#include "theme/ShareStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/DesktopOutlineButton.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ss = theme::share;

ShareDetailPanel::ShareDetailPanel(QWidget *parent)
    : Panel(parent),
      m_stack(new QStackedWidget(this)),
      m_hint(new EmptyPanelText(share_texts::detailHint(), m_stack)),
      m_pending(new PendingShareDetail(m_stack))
{
    m_stack->addWidget(m_hint);
    m_stack->addWidget(m_pending);
    // Called in the body, once the null defaults of the members it sets have been applied; called
    // from the initializer of an earlier member, its pointers would be overwritten by them.
    m_stack->addWidget(makeLinkPage());
    body()->addWidget(m_stack, 1);
}

QWidget *ShareDetailPanel::makeLinkPage()
{
    m_linkPage = new QWidget(m_stack);
    auto *page = new QVBoxLayout(m_linkPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(ss::BlockGap);

    // The address may run long: the boxes scroll, the buttons stay at the foot.
    auto *scroll = new ContentScrollArea(ContentScrollArea::Bar::Thin, m_linkPage);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ss::BlockGap);
    auto *head = new QHBoxLayout;
    head->setSpacing(ss::TitleGap);
    m_title = new ClampedText(QString(), theme::text::ShareDetailTitle.font(),
                              theme::color(theme::text::ShareDetailTitle.color), 2, content);
    m_status = new StatusPill(QString(), false, content);
    head->addWidget(m_title, 1);
    head->addWidget(m_status, 0, Qt::AlignTop);
    column->addLayout(head);
    m_info = new InfoBox(share_texts::infoBox(), content);
    m_address = new InfoBox(share_texts::addressBox(), content);
    column->addWidget(m_info);
    column->addWidget(m_address);
    column->addStretch(1);
    scroll->setContent(content);
    page->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(ss::ButtonGap);
    // The four buttons start without an action; showLink hands them theirs.
    m_copy = new DesktopOutlineButton(share_texts::copy(), {}, nullptr, m_linkPage);
    m_stop = new DesktopOutlineButton(share_texts::stop(), {}, nullptr, m_linkPage);
    m_again = new DesktopOutlineButton(share_texts::shareAgain(), {}, nullptr, m_linkPage);
    m_remove = new DesktopOutlineButton(share_texts::remove(), {}, nullptr, m_linkPage);
    // Equal stretch shares the row evenly among the buttons not hidden: three for an active link,
    // two for another.
    for (DesktopOutlineButton *button : {m_copy, m_stop, m_again, m_remove})
        buttons->addWidget(button, 1);
    page->addLayout(buttons);
    return m_linkPage;
}

void ShareDetailPanel::showHint()
{
    m_stack->setCurrentWidget(m_hint);
}

void ShareDetailPanel::showPending(const QString &title, const QStringList &itemLines)
{
    m_pending->setContent(title, itemLines);
    m_stack->setCurrentWidget(m_pending);
}

// Fills the whole page for one link. It may be called again for the same link after its status
// changed, so it also has to carry the keyboard focus across the change of buttons.
void ShareDetailPanel::showLink(const LinkView &link)
{
    m_title->setText(link.title);
    m_status->setValues(link.status, link.active);
    m_info->setLines(link.infoLines);
    m_address->setLines({link.address});
    // A stop swaps "공유 중지" for "다시 공유" (and sharing again the other way round): the focus moves with it
    // rather than falling to whatever comes next.
    const bool swapFocus = link.active ? m_again->hasFocus() : (m_copy->hasFocus() || m_stop->hasFocus());
    // The focus had to be read before this point: hiding a focused button takes its focus away,
    // and hasFocus would then be false.
    m_copy->setVisible(link.active);
    m_stop->setVisible(link.active);
    m_again->setVisible(!link.active);
    // Replaced on each call along with the texts, so a button does not keep acting on the link
    // shown before.
    m_copy->setAction(link.copy);
    m_stop->setAction(link.stop);
    m_again->setAction(link.shareAgain);
    m_remove->setAction(link.remove);
    // Turned before the focus is set, so the button receiving it is on the page in view.
    m_stack->setCurrentWidget(m_linkPage);
    // With the focus on m_stop and a link that is no longer active, m_again takes it; with the
    // focus on m_again and a link active again, m_copy does. m_remove stays in both cases and
    // needs no move.
    if (swapFocus)
        (link.active ? m_copy : m_again)->setFocus(Qt::TabFocusReason);
}

ShareDetailPanel::Shown ShareDetailPanel::shown() const
{
    if (m_stack->currentWidget() == m_pending)
        return Shown::Pending;
    // Whatever is neither the pending page nor the link page counts as the hint.
    return m_stack->currentWidget() == m_linkPage ? Shown::Link : Shown::Hint;
}

QString ShareDetailPanel::linkTitle() const
{
    return m_title->text();
}

QString ShareDetailPanel::linkStatus() const
{
    return m_status->label();
}

QStringList ShareDetailPanel::infoLines() const
{
    return m_info->lines();
}

QString ShareDetailPanel::address() const
{
    // value(0) gives an empty string where the box has no line yet, while at(0) would be out of
    // range.
    return m_address->lines().value(0);
}

QList<DesktopOutlineButton *> ShareDetailPanel::buttons() const
{
    QList<DesktopOutlineButton *> out;
    for (DesktopOutlineButton *b : {m_copy, m_stop, m_again, m_remove})
        if (!b->isHidden())
            out << b;
    return out;
}

DesktopOutlineButton *ShareDetailPanel::firstButton() const
{
    const QList<DesktopOutlineButton *> shown = buttons();
    // The page is checked too, because the buttons' own hidden flags outlast a turn to another
    // page: after a link gives way to the hint, buttons still lists that link's buttons, but this
    // returns null. On the link page it is m_copy for an active link and m_again for another.
    return shown.isEmpty() || m_stack->currentWidget() != m_linkPage ? nullptr : shown.constFirst();
}
