#pragma once

// What a screen reader is told of a control, read in-process through Qt's own accessible interfaces: its role,
// name, description, value, states and place in its list, as one line a table can hold. With walk(), the stops
// Tab visits are read one after another, as a screen reader speaks them.

#include "KeyboardWalk.h"
#include "widgets/Accessibility.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace accessible_walk {

inline QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button: return QStringLiteral("button");
    case QAccessible::CheckBox: return QStringLiteral("check box");
    case QAccessible::RadioButton: return QStringLiteral("radio button");
    case QAccessible::ListItem: return QStringLiteral("list item");
    case QAccessible::List: return QStringLiteral("list");
    case QAccessible::PageTab: return QStringLiteral("page tab");
    case QAccessible::PageTabList: return QStringLiteral("page tab list");
    case QAccessible::Slider: return QStringLiteral("slider");
    case QAccessible::Link: return QStringLiteral("link");
    case QAccessible::EditableText: return QStringLiteral("text");
    case QAccessible::StaticText: return QStringLiteral("label");
    case QAccessible::Dialog: return QStringLiteral("dialog");
    case QAccessible::Cell: return QStringLiteral("cell");
    case QAccessible::Graphic: return QStringLiteral("graphic");
    case QAccessible::Client: return QStringLiteral("filler");
    case QAccessible::Grouping: return QStringLiteral("grouping");
    case QAccessible::Pane: return QStringLiteral("pane");
    case QAccessible::LayeredPane: return QStringLiteral("layered pane");
    case QAccessible::ScrollBar: return QStringLiteral("scroll bar");
    default: return QStringLiteral("role 0x%1").arg(int(role), 0, 16);
    }
}

/// The roles Qt gives a widget that says nothing of itself: a control read with one of them is a fault.
inline bool isGeneric(QAccessible::Role role)
{
    return role == QAccessible::Client || role == QAccessible::Grouping || role == QAccessible::Pane ||
        role == QAccessible::LayeredPane || role == QAccessible::NoRole;
}

