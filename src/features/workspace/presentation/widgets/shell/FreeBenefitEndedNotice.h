#pragma once

#include <QWidget>

class DesktopButton;

// Shown in place of the allowance once the one-time free benefit is used up and there is no membership: a dark
// box with a lock, the explanation and the way into the membership billing (continueChosen()).
class FreeBenefitEndedNotice : public QWidget
{
    Q_OBJECT
public:
    explicit FreeBenefitEndedNotice(QWidget *parent = nullptr);

    [[nodiscard]] DesktopButton *button() const { return m_button; }

signals:
    void continueChosen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesktopButton *m_button;
};
