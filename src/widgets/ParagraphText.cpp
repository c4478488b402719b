#include "widgets/ParagraphText.h"

#include "theme/Tokens.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentMap>

ParagraphText::ParagraphText(QString text, const theme::TextStyle &style, QWidget *parent)
    : WrappedText(std::move(text), style.font(), theme::color(style.color), style.lineHeightPx(), parent)
{ }

QStringList ParagraphText::lines(int width) const
{
    return breakLines(text(), textFont(), width);
}

QStringList ParagraphText::breakLines(const QString &text, const QFont &font, int width)
{
    QStringList out;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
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

void ParagraphText::breakAhead(const QList<ParagraphText *> &texts)
{
    struct Job
    {
        ParagraphText *owner;
        QString text;
        QFont font;
        int width;
        QStringList lines;
    };
    QList<Job> jobs;
    for (ParagraphText *text : texts) {
        // A text not laid out yet has no width of its own; its first layout tries widths of its own.
        if (!text->testAttribute(Qt::WA_Resized) || text->width() <= 0 || text->hasLinesAt(text->width()))
            continue;
        jobs.append({text, text->text(), text->textFont(), text->width(), {}});
    }
    if (jobs.size() < 2)
        return;   // one text breaks as fast where the layout asks for it
    QtConcurrent::blockingMap(jobs, [](Job &job) { job.lines = breakLines(job.text, job.font, job.width); });
    for (Job &job : jobs)
        job.owner->keepLines(job.width, std::move(job.lines));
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
