/*
 * Shows one user's record as a scrolling card. The JSON record is first turned into a
 * UserDetailContent, and the widgets are then built from that alone, by small helpers that each
 * return one finished block. The order is fixed: header, sections, devices, closing sections.
 * Nothing is refreshed afterwards, so another user or a changed record needs a new UserDetail.
 */
#include "features/workspace/presentation/widgets/admin/UserDetail.h"

#include "features/workspace/presentation/widgets/admin/AdminBox.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "features/workspace/presentation/widgets/admin/KeyValueList.h"
#include "features/workspace/presentation/widgets/admin/MiniBadge.h"
#include "features/workspace/presentation/widgets/admin/OrbetteCard.h"
#include "theme/AdminStyle.h"
#include "widgets/ContentScrollArea.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sa = theme::admin;
namespace d = admin_texts::detail;

namespace {

// A small grey title above a light box of label-value lines.
QWidget *sectionOf(const UserDetailContent::Section &section)
{
    // Made without a parent; the layout the caller adds it to gives it one, and with it an owner.
    // The other two helpers do the same.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sa::SectionTitleGap);
    column->addWidget(new ThemedLabel(section.title, theme::text::AdminSectionTitle, holder));
    // No border colour is given, so the box is set off by its fill alone.
    auto *box = new AdminBox(theme::Color::AdminHeadBg, std::nullopt, sa::BoxRadius, holder);
    auto *inside = new QVBoxLayout(box);
    inside->setContentsMargins(sa::BoxPaddingH, sa::BoxPaddingV, sa::BoxPaddingH, sa::BoxPaddingV);
    inside->addWidget(new KeyValueList(section.rows, sa::KvLabelWidth, theme::text::AdminKvLabel, box));
    column->addWidget(box);
    return holder;
}

// A device group's head: its label in its colour and a chip with the number of devices.
QWidget *groupHead(const QString &label, int count, theme::Color colour)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(sa::GroupHeadGap);
    auto *title = new ThemedLabel(label, theme::text::AdminGroupHead, holder);
    title->setColor(colour);
    row->addWidget(title);
    // The chip takes the title's colour, and two devices read as "2" followed by the unit.
    row->addWidget(
        new MiniBadge({QString::number(count) + u(d::kUnits), colour, theme::Color::AdminNeutralBadgeBg}, holder));
    row->addStretch(1);
    return holder;
}

// The title is always there; the email and the provider badge are added only when the record has
// them. Title and email can be selected for copying.
QWidget *headerOf(const UserDetailContent::Header &header)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sa::HeaderLineGap);
    auto *title = new ThemedLabel(header.title, theme::text::AdminDetailTitle, holder);
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title);
    if (header.email) {
        auto *email = new ThemedLabel(*header.email, theme::text::AdminDetailLine, holder);
        email->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(email);
    }
    if (!header.provider.isEmpty()) {
        // The layout's own spacing already gives HeaderLineGap, so adding the difference puts the
        // badge ProviderChipTop below the line above.
        column->addSpacing(sa::ProviderChipTop - sa::HeaderLineGap);
        column->addWidget(
            new MiniBadge({header.provider, theme::Color::AdminGrey, theme::Color::AdminNeutralBadgeBg}, holder));
    }
    return holder;
}

} // namespace

UserDetail::UserDetail(const json::Json &record, QWidget *parent)
    : Card(theme::style::AdminCard, parent), m_content(UserDetailContent::of(record)),
      m_scroll(new ContentScrollArea(ContentScrollArea::Bar::Thin, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1); // inside the card's hairline
    outer->addWidget(m_scroll);

    // Has no parent until setContent() hands it to the scroll area at the end, once it is filled.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(sa::DetailPadding, sa::DetailPadding, sa::DetailPadding, sa::DetailPadding);
    column->setSpacing(sa::DetailSectionGap);
    column->addWidget(headerOf(m_content.header));
    for (const UserDetailContent::Section &section : m_content.sections)
        column->addWidget(sectionOf(section));
    // Either one section stands for the missing devices or the groups are built, never both; the
    // optional is read only in the branch where it is set.
    if (m_content.noDevices) {
        column->addWidget(sectionOf(*m_content.noDevices));
    } else {
        auto *devices = new QWidget;
        // The devices get a column of their own, so the cards sit DeviceGap apart while the blocks
        // around them keep the wider rhythm of DetailSectionGap.
        auto *list = new QVBoxLayout(devices);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(sa::DeviceGap);
        // The current group's head appears even with no current device; its chip then shows 0 and
        // the box below says there is none.
        list->addWidget(groupHead(u(d::kCurrentGroup), int(m_content.current.size()), theme::Color::AdminGreen));
        for (const UserDetailContent::Device &device : m_content.current)
            list->addWidget(new OrbetteCard(device, devices));
        if (m_content.current.isEmpty()) {
            auto *none = new AdminBox(theme::Color::AdminHeadBg, std::nullopt, sa::BoxRadius, devices);
            auto *inside = new QVBoxLayout(none);
            inside->setContentsMargins(sa::BoxPaddingH, sa::BoxPaddingV, sa::BoxPaddingH, sa::BoxPaddingV);
            inside->addWidget(new ThemedLabel(u(d::kNoCurrent), theme::text::AdminRowLine, none));
            list->addWidget(none);
        }
        // The past group is left out altogether when empty, unlike the current one.
        if (!m_content.past.isEmpty()) {
            // Comes on top of the layout's spacing, so the past group starts two DeviceGaps below
            // the current one.
            list->addSpacing(sa::DeviceGap);
            list->addWidget(groupHead(u(d::kPastGroup), int(m_content.past.size()), theme::Color::AdminGrey));
            for (const UserDetailContent::Device &device : m_content.past)
                list->addWidget(new OrbetteCard(device, devices));
        }
        column->addWidget(devices);
    }
    for (const UserDetailContent::Section &section : m_content.closing)
        column->addWidget(sectionOf(section));
    // Takes the height left over when the record is shorter than the pane, so the blocks stay at
    // the top instead of spreading out.
    column->addStretch(1);
    m_scroll->setContent(page);
}