inline QAccessibleInterface *interfaceOf(QWidget *widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

/// "3 of 12" for an item of a list or a tab of a tab row; empty elsewhere.
inline QString placeOf(QAccessibleInterface *iface)
{
    QAccessibleInterface *parent = iface ? iface->parent() : nullptr;
    if (!parent)
        return {};
    const QAccessible::Role role = parent->role();
    if (role != QAccessible::List && role != QAccessible::PageTabList)
        return {};
    return QStringLiteral("%1 of %2").arg(parent->indexOfChild(iface) + 1).arg(parent->childCount());
}

/// One line for what a screen reader is told: role 'name' (description) = value [states] place.
inline QString describe(QAccessibleInterface *iface)
{
    if (!iface)
        return QStringLiteral("nothing");
    QString line = roleName(iface->role()) + QStringLiteral(" '") + iface->text(QAccessible::Name) +
        QLatin1Char('\'');
    if (const QString description = iface->text(QAccessible::Description); !description.isEmpty())
        line += QStringLiteral(" (") + description + QLatin1Char(')');
    if (const QString value = iface->text(QAccessible::Value); !value.isEmpty() &&
        iface->role() != QAccessible::EditableText)
        line += QStringLiteral(" = ") + value;
    const QAccessible::State state = iface->state();
    QStringList states;
    if (state.checkable)
        states << (state.checked ? QStringLiteral("checked") : QStringLiteral("not checked"));
    if (state.selectable || iface->role() == QAccessible::PageTab)
        states << (state.selected ? QStringLiteral("selected") : QStringLiteral("not selected"));
    if (state.disabled)
        states << QStringLiteral("disabled");
    if (!states.isEmpty())
        line += QStringLiteral(" [") + states.join(QStringLiteral(", ")) + QLatin1Char(']');
    if (const QString place = placeOf(iface); !place.isEmpty())
        line += QLatin1Char(' ') + place;
    return line;
}

inline QString describe(QWidget *widget)
{
    return describe(interfaceOf(widget));
}

/// The nearest dialog round the widget, as a screen reader finds it walking out from the focus; null outside.
inline QAccessibleInterface *dialogAround(QWidget *widget)
{
    for (QAccessibleInterface *iface = interfaceOf(widget); iface; iface = iface->parent())
        if (iface->role() == QAccessible::Dialog)
            return iface;
    return nullptr;
}

/// The faults of a stop a screen reader could not present: no name, or the generic role of a painted widget.
inline QString faultOf(QWidget *widget)
{
    QAccessibleInterface *iface = interfaceOf(widget);
    if (!iface)
        return QStringLiteral("no interface");
    if (iface->text(QAccessible::Name).trimmed().isEmpty())
        return QStringLiteral("no name: ") + describe(iface);
    if (isGeneric(iface->role()))
        return QStringLiteral("generic role: ") + describe(iface);
    return {};
}

/// The faults of a Tab stop: those of faultOf, and no ring showing round it (a stop the user cannot see); a text
/// field shows its focus its own way.
inline QString stopFaultOf(QWidget *widget)
{
    if (!widget)
        return QStringLiteral("no focus");
    if (const QString fault = faultOf(widget); !fault.isEmpty())
        return fault;
    // A text field shows the focus by its caret and its box's dark border rather than a ring.
    const bool field = interfaceOf(widget)->role() == QAccessible::EditableText;
    if (!field && keyboard_walk::ringPixels(widget) <= widget->width())
        return QStringLiteral("no ring: ") + describe(widget);
    return {};
}

/// What each of count Tab presses (Shift+Tab when backwards) lands on, read as above; the faults of each stop
/// (stopFaultOf) are added to faults.
inline QStringList walk(int count, bool backwards = false, QStringList *faults = nullptr)
{
    QStringList stops;
    for (int i = 0; i < count; ++i) {
        keyboard_walk::press(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                             backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        stops << describe(keyboard_walk::focused());
        if (faults) {
            if (const QString fault = stopFaultOf(keyboard_walk::focused()); !fault.isEmpty())
                *faults << fault;
        }
    }
    return stops;
}

/// What the focus is read as after each of keys (Qt::Key_Backtab is Shift+Tab), pressed one after another.
inline QStringList pressAll(const QList<int> &keys)
{
    QStringList read;
    for (const int key : keys) {
        keyboard_walk::press(Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        read << describe(keyboard_walk::focused());
    }
    return read;
}

/// The events the kit announces while it lives, as "kind: what it is about".
class Announcements
{
public:
    Announcements()
    {
        accessibility::setListener([this](QAccessibleEvent *event) {
            m_events << QStringLiteral("%1: %2").arg(kindOf(event->type()), describe(event->accessibleInterface()));
        });
    }
    ~Announcements() { accessibility::setListener({}); }
    Announcements(const Announcements &) = delete;
    Announcements &operator=(const Announcements &) = delete;

    [[nodiscard]] QStringList take() { return std::exchange(m_events, {}); }
    /// Those of one kind ("value", "state", "dialog"), read as above.
    [[nodiscard]] QStringList of(const QString &kind) const
    {
        QStringList matching;
        for (const QString &event : m_events)
            if (event.startsWith(kind + QLatin1Char(':')))
                matching << event;
        return matching;
    }
    void clear() { m_events.clear(); }

private:
    static QString kindOf(QAccessible::Event type)
    {
        switch (type) {
        case QAccessible::ValueChanged: return QStringLiteral("value");
        case QAccessible::StateChanged: return QStringLiteral("state");
        case QAccessible::DialogStart: return QStringLiteral("dialog");
        case QAccessible::DialogEnd: return QStringLiteral("dialog end");
        case QAccessible::ObjectReorder: return QStringLiteral("items");
        default: return QStringLiteral("event 0x%1").arg(int(type), 0, 16);
        }
    }

    QStringList m_events;
};

} // namespace accessible_walk
