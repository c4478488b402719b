#pragma once

#include <QAbstractButton>

#include <functional>

// A painted checkable button whose state its owner decides: a click, Space or Enter only asks (the press
// function), and the owner answers with setChecked, so two views of one state never disagree. A click gives it
// the focus; its ring shows as every painted control's does (focus_ring::shows). A screen reader's toggle asks
// as a click does (the kit's interface clicks).
class ControlledCheckButton : public QAbstractButton
{
    Q_OBJECT
public:
    void setPress(std::function<void()> press) { m_press = std::move(press); }

protected:
    explicit ControlledCheckButton(QWidget *parent);

    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_press;
};
