#pragma once

#include <QAbstractButton>

#include <functional>

// A painted checkable button whose state its owner decides: a click, Space or Enter only asks (the press
// function), and the owner answers with setChecked, so two views of one state never disagree. A click gives it
// the focus; keyboardFocus() says whether the keyboard brought it there, for the ring.
class ControlledCheckButton : public QAbstractButton
{
    Q_OBJECT
public:
    void setPress(std::function<void()> press) { m_press = std::move(press); }

protected:
    explicit ControlledCheckButton(QWidget *parent);

    [[nodiscard]] bool keyboardFocus() const { return m_keyboardFocus && hasFocus(); }

    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void()> m_press;
    bool m_keyboardFocus = false;
};
