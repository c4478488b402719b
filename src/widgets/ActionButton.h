#pragma once

#include <QAbstractButton>

#include <functional>

// A painted button that runs an optional action when pressed. Without an action it is disabled (the normal cursor,
// clicks ignored), so a busy caller simply takes the action away. Hover repaints it; a click or Tab gives it the
// focus (its ring drawn only for the keyboard, focus_ring::shows); Enter presses it while it has the focus.
class ActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    /// An empty action disables the button; any other enables it.
    void setAction(Action action);
    [[nodiscard]] bool hasAction() const { return bool(m_action); }

protected:
    explicit ActionButton(QWidget *parent);

    void keyPressEvent(QKeyEvent *event) override;

private:
    void runAction();

    Action m_action;
};
