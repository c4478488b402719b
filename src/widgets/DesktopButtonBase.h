#pragma once

#include "widgets/ActionButton.h"

#include <QPointer>

namespace theme {
struct ButtonStyle;
}

// What the app's filled and outline buttons share: a painted label, an optional leading mark and the optional
// press action of every ActionButton.
class DesktopButtonBase : public ActionButton
{
    Q_OBJECT
public:
    ~DesktopButtonBase() override;

    [[nodiscard]] QString label() const { return m_label; }
    void setLabel(const QString &label);
    /// The label as drawn at the button's width: cut with an ellipsis when it does not fit.
    [[nodiscard]] QString shownLabel() const;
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

    const theme::ButtonStyle &m_st;
    QString m_label;
    QPointer<QWidget> m_mark;
    bool m_busyLook = false;
};
