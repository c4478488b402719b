#pragma once

#include <QWidget>

// The warning that the account's data is due for deletion: "데이터 삭제 D-3", or "오늘 삭제 예정" from the day
// itself on.
class DataDeletionBadge : public QWidget
{
    Q_OBJECT
public:
    explicit DataDeletionBadge(QWidget *parent = nullptr);

    void setDaysLeft(qint64 days);
    [[nodiscard]] QString text() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_days = 0;
};
