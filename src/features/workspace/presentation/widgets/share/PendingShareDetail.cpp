/*
 * Lays out the pending request's page once, in the constructor; afterwards only the title and the
 * item lines change, both through setContent. ShareDetailPanel keeps one instance in its stack and
 * fills it before turning to it. The getters read the child widgets, so no second copy of the
 * texts has to be kept in step.
 */
#include "features/workspace/presentation/widgets/share/PendingShareDetail.h"

#include "features/workspace/presentation/widgets/settings/StatusPill.h"
#include "features/workspace/presentation/widgets/share/InfoBox.h"
#include "features/workspace/presentation/widgets/share/ShareTexts.h"
#include "features/workspace/suggestions/ClampedText.h"
#include "theme/ShareStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ss = theme::share;

PendingShareDetail::PendingShareDetail(QWidget *parent)
    : QWidget(parent),
      m_title(new ClampedText(QString(), theme::text::ShareDetailTitle.font(),
                              theme::color(theme::text::ShareDetailTitle.color), 2, this)),
      m_pill(new StatusPill(share_texts::waiting(), false, this)),
      m_item(new InfoBox(share_texts::itemBox(), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ss::BlockGap);
    auto *head = new QHBoxLayout;
    head->setSpacing(ss::TitleGap);
    head->addWidget(m_title, 1);
    head->addWidget(m_pill, 0, Qt::AlignTop);
    column->addLayout(head);
    column->addWidget(m_item);
    // Needs no member, since its one line is set here and stays; the parent widget deletes it.
    auto *address = new InfoBox(share_texts::addressBox(), this);
    address->setLines({share_texts::addressPending()});
    column->addWidget(address);
    // Takes the spare height, so the boxes stay at the top and the note at the bottom.
    column->addStretch(1);
    auto *foot = new ThemedLabel(share_texts::pendingFoot(), theme::text::ShareFootnote, this);
    foot->setWordWrap(true);
    column->addWidget(foot);
}

void PendingShareDetail::setContent(const QString &title, const QStringList &itemLines)
{
    m_title->setText(title);
    m_item->setLines(itemLines);
}

QString PendingShareDetail::title() const
{
    return m_title->text();
}

QStringList PendingShareDetail::itemLines() const
{
    return m_item->lines();
}
