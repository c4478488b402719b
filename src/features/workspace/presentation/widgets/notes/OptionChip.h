#pragma once

#include "widgets/TappableWidget.h"

// One choice of a row of options (a period, a mode): filled near-black with white text when it is the chosen
// one, white inside a light grey line with grey text otherwise. A tap emits tapped(), also on the chosen chip,
// which chooses it again. A screen reader reads it as a radio button of its row, checked while chosen.
class OptionChip : public TappableWidget
{
    Q_OBJECT
public:
    explicit OptionChip(const QString &label, QWidget *parent = nullptr);

    [[nodiscard]] const QString &label() const { return m_label; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    void addAccessibleState(QAccessible::State &state) const override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_label;
    bool m_selected = false;
};
