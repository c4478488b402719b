/*
 * Draws a rounded, bordered box and lays a word-wrapped label inside it. The label sits first in a
 * vertical layout that contentLayout hands out, so rows added there land below the text and inside
 * the same border. The frame kind is fixed at construction and picks only the border colour.
 */
#include "features/workspace/presentation/widgets/billing/BillingNoticeBox.h"

#include "theme/BillingStyle.h"
#include "widgets/ThemedLabel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace bs = theme::billing;

BillingNoticeBox::BillingNoticeBox(const QString &text, Frame frame, QWidget *parent)
    : QWidget(parent), m_frame(frame), m_layout(new QVBoxLayout(this)),
      m_text(new ThemedLabel(text, theme::text::BillingBody, this))
{
    m_layout->setContentsMargins(bs::BoxPadding, bs::BoxPadding, bs::BoxPadding, bs::BoxPadding);
    m_layout->setSpacing(theme::space::S);
    m_text->setWordWrap(true);
    m_layout->addWidget(m_text);
}

QString BillingNoticeBox::text() const
{
    return m_text->text();
}

void BillingNoticeBox::setText(const QString &text)
{
    m_text->setText(text);
}

void BillingNoticeBox::paintEvent(QPaintEvent *)
{
    // ╭ BoxRadius, BoxBorder in slate (plain) or teal (accent) ╮ BoxPadding around the text
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(m_frame == Frame::Accent ? theme::Color::BillingAccent : theme::Color::BillingCardStroke),
                  bs::BoxBorder));
    p.setBrush(theme::color(theme::Color::BillingCardBg));
    // A pen is centred on its path, so half of the stroke falls outside it. The inset of 0.5 keeps
    // a border of up to 1 pixel within the widget, where it would otherwise be cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, bs::BoxRadius, bs::BoxRadius);
}
