/*
 * A titled box whose lines can be set again and again: setLines makes labels only when it has too
 * few and hides those it has too many of, and lines reads back the ones in use.
 */
#include "features/workspace/presentation/widgets/share/InfoBox.h"

#include "theme/ShareStyle.h"
#include "widgets/ParagraphText.h"
#include "widgets/ThemedLabel.h"

#include <QVBoxLayout>

namespace ss = theme::share;

InfoBox::InfoBox(const QString &title, QWidget *parent) : Card(theme::style::ShareBox, parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(ss::BoxPadding, ss::BoxPadding, ss::BoxPadding, ss::BoxPadding);
    m_column->setSpacing(ss::BoxLineGap);
    m_column->addWidget(new ThemedLabel(title, theme::text::ShareBoxTitle, this));
}

void InfoBox::setLines(const QStringList &lines)
{
    // Labels are never removed: after a call with four lines, one with two refills the first two
    // and hides the rest for later.
    while (m_lines.size() < lines.size()) {
        auto *line = new ParagraphText(QString(), theme::text::ShareBoxLine, this);
        m_column->addWidget(line);
        m_lines.append(line);
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        ParagraphText *line = m_lines.at(i);
        line->setVisible(i < lines.size());
        if (i < lines.size())
            line->setText(lines.at(i));
    }
}

QStringList InfoBox::lines() const
{
    QStringList out;
    // isHidden asks about the label itself; isVisible would also be false for a used line while
    // its page is off screen.
    for (const ParagraphText *line : m_lines)
        if (!line->isHidden())
            out << line->text();
    return out;
}
