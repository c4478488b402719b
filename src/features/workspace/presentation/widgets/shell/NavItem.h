#pragma once

#include "widgets/AccessibleControl.h"

#include <QAbstractButton>

#include <optional>

class QVariantAnimation;

// One row of the sidebar's navigation: the label, then a count or a trailing arrow at the right end. Selected
// rows turn white with dark text; the change of background fades. A click anywhere on the row emits clicked(). A
// screen reader reads a section's row as a page tab of the sidebar, selected while current, its count the
// description; a row that opens something (a trailing arrow) as a button.
class NavItem : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    explicit NavItem(const QString &label, QWidget *parent = nullptr);

    void setCount(const std::optional<QString> &count);
    void setSelected(bool selected);
    void setTrailingArrow(bool arrow);

    [[nodiscard]] QString label() const { return text(); }
    [[nodiscard]] const std::optional<QString> &count() const { return m_count; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] bool hasTrailingArrow() const { return m_arrow; }

    [[nodiscard]] QAccessible::Role accessibleRole() const override
    {
        return m_arrow ? QAccessible::Button : QAccessible::PageTab;
    }
    void addAccessibleState(QAccessible::State &state) const override;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_count;
    bool m_selected = false;
    bool m_arrow = false;
    double m_fill = 0;   // 0 transparent .. 1 white
    QVariantAnimation *m_fade;
};
