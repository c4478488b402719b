#include "widgets/ParagraphText.h"

#include "theme/Tokens.h"

#include <QPainter>
#include <QTextLayout>

ParagraphText::ParagraphText(QString text, const theme::TextStyle &style, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_style(style)
{
    setAccessibleName(m_text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ParagraphText::~ParagraphText() = default;

QStringList ParagraphText::lines(int width) const
{
    QStringList out;
    // Each paragraph on its own; an empty one keeps its line.
    for (const QString &paragraph : m_text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, m_style.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            any = true;
        }
        layout.endLayout();
        if (!any)
            out << QString();
    }
    return out;
}

void ParagraphText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

int ParagraphText::heightForWidth(int width) const
{
    return int(lines(width).size()) * m_style.lineHeightPx();
}

QSize ParagraphText::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : QFontMetrics(m_style.font()).horizontalAdvance(m_text);
    return {width, heightForWidth(width)};
}

QSize ParagraphText::minimumSizeHint() const
{
    return {0, m_style.lineHeightPx()};
}

void ParagraphText::paintEvent(QPaintEvent *)
{
    // each wrapped line in a band of the style's line height, the text centred in its band
    QPainter p(this);
    p.setFont(m_style.font());
    p.setPen(theme::color(m_style.color));
    const int band = m_style.lineHeightPx();
    int top = 0;
    for (const QString &line : lines(width())) {
        p.drawText(QRect(0, top, width(), band), m_alignment | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += band;
    }
}
