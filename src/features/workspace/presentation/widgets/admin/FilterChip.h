#pragma once

#include "widgets/AccessibleControl.h"

#include <QAbstractButton>

// A small rounded chip for one choice among a few (a filter of the directory, a share's scope or lifetime): filled
// dark with white text when it is the chosen one, white with a light border otherwise. A click, Space or Enter
// runs the tap action given by the owner (clicked()); the focus ring shows while it has the focus. A screen reader
// reads a radio button, checked while chosen.
class FilterChip : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    FilterChip(const QString &label, bool chosen, QWidget *parent = nullptr);

    void setChosen(bool chosen);
    [[nodiscard]] bool isChosen() const { return m_chosen; }
    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    void addAccessibleState(QAccessible::State &state) const override
    {
        state.checkable = true;
        state.checked = m_chosen;
    }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_chosen;
};
