/*
 * Shows the agreements as rows of tick and text, with an "agree to all" row and a divider above
 * them. The box decides nothing about the ticks: a click goes out through the setAll or change
 * callback, and the owner answers with setValues(), which sets the rows and works out the top tick
 * from them. AgreementRow joins a tick and its labels into one clickable, focus-marked area, and
 * the query methods read the state back from these rows.
 */
#include "features/workspace/presentation/widgets/billing/AgreementBox.h"

#include "features/workspace/presentation/widgets/billing/BillingTexts.h"
#include "features/workspace/presentation/widgets/billing/BillingTick.h"
#include "theme/BillingStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/FocusRing.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

namespace bs = theme::billing;

// One agreement: the tick, the title and, below it, the body in small grey type. A press anywhere on the row asks
// for the opposite of its tick; the tick itself reports the value it took.
class AgreementRow : public QWidget
{
public:
    // change must be callable: it is invoked without a test, and calling an empty std::function
    // throws.
    AgreementRow(const QString &title, const QString &body, bool header, std::function<void(bool)> change,
                 QWidget *parent)
        : QWidget(parent), m_tick(new BillingTick(true, this)), m_change(std::move(change))
    {
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        // Room at the sides for the focus ring the row draws around itself.
        row->setContentsMargins(bs::RowPaddingH, bs::RowPaddingV, bs::RowPaddingH, bs::RowPaddingV);
        row->setSpacing(bs::TickGap);
        row->addWidget(m_tick, 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto *titleLabel =
            new ThemedLabel(title, header ? theme::text::AgreementHeader : theme::text::AgreementTitle, this);
        titleLabel->setWordWrap(true);
        lines->addWidget(titleLabel);
        // Without a body no label is made, so the "agree to all" row has no blank line or extra
        // spacing.
        if (!body.isEmpty()) {
            auto *bodyLabel = new ThemedLabel(body, theme::text::AgreementBody, this);
            bodyLabel->setWordWrap(true);
            lines->addWidget(bodyLabel);
        }
        row->addLayout(lines, 1);
        setAccessibleName(title);
        // clicked() comes from the user's action and not from setChecked(), so setTicked() does
        // not call back into m_change. With toggled(), setValues() would report its own changes to
        // the owner.
        connect(m_tick, &QAbstractButton::clicked, this, [this](bool checked) { m_change(checked); });
        // The tick takes the focus (Tab, Space ticks it); the row shows where it is, the tick being small.
        m_tick->setRingDrawnByRow(true);
        // Focus events go to the tick, not to the row, yet the row paints the ring and has to
        // learn when to repaint.
        m_tick->installEventFilter(this);
        ContentScrollArea::showWithFocus(m_tick, this);
    }

    void setTicked(bool ticked) { m_tick->setChecked(ticked); }
    bool isTicked() const { return m_tick->isChecked(); }
    QAbstractButton *tick() const { return m_tick; }

protected:
    // Does not flip the tick itself but asks for the opposite value; the tick follows when
    // setTicked() is called. Letting go outside the row cancels the press.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_change(!m_tick->isChecked());
    }
    // Only watches: the event is passed on through the base class, so the tick still handles its
    // focus change.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_tick && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        // the focus ring round the whole row while its tick has the keyboard's focus; nothing else
        if (!focus_ring::shows(m_tick))
            return;
        QPainter p(this);
        focus_ring::paint(p, rect(), bs::RowRadius);
    }

private:
    BillingTick *m_tick;
    std::function<void(bool)> m_change;
};

// An unchecked cast, valid only for the widgets the constructor stores in m_all and m_rows, each
// created as an AgreementRow. qobject_cast is no alternative, as the class has no Q_OBJECT.
AgreementRow *agreement(QWidget *row)
{
    return static_cast<AgreementRow *>(row);
}

// The one-pixel divider under "전체 동의".
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // one-pixel line in slate
        QPainter p(this);
        p.fillRect(rect(), theme::color(theme::Color::BillingCardStroke));
    }
};

} // namespace

AgreementBox::AgreementBox(std::function<void(bool)> setAll, std::function<void(int, bool)> change, QWidget *parent)
    : QWidget(parent), m_setAll(std::move(setAll)), m_change(std::move(change))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(bs::RowGap / 2);
    m_all = new AgreementRow(billing_texts::agreeAll(), QString(), true, [this](bool value) { m_setAll(value); }, this);
    column->addWidget(m_all);
    column->addWidget(new Divider(this));
    for (int i = 0; i < kRows; ++i) {
        // i is captured by value, so each row reports its own index long after the loop has ended.
        m_rows[std::size_t(i)] = new AgreementRow(billing_texts::agreementTitle(i), billing_texts::agreementBody(i),
                                                  false, [this, i](bool value) { m_change(i, value); }, this);
        column->addWidget(m_rows[std::size_t(i)]);
    }
}

// Only the last row can be hidden. It still receives its tick but then does not count for the top
// one: with all ticked but the last, "agree to all" is ticked while that row is hidden and
// unticked once it shows.
void AgreementBox::setValues(const Ticks &ticks, bool sixthShown)
{
    bool all = true;
    for (int i = 0; i < kRows; ++i) {
        const bool shown = i < kRows - 1 || sixthShown;
        m_rows[std::size_t(i)]->setVisible(shown);
        agreement(m_rows[std::size_t(i)])->setTicked(ticks[std::size_t(i)]);
        all = all && (!shown || ticks[std::size_t(i)]);
    }
    agreement(m_all)->setTicked(all);
}

bool AgreementBox::isAllTicked() const
{
    return agreement(m_all)->isTicked();
}

bool AgreementBox::isRowShown(int row) const
{
    // isHidden() tells whether the row itself was hidden; isVisible() would also be false while
    // the window around it is not yet shown. row must lie in 0 to kRows - 1.
    return !m_rows[std::size_t(row)]->isHidden();
}

bool AgreementBox::isRowTicked(int row) const
{
    return agreement(m_rows[std::size_t(row)])->isTicked();
}

// Counts the agreements alone, without the "agree to all" row; each shown row adds 1.
int AgreementBox::shownRows() const
{
    int n = 0;
    for (int i = 0; i < kRows; ++i)
        n += isRowShown(i);
    return n;
}

// A negative index stands for the "agree to all" row, 0 to kRows - 1 for the agreements.
QAbstractButton *AgreementBox::tick(int index) const
{
    return agreement(index < 0 ? m_all : m_rows[std::size_t(index)])->tick();
}
