/*
 * Shows an order as a two-column grid that is built once and then only refilled. The constructor
 * stores each label and value pair in m_lines, setValues() writes the texts and hides what does
 * not apply, and lines() and isNoteShown() read the result back from those same widgets. No
 * separate copy of the order is kept.
 */
#include "features/workspace/presentation/widgets/billing/PaymentSummary.h"

#include "features/workspace/presentation/widgets/billing/BillingFigures.h"
#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "theme/BillingStyle.h"
#include "widgets/ThemedLabel.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace bs = theme::billing;

namespace {
// Both the grid row and the index into m_lines, so the order must match the labels array in the
// constructor.
enum Line { Product, Period, Credit, Amount };
}

PaymentSummary::PaymentSummary(QWidget *parent)
    : QWidget(parent), m_note(new ThemedLabel(billing_texts::switchSummaryNote(), theme::text::BillingNote, this))
{
    auto *column = new QVBoxLayout(this);
    // The extra pixel keeps the content clear of the rules that paintEvent() draws on the first
    // and last pixel row.
    column->setContentsMargins(0, bs::SummaryLineGap + 1, 0, bs::SummaryLineGap + 1);
    column->setSpacing(bs::SummaryLineGap);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(theme::space::M);
    grid->setVerticalSpacing(bs::SummaryLineGap);
    grid->setColumnMinimumWidth(0, bs::SummaryLabelWidth);
    grid->setColumnStretch(1, 1);
    const QString labels[] = {billing_texts::product(), billing_texts::period(), billing_texts::credit(),
                              billing_texts::amount()};
    for (int i = 0; i < 4; ++i) {
        auto *label = new ThemedLabel(labels[i], theme::text::SummaryLabel, this);
        auto *value = new ThemedLabel(QString(), i == Amount ? theme::text::SummaryAmount : theme::text::SummaryValue,
                                      this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
        m_lines.append(qMakePair<QLabel *, QLabel *>(label, value));
    }
    column->addLayout(grid);
    m_note->setWordWrap(true);
    column->addWidget(m_note);
}

void PaymentSummary::setValues(const QString &product, qint64 amount, bool annual, bool upgrade,
                               std::optional<qint64> credit)
{
    m_lines[Product].second->setText(product);
    // A switch takes precedence over annual: with both flags set the period reads as a switch, not
    // as a year.
    m_lines[Period].second->setText(upgrade  ? billing_texts::periodSwitch()
                                    : annual ? billing_texts::periodYear()
                                             : billing_texts::periodMonth());
    // A credit passed without upgrade is ignored, and a switch without a credit hides this line
    // but still shows the note.
    const bool creditShown = upgrade && credit.has_value();
    m_lines[Credit].first->setVisible(creditShown);
    m_lines[Credit].second->setVisible(creditShown);
    // The minus is only text before the formatted number, so credit is expected as a positive
    // figure. It is not subtracted here; amount is shown as passed.
    m_lines[Credit].second->setText(creditShown ? QStringLiteral("-") + BillingFigures::formatWon(*credit) : QString());
    m_lines[Amount].second->setText(BillingFigures::formatWon(amount));
    m_note->setVisible(upgrade);
}

QList<QPair<QString, QString>> PaymentSummary::lines() const
{
    QList<QPair<QString, QString>> shown;
    for (const auto &[label, value] : m_lines) {
        // isHidden() asks for the label's own flag. isVisible() would be false for every line
        // until the window itself is shown.
        if (!label->isHidden())
            shown.append({label->text(), value->text()});
    }
    return shown;
}

bool PaymentSummary::isNoteShown() const
{
    return !m_note->isHidden();
}

void PaymentSummary::paintEvent(QPaintEvent *)
{
    // ───────── one-pixel rule in slate, top and bottom; the lines between
    QPainter p(this);
    p.setPen(theme::color(theme::Color::BillingCardStroke));
    p.drawLine(0, 0, width(), 0);
    p.drawLine(0, height() - 1, width(), height() - 1);
}
