#pragma once

#include "widgets/Icons.h"

#include <QAbstractButton>

#include <functional>

// A small square button with one icon under a tooltip. Without an action it is drawn in light grey and does
// nothing (the refresh control while the list loads).
class IconAction : public QAbstractButton
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    IconAction(Icons::Icon icon, const QString &tooltip, Action action = {}, QWidget *parent = nullptr);

    /// An empty action makes it inert.
    void setAction(Action action);
    [[nodiscard]] bool hasAction() const { return bool(m_action); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icons::Icon m_icon;
    Action m_action;
};
