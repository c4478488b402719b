#pragma once

#include "features/workspace/domain/DesktopPlanChangePreview.h"
#include "widgets/Card.h"

#include <QCoroTask>

#include <optional>

class BillingTick;
class DesktopButton;
class QLabel;

// The quote of a plan change laid out for consent: the plans, the new price, what is charged today and why, the
// card and the next billing date. "확인하고 변경" needs the consent tick. A click beside it does not close it.
class PlanChangeConfirmDialog : public Card
{
    Q_OBJECT
public:
    explicit PlanChangeConfirmDialog(const DesktopPlanChangePreview &preview, QWidget *parent = nullptr);

    /// Shows the dialog over owner and answers true only for "확인하고 변경".
    [[nodiscard]] static QCoro::Task<bool> ask(QWidget *owner, DesktopPlanChangePreview preview);

    /// Named for the plan the user switches to.
    [[nodiscard]] static QString title(const DesktopPlanChangePreview &preview);
    [[nodiscard]] static QString headline(const DesktopPlanChangePreview &preview);
    [[nodiscard]] static std::optional<QString> detail(const DesktopPlanChangePreview &preview);
    [[nodiscard]] static QString paymentMethod(const DesktopPlanChangePreview &preview);
    [[nodiscard]] static QString nextBillingDate(const DesktopPlanChangePreview &preview);

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] BillingTick *consentTick() const { return m_consent; }
    [[nodiscard]] DesktopButton *confirmButton() const { return m_confirm; }
    [[nodiscard]] DesktopButton *cancelButton() const { return m_cancel; }
    /// Label and value of the three rows.
    [[nodiscard]] QList<QPair<QString, QString>> rows() const { return m_rows; }
    /// The lines of the highlighted box, top to bottom.
    [[nodiscard]] QStringList boxLines() const { return m_boxLines; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

private:
    void setConsent(bool given);

    QLabel *m_title;
    BillingTick *m_consent;
    DesktopButton *m_confirm;
    DesktopButton *m_cancel;
    QList<QPair<QString, QString>> m_rows;
    QStringList m_boxLines;
};
