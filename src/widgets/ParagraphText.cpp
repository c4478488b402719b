#include "widgets/ParagraphText.h"

#include "theme/Tokens.h"

#include <QFontMetrics>
#include <QTextLayout>

ParagraphText::ParagraphText(QString text, const theme::TextStyle &style, QWidget *parent)
    : WrappedText(std::move(text), style.font(), theme::color(style.color), style.lineHeightPx(), parent)
{ }

QStringList ParagraphText::lines(int width) const
{
    QStringList out;
    for (const QString &paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, textFont());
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

QSize ParagraphText::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : naturalWidth();
    return {width, heightForWidth(width)};
}

QSize ParagraphText::minimumSizeHint() const
{
    return {0, lineHeight()};
}
