#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

// The plan cards side by side: "월간" first when it is offered, then the annual card. Pressing a card only
// reports the choice (true: monthly); the dialog stores it and hands the selector its new values.
class PlanSelector : public QWidget
{
    Q_OBJECT
public:
    using Choice = std::function<void(bool monthly)>;

    explicit PlanSelector(Choice choice, QWidget *parent = nullptr);

    void setValues(bool monthlySelected, bool monthlyShown, const QString &annualPrice, const QString &annualCaption);

    [[nodiscard]] QAbstractButton *monthlyCard() const;
    [[nodiscard]] QAbstractButton *annualCard() const;
    [[nodiscard]] bool isMonthlyShown() const;
    [[nodiscard]] bool isMonthlyChosen() const;
    [[nodiscard]] bool isAnnualChosen() const;
    /// "연간", or "연간으로 변경" when it is the only card.
    [[nodiscard]] QString annualTitle() const;
    [[nodiscard]] QString annualPrice() const;
    [[nodiscard]] QString annualCaption() const;

private:
    Choice m_choice;
    QAbstractButton *m_monthly;
    QAbstractButton *m_annual;
};
