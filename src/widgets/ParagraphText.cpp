#include "widgets/ParagraphText.h"

#include "theme/Tokens.h"
#include "widgets/TextClamp.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

ParagraphText::ParagraphText(QString text, const theme::TextStyle &style, QWidget *parent)
    : WrappedText(std::move(text), style.font(), theme::color(style.color), style.lineHeightPx(), parent)
{ }

void ParagraphText::setMaxLines(int maxLines)
{
    const QString shown = text();
    m_maxLines = std::max(0, maxLines);
    // Broken lines of the old limit are dropped with the text.
    setText(QString());
    setText(shown);
}

QStringList ParagraphText::lines(int width) const
{
    if (m_maxLines > 0)
        return text_clamp::lines(text(), textFont(), width, m_maxLines);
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
        ParagraphText *owner;   // touched on the UI thread only
        QString text;
        QFont font;
        int width;
        QStringList lines;
    };
    // Shared with the pool's tasks, which may start after the UI thread has taken every job and gone on.
    struct Batch
    {
        std::vector<Job> jobs;
        std::atomic<size_t> next{0};
        QSemaphore done;
    };
    auto batch = std::make_shared<Batch>();
    for (ParagraphText *text : texts) {
        // A text not laid out yet has no width of its own; its first layout tries widths of its own.
        if (!text->testAttribute(Qt::WA_Resized) || text->width() <= 0 || text->hasLinesAt(text->width())
            || text->m_maxLines > 0)
            continue;
        batch->jobs.push_back({text, text->text(), text->textFont(), text->width(), {}});
    }
    const size_t count = batch->jobs.size();
    if (count < 2)
        return;   // one text breaks as fast where the layout asks for it
    const auto work = [](Batch &b) {
        for (size_t i = b.next++; i < b.jobs.size(); i = b.next++) {
            Job &job = b.jobs[i];
            job.lines = breakLines(job.text, job.font, job.width);
            b.done.release();
        }
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const size_t helpers = std::min(size_t(std::max(0, pool->maxThreadCount())), count - 1);
    for (size_t i = 0; i < helpers; ++i)
        pool->start([batch, work] { work(*batch); });
    work(*batch);   // the UI thread takes its share rather than waiting for threads to wake
    batch->done.acquire(int(count));
    for (Job &job : batch->jobs)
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
