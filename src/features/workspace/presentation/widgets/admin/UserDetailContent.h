#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/presentation/widgets/admin/MiniBadge.h"

#include <QList>
#include <QString>

#include <optional>

// What the detail pane shows of one user record, read with the fallbacks for missing, null and mistyped keys:
// every value as the text the administrator reads ("-" where nothing is known). The pane draws exactly this.
//
// Mistyped values: a text where a number stands counts as no number (0), a number where a text stands is read as
// its digits, a flag is set only by the JSON true, a list that is not a list is empty, and a device or service
// entry that is not a map is left out (and not counted).
class UserDetailContent
{
public:
    struct Row
    {
        QString label;
        QString value;
        bool operator==(const Row &) const = default;
    };
    struct Section
    {
        QString title;
        QList<Row> rows;
    };
    struct Service
    {
        QString type; // its label
        QString date;
        QString status; // empty: not shown
        bool completed = false;
        QString description; // empty: not shown
        QString staffLine;   // technician and cost; empty: not shown
        QString notes;       // empty or beginning with "demo-": not shown
    };
    struct Device
    {
        bool past = false;
        QString serial;
        QString product; // empty: not shown
        std::optional<MiniBadge::Look> badge;
        QList<Row> rows;
        QList<Service> services; // none: the row "AS 이력": "없음" ends rows
    };
    struct Header
    {
        QString title;
        std::optional<QString> email; // beneath the title when the name is the title
        QString provider;             // the chip; empty: none
    };

    [[nodiscard]] static UserDetailContent of(const json::Json &record);

    Header header;
    /// "계정", "멤버십 / 결제", "AI 사용량", "클라우드".
    QList<Section> sections;
    /// Without any device: the section "오르베트" with its one row; otherwise the groups below.
    std::optional<Section> noDevices;
    QList<Device> current;
    QList<Device> past;
    /// "마지막 로그인 단말", and "탈퇴 예약" only when a deletion is scheduled.
    QList<Section> closing;

    /// The value of the row labelled label in the section titled title (sections and closing), for a reader
    /// that knows the pane by its words.
    [[nodiscard]] std::optional<QString> value(const QString &title, const QString &label) const;
};
