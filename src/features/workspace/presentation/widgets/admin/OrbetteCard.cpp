/*
 * Builds the card of one device from prepared display data, top to bottom: the serial line, the
 * product, the label-value lines and the service history. The constructor does all the work once
 * and calls serviceRow() for each service; nothing is updated later. Parts with no data are left
 * out rather than drawn empty, apart from the label-value list, which is always added.
 */
#include "features/workspace/presentation/widgets/admin/OrbetteCard.h"

#include "widgets/LineIcon.h"
#include "features/workspace/presentation/widgets/admin/AdminTexts.h"
#include "features/workspace/presentation/widgets/admin/KeyValueList.h"
#include "features/workspace/presentation/widgets/admin/MiniBadge.h"
#include "theme/AdminStyle.h"
#include "widgets/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sa = theme::admin;
namespace d = admin_texts::detail;

namespace {

// A wrapping label whose text can be selected with the mouse and copied, used for the serial
// number and for a service's description.
ThemedLabel *selectable(const QString &text, const theme::TextStyle &style, QWidget *parent)
{
    auto *label = new ThemedLabel(text, style, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Whether the device is past decides the fill and border here and the serial's colour below; the
// rest is drawn alike for both kinds.
OrbetteCard::OrbetteCard(const UserDetailContent::Device &device, QWidget *parent)
    : AdminBox(device.past ? theme::Color::AdminPastDeviceBg : theme::Color::AdminDeviceBg,
               device.past ? theme::Color::AdminPastDeviceBorder : theme::Color::AdminDeviceBorder, sa::DeviceRadius,
               parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sa::DevicePadding, sa::DevicePadding, sa::DevicePadding, sa::DevicePadding);
    column->setSpacing(sa::DeviceGap);

    auto *head = new QHBoxLayout;
    head->setSpacing(sa::SerialGap);
    head->addWidget(new LineIcon(Icons::Icon::QrCode, sa::QrIcon, theme::Color::AdminGrey, this));
    auto *serial = selectable(device.serial, theme::text::AdminKvValue, this);
    // Undoes the wrapping selectable() turned on, so that the serial number stays on one line
    // beside its icon and badge.
    serial->setWordWrap(false);
    // One pixel larger than the value style it starts from: a style of 13 pixels would give 14.
    serial->setFont(sa::serialFont(theme::text::AdminKvValue.pixelSize + 1));
    serial->setColor(device.past ? theme::Color::AdminPastSerial : theme::Color::Primary);
    // The member is a plain QLabel, so the colour is set through the ThemedLabel pointer before it
    // is stored.
    m_serial = serial;
    head->addWidget(m_serial);
    if (device.badge)
        head->addWidget(new MiniBadge(*device.badge, this));
    // Takes the spare width, which keeps the icon, serial and badge together at the left.
    head->addStretch(1);
    column->addLayout(head);
    if (!device.product.isEmpty()) {
        auto *product = new ThemedLabel(device.product, theme::text::AdminRowLine, this);
        // Indents the product by the icon's width and the gap after it, so that it starts under
        // the serial number.
        product->setContentsMargins(sa::QrIcon + sa::SerialGap, 0, 0, 0);
        column->addWidget(product);
    }
    column->addWidget(new KeyValueList(device.rows, sa::DeviceKvLabelWidth, theme::text::AdminDeviceKvLabel, this));
    // A device without services gets neither the heading nor a count of zero.
    if (!device.services.isEmpty()) {
        auto *servicesHead = new QHBoxLayout;
        servicesHead->setSpacing(sa::SerialGap);
        servicesHead->addWidget(new ThemedLabel(u(d::kServices), theme::text::AdminDeviceKvLabel, this));
        servicesHead->addWidget(new MiniBadge({QString::number(device.services.size()) + u(d::kCases),
                                               theme::Color::AdminAmber, theme::Color::AdminAmberBg},
                                              this));
        servicesHead->addStretch(1);
        column->addLayout(servicesHead);
        for (const UserDetailContent::Service &service : device.services)
            column->addWidget(serviceRow(service));
    }
}

// One service as a box of its own: type, date and status on the first line, then the description,
// staff line and notes, each only if it has text. The date label is added even when empty.
QWidget *OrbetteCard::serviceRow(const UserDetailContent::Service &service)
{
    auto *row = new AdminBox(theme::Color::SurfaceBg, theme::Color::AdminDeviceBorder, sa::BoxRadius, this);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(sa::BoxPaddingH, sa::BoxPaddingV, sa::BoxPaddingH, sa::BoxPaddingV);
    column->setSpacing(sa::ServiceLineGap);
    auto *line = new QHBoxLayout;
    line->setSpacing(sa::SerialGap);
    if (!service.type.isEmpty())
        line->addWidget(new MiniBadge({service.type, theme::Color::AdminGrey, theme::Color::AdminNeutralBadgeBg}, row));
    line->addWidget(new ThemedLabel(service.date, theme::text::AdminRowLine, row));
    // Pushes the status to the right edge, away from the type and date.
    line->addStretch(1);
    if (!service.status.isEmpty()) {
        auto *status = new ThemedLabel(service.status, theme::text::AdminRowLine, row);
        // Green marks a completed service; any other status stays grey.
        status->setColor(service.completed ? theme::Color::AdminGreen : theme::Color::AdminGrey);
        line->addWidget(status);
    }
    column->addLayout(line);
    if (!service.description.isEmpty())
        column->addWidget(selectable(service.description, theme::text::AdminKvValue, row));
    if (!service.staffLine.isEmpty())
        column->addWidget(new ThemedLabel(service.staffLine, theme::text::AdminRowLine, row));
    if (!service.notes.isEmpty()) {
        auto *notes = new ThemedLabel(service.notes, theme::text::AdminServiceNote, row);
        // Starts from the label's own font, so only the slant changes and the style's size and
        // weight stay.
        QFont italic = notes->font();
        italic.setItalic(true);
        notes->setFont(italic);
        notes->setWordWrap(true);
        column->addWidget(notes);
    }
    return row;
}
