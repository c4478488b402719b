/*
 * Stacks a header bar over a body and paints the card behind them. The layout leaves a 1 px gap
 * under the bar, and paintEvent() draws the rule exactly there, so the bar's fixed height and the
 * rule's y both depend on SectionHeader.
 */
#include "features/workspace/presentation/widgets/settings/SettingsSection.h"

#include "theme/SettingsStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace ss = theme::settings;

SettingsSection::SettingsSection(const QString &title, QWidget *trailing, QWidget *body, QWidget *parent)
    : QWidget(parent), m_title(new ThemedLabel(title, theme::text::SettingsSectionTitle, this)), m_trailing(trailing),
      m_body(body)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(ss::SectionPaddingH, 0, ss::SectionPaddingH, 0);
    header->setSpacing(ss::TrailingGap);
    // The title takes the spare width, which pushes the trailing item to the right end.
    header->addWidget(m_title, 1);
    if (trailing)
        header->addWidget(trailing);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(ss::SectionHeader);
    bar->setLayout(header);
    column->addWidget(bar);
    column->addSpacing(1);   // the rule, painted
    auto *content = new QVBoxLayout;
    content->setContentsMargins(ss::SectionPadding, ss::SectionPadding, ss::SectionPadding, ss::SectionPadding);
    // body is required and added unconditionally, whereas trailing may be missing.
    content->addWidget(body);
    column->addLayout(content);
}

QString SettingsSection::title() const
{
    return m_title->text();
}

void SettingsSection::paintEvent(QPaintEvent *)
{
    // SurfaceBg card in a 1 px Stroke line, SectionRadius corners; a Stroke rule under the SectionHeader bar
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme::color(theme::Color::Stroke), 1));
    p.setBrush(theme::color(theme::Color::SurfaceBg));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ss::SectionRadius, ss::SectionRadius);
    // Starts at x = 1 and ends 1 px short, so the rule does not run over the card's outline at
    // either side.
    p.fillRect(QRect(1, ss::SectionHeader, width() - 2, 1), theme::color(theme::Color::Stroke));
}
