#pragma once

#include "widgets/AccessibleControl.h"

#include <QAbstractButton>
#include <QDate>

// One cell of the month grid: the day's number and, on a day with recordings, a dot under it. The selected day
// is near-black; a day with recordings has a light grey-blue cell; days of the neighbouring months are light grey.
// A screen reader hears the whole date, whether it is the chosen day, and how many recordings it has.
class CalendarDayButton : public QAbstractButton, public AccessibleControl
{
    Q_OBJECT
public:
    explicit CalendarDayButton(QWidget *parent = nullptr);

    void setDay(const QDate &day, bool inShownMonth, bool selected, int recordings);

    [[nodiscard]] const QDate &day() const { return m_day; }
    [[nodiscard]] bool isInShownMonth() const { return m_inMonth; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] bool hasRecordings() const { return m_recordings > 0; }

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    void addAccessibleState(QAccessible::State &state) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QDate m_day;
    bool m_inMonth = true;
    bool m_selected = false;
    int m_recordings = 0;
};
