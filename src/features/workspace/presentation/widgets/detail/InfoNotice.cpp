/*
 * Shows one wrapping sentence in a child label over a background and mark that the widget paints
 * itself. The constructor keeps the mark's column free through the layout's left margin, so the
 * margins and paintEvent must go on using the same padding and icon size, or the text would run
 * over the mark.
 */
#include "features/workspace/presentation/widgets/detail/InfoNotice.h"

#include "theme/DetailStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace st = theme::aiTabs;

InfoNotice::InfoNotice(const QString &text, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(st::NoticePadding + st::NoticeIcon + st::NoticeGap, st::NoticePadding, st::NoticePadding,
                            st::NoticePadding);
    m_text = new ThemedLabel(QString(), st::Notice, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    // Goes through the setter so that the accessible name is filled from the start too; it needs
    // m_text to exist already.
    setText(text);
}

void InfoNotice::setText(const QString &text)
{
    m_text->setText(text);
    m_text->setAccessibleName(text);
}

QString InfoNotice::text() const
{
    return m_text->text();
}

void InfoNotice::paintEvent(QPaintEvent *)
{
    // |pad| (i) |gap| text |pad| on RegenNoticeBg, NoticeRadius corners
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::color(theme::Color::RegenNoticeBg));
    p.drawRoundedRect(QRectF(rect()), st::NoticeRadius, st::NoticeRadius);
    // No font here has the emoji form of the information sign: it is drawn, a ring with an "i" in it.
    const QColor mark = theme::color(theme::Color::RegenNoticeText);
    const QRectF box(st::NoticePadding, st::NoticePadding + 1, st::NoticeIcon, st::NoticeIcon);
    p.setPen(QPen(mark, 1.5));
    p.setBrush(Qt::NoBrush);
    // Half of the 1.5 pen falls outside the path, so pulling the ellipse in by 0.75 keeps the
    // ring's outer edge within the box.
    p.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    const double cx = box.center().x();
    p.setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, box.top() + box.height() * 0.45), QPointF(cx, box.top() + box.height() * 0.72));
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QPointF(cx, box.top() + box.height() * 0.29), 1.1, 1.1);
}
