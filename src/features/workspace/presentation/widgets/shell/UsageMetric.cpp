/*
 * Lays out a label and value, a bar and a detail line, and passes new values on to them. The texts
 * and the ratio are kept only in those children, so the getters read them back from there. The bar
 * is a private nested widget that clamps and paints the ratio.
 */
#include "features/workspace/presentation/widgets/shell/UsageMetric.h"

#include "features/workspace/presentation/widgets/shell/UsageDetailText.h"
#include "theme/SidebarStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace sb = theme::sidebar;

// The thin bar: a dark slate track, filled from the left over the ratio, fully rounded ends.
class UsageMetric::Bar : public QWidget
{
public:
    explicit Bar(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(sb::BarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void set(double ratio, theme::Color color)
    {
        // Clamped on the way in, so 1.2 is kept as 1 and the fill cannot run past the track.
        m_ratio = std::clamp(ratio, 0.0, 1.0);
        m_color = color;
        update();
    }
    [[nodiscard]] double ratio() const { return m_ratio; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // [UsageTrack ======= bar colour over ratio ...........]  BarHeight high, radius half the height
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double r = height() / 2.0;
        p.setBrush(theme::color(theme::Color::UsageTrack));
        p.drawRoundedRect(QRectF(rect()), r, r);
        // Stops at zero, because the minimum width below would otherwise draw a dot for an empty
        // allowance.
        if (m_ratio <= 0)
            return;
        p.setBrush(theme::color(m_color));
        // At least as wide as it is high, so both ends stay round: in a bar 6 high and 100 wide, a
        // ratio of 0.01 draws 6 pixels, not 1.
        p.drawRoundedRect(QRectF(0, 0, std::max(2 * r, width() * m_ratio), height()), r, r);
    }

private:
    double m_ratio = 0;
    theme::Color m_color = theme::Color::Teal;
};

UsageMetric::UsageMetric(QWidget *parent)
    : QWidget(parent),
      m_label(new ThemedLabel(QString(), theme::text::MetricLabel, this)),
      m_value(new ThemedLabel(QString(), theme::text::MetricLabel, this)),
      m_bar(new Bar(this)),
      m_detail(new UsageDetailText(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(theme::space::S);
    // The stretch gives the label all spare width and so keeps the value at the right end.
    row->addWidget(m_label, 1);
    row->addWidget(m_value);
    column->addLayout(row);
    // The column's own spacing is 0, so the gaps above and below the bar can differ.
    column->addSpacing(sb::BarTop);
    column->addWidget(m_bar);
    column->addSpacing(sb::DetailTop);
    column->addWidget(m_detail);
}

void UsageMetric::setValues(const QString &label, const QString &value, const QString &detail, double ratio,
                            theme::Color barColor)
{
    m_label->setText(label);
    m_value->setText(value);
    // An empty value is hidden, which frees its place and the row's gap for the label.
    m_value->setVisible(!value.isEmpty());
    m_detail->setText(detail);
    m_bar->set(ratio, barColor);
}

QString UsageMetric::label() const
{
    return m_label->text();
}

QString UsageMetric::value() const
{
    return m_value->text();
}

QString UsageMetric::detail() const
{
    return m_detail->text();
}

// The clamped ratio as drawn, which may differ from the one given to setValues().
double UsageMetric::ratio() const
{
    return m_bar->ratio();
}
