#pragma once

#include <QAbstractButton>
#include <QDate>

// One cell of the month grid: the day's number and, on a day with recordings, a dot under it. The selected day
// is near-black; a day with recordings has a light grey-blue cell; days of the neighbouring months are light grey.
class CalendarDayButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CalendarDayButton(QWidget *parent = nullptr);

    void setDay(const QDate &day, bool inShownMonth, bool selected, bool hasRecordings);

    [[nodiscard]] const QDate &day() const { return m_day; }
    [[nodiscard]] bool isInShownMonth() const { return m_inMonth; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] bool hasRecordings() const { return m_marked; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDate m_day;
    bool m_inMonth = true;
    bool m_selected = false;
    bool m_marked = false;
};
