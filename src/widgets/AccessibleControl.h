#pragma once

#include <QAccessible>
#include <QString>

#include <optional>

// What a painted control tells a screen reader beside its accessible name (its visible label) and description:
// the role it plays, the states it is in, its value, and what a screen reader's press does. A widget inheriting it
// (after QWidget or one of its subclasses) is read through the kit's interface (Accessibility.h), which adds the
// states every widget has (focus, enabled, shown) and, for a button, its own (checkable, checked, held down).
// Tell accessibility::stateChanged or valueChanged when what these give changes.
class AccessibleControl
{
public:
    /// A value that moves between two ends, as a slider's does.
    struct Range
    {
        double value = 0;
        double minimum = 0;
        double maximum = 0;
        double step = 0;
    };

    virtual ~AccessibleControl() = default;

    /// The role the control plays: a list item, a page tab, a slider, a toggle (a check box), a link...
    [[nodiscard]] virtual QAccessible::Role accessibleRole() const = 0;
    /// Adds the states of its own (selected, checked, ...) to the widget's.
    virtual void addAccessibleState(QAccessible::State &state) const { (void)state; }
    /// The value read out with the name ("00:45 / 03:31"); empty when it has none.
    [[nodiscard]] virtual QString accessibleValue() const { return {}; }
    /// The value as a number between two ends, for a control a screen reader can set; none for the others.
    [[nodiscard]] virtual std::optional<Range> accessibleRange() const { return std::nullopt; }
    /// A screen reader sets the value: the control does what the mouse does to reach it.
    virtual void setAccessibleValue(double value) { (void)value; }
    /// A screen reader steps the value up (+1) or down (-1): the control does what its arrow keys do.
    virtual void accessibleStep(int direction) { (void)direction; }
    /// Whether a screen reader's press (or toggle) means something here; accessiblePress then does it.
    [[nodiscard]] virtual bool isAccessiblyPressable() const { return false; }
    /// A screen reader's press or toggle: the very code a click runs.
    virtual void accessiblePress() { }
};
