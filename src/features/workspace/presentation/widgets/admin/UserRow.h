#pragma once

#include "core/JsonReaders.h"
#include "features/workspace/presentation/widgets/admin/MiniBadge.h"
#include "widgets/AccessibleControl.h"

#include <QAbstractButton>
#include <QList>

#include <array>
#include <optional>

// One line of the directory's list for one user record of `admin_list_users`: account, membership, joined,
// cloud and badges, in the columns of the list's heads. Painted, so nothing of the record is ever read as rich
// text. A click anywhere on it, Enter or Space runs the tap action (clicked()); the selected line is highlighted. A
// screen reader reads a list item named by the title, the e-mail, membership and joining day its description.
class UserRow : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    /// What the row shows, read from the record with the fallbacks for missing, null and mistyped keys.
    struct Values
    {
        QString title;                // the trimmed display name, else the e-mail
        std::optional<QString> email; // beneath the title when the name is the title
        QString provider;             // beneath that when not empty
        QString plan;                 // "체험" when absent
        QString status;               // "none" when absent
        bool active = false;          // the status is "active": green
        QString joined;
        QString storage;         // used " / " quota
        double fill = 0;         // of the bar, 0..1
        bool overNinety = false; // the bar is red
        QList<MiniBadge::Look> badges;
    };
    [[nodiscard]] static Values valuesOf(const json::Json &record);

    enum Column { Account, Membership, Joined, Cloud, Badges, ColumnCount };
    /// The five columns inside a line of width, in line coordinates; the heads use the same.
    [[nodiscard]] static std::array<QRect, ColumnCount> columns(int width, int height);
    [[nodiscard]] static int lineHeight();

    UserRow(const json::Json &record, bool selected, QWidget *parent = nullptr);

    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] const Values &values() const { return m_values; }

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    void addAccessibleState(QAccessible::State &state) const override;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Values m_values;
    bool m_selected;
};
