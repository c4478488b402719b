#pragma once

#include <QAbstractButton>

#include <functional>

// A text link of the login form. It runs its action on a click and shows the hand cursor; without an action it
// is disabled: the normal cursor, a dimmed label, clicks ignored.
class LoginTextAction : public QAbstractButton
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit LoginTextAction(const QString &label, QWidget *parent = nullptr);

    /// An empty action disables the link.
    void setAction(Action action);
    [[nodiscard]] bool hasAction() const { return bool(m_action); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void runAction();

    Action m_action;
};
