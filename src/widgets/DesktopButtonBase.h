#pragma once

#include <QAbstractButton>
#include <QPointer>

#include <functional>

namespace theme {
struct ButtonStyle;
}

// What the app's filled and outline buttons share: a painted label, an optional leading mark and an optional press
// action. A button without an action is disabled, so a busy caller simply takes the action away.
class DesktopButtonBase : public QAbstractButton
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    ~DesktopButtonBase() override;

    [[nodiscard]] QString label() const { return m_label; }
    void setLabel(const QString &label);
    /// An empty action disables the button; any other enables it.
    void setAction(Action action);
    [[nodiscard]] bool hasAction() const { return bool(m_action); }
    /// While busy a caller takes the action away but keeps the enabled fill, with its label hidden, so what it
    /// puts on the button (a progress ring) stands on the usual colour instead of the disabled grey.
    void setBusyLook(bool busy);
    [[nodiscard]] bool hasBusyLook() const { return m_busyLook; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    DesktopButtonBase(const theme::ButtonStyle &style, const QString &label, Action action, QWidget *mark,
                      QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Content
    {
        QRect mark;
        QRect label;
        QString text;   // elided to fit
    };
    [[nodiscard]] Content layoutContent() const;
    [[nodiscard]] int hintHeight() const;
    void placeMark();
    void runAction();

    const theme::ButtonStyle &m_st;
    QString m_label;
    Action m_action;
    QPointer<QWidget> m_mark;
    bool m_busyLook = false;
};
