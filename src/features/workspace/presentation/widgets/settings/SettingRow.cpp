/*
 * Lays out a title and a short text beside an optional item, with a painted rule beneath. The text
 * is a TwoLines widget, whose lines() does the wrapping and cutting for sizing, painting and
 * shownLines() alike, so they agree for a given width. SettingRow's bottom margin holds the room
 * for the rule that its paintEvent() draws.
 */
#include "features/workspace/presentation/widgets/settings/SettingRow.h"

#include "theme/SettingsStyle.h"
#include "widgets/ThemedLabel.h"
#include "core/DisplayText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace ss = theme::settings;

// Grey text wrapped to at most two lines; what does not fit ends the second line with an ellipsis.
class SettingRow::TwoLines : public QWidget
{
public:
    explicit TwoLines(QWidget *parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    void setText(const QString &text)
    {
        m_text = DisplayText::forCard(text);  // laid out again at every paint
        // New text may need another number of lines, so the layout has to ask for the size again;
        // update() alone would only repaint.
        updateGeometry();
        update();
    }
    [[nodiscard]] const QString &text() const { return m_text; }

    // Breaks the text at the given width into at most two strings. If it would wrap to three
    // lines, the first comes back as wrapped, while the second starts where line two does and
    // holds all the rest, shortened to fit.
    [[nodiscard]] QStringList lines(int width) const
    {
        const QFont font = theme::text::SettingRowText.font();
        const QFontMetrics metrics(font);
        QTextLayout layout(m_text, font);
        layout.beginLayout();
        QStringList out;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The minimum width is 0, so a squeezed widget can pass 0 here; the wrapping still
            // gets 1 px.
            line.setLineWidth(std::max(1, width));
            if (out.size() == 1) {   // the last line shown takes the rest of the text, cut
                // simplified() turns line breaks in the rest into spaces, and elidedText() returns
                // it whole if it fits.
                out << metrics.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, std::max(1, width));
                break;
            }
            out << m_text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return out;
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const int line = theme::text::SettingRowText.lineHeightPx();
        // The preferred width is that of the whole text on one line; a layout may give less and
        // then takes the height from heightForWidth().
        return {QFontMetrics(theme::text::SettingRowText.font()).horizontalAdvance(m_text), line * int(lines(width()).size())};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, theme::text::SettingRowText.lineHeightPx()}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int w) const override
    {
        return theme::text::SettingRowText.lineHeightPx() * std::max(1, int(lines(w).size()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // up to two lines of SettingRowText
        QPainter p(this);
        p.setFont(theme::text::SettingRowText.font());
        p.setPen(theme::color(theme::text::SettingRowText.color));
        const int line = theme::text::SettingRowText.lineHeightPx();
        int y = 0;
        for (const QString &text : lines(width())) {
            p.drawText(QRect(0, y, width(), line), Qt::AlignLeft | Qt::AlignVCenter, text);
            y += line;
        }
    }

private:
    QString m_text;
};

SettingRow::SettingRow(const QString &title, const QString &text, QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_title(new ThemedLabel(title, theme::text::SettingRowTitle, this)), m_text(new TwoLines(this)),
      m_trailing(trailing)
{
    m_text->setText(text);
    auto *column = new QVBoxLayout(this);
    // Below the row: a gap, the rule, and RowAfter before what follows.
    column->setContentsMargins(0, 0, 0, ss::RowRuleGap + 1 + ss::RowAfter);
    auto *row = new QHBoxLayout;
    row->setSpacing(ss::RowGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(ss::RowLineGap);
    texts->addWidget(m_title);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    column->addLayout(row);
}

void SettingRow::setText(const QString &text)
{
    m_text->setText(text);
}

QString SettingRow::title() const
{
    return m_title->text();
}

QString SettingRow::text() const
{
    return m_text->text();
}

QStringList SettingRow::shownLines() const
{
    return m_text->lines(m_text->width());
}

void SettingRow::paintEvent(QPaintEvent *)
{
    // title / text ... trailing, then RowRuleGap, a 1 px Stroke rule, RowAfter
    QPainter p(this);
    // The offsets mirror the bottom margin set in the constructor: in a row 60 high with a
    // RowAfter of 12, the rule lies at y = 47 and 12 px stay free below it.
    p.fillRect(QRect(0, height() - ss::RowAfter - 1, width(), 1), theme::color(theme::Color::Stroke));
}
