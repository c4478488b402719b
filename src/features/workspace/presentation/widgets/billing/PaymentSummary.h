#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

// The order as it will be charged: product, service period, the monthly credit of a switch, the amount, between two
// thin rules, and for a switch the note that the monthly payment is not refunded.
class PaymentSummary : public QWidget
{
    Q_OBJECT
public:
    explicit PaymentSummary(QWidget *parent = nullptr);

    void setValues(const QString &product, qint64 amount, bool annual, bool upgrade, std::optional<qint64> credit);

    /// The label and value of each line shown, top to bottom.
    [[nodiscard]] QList<QPair<QString, QString>> lines() const;
    [[nodiscard]] bool isNoteShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPair<QLabel *, QLabel *>> m_lines;  // product, period, credit, amount
    QLabel *m_note;
};
