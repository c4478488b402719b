#include "widgets/WrappedText.h"

#include <QPainter>

WrappedText::WrappedText(QString text, const QFont &font, const QColor &color, int lineHeight, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_font(font), m_color(color), m_lineHeight(lineHeight)
{
    setAccessibleName(m_text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void WrappedText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void WrappedText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

int WrappedText::heightForWidth(int width) const
{
    return int(lines(width).size()) * m_lineHeight;
}

void WrappedText::paintEvent(QPaintEvent *)
{
    // each line in a band of m_lineHeight, the text centred in its band
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    int top = 0;
    for (const QString &line : lines(width())) {
        p.drawText(QRect(0, top, width(), m_lineHeight), m_alignment | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += m_lineHeight;
    }
}
