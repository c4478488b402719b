#pragma once

#include "widgets/Icons.h"

#include <QAbstractButton>

// The outlined square chevron buttons beside the calendar's month; Enter presses them as Space does.
class CalendarArrowButton : public QAbstractButton
{
    Q_OBJECT
public:
    CalendarArrowButton(Icons::Icon icon, const QString &name, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Icons::Icon m_icon;
};
