#pragma once

#include "core/JsonReaders.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A quote for switching plans. The amounts are whole won although the backend names three of them in cents:
// the won has no smaller unit, so they are shown as they come.
class DesktopPlanChangePreview
{
public:
    struct Fields
    {
        QString currentPlan;
        QString newPlan;
        qint64 newPriceKrw = 0;
        qint64 prorationCents = 0;
        qint64 immediateChargeCents = 0;
        qint64 amountDueCents = 0;
        std::optional<QString> cardLast4;
        std::optional<QString> cardBrand;
        std::optional<QDateTime> nextBillingAt;
    };

    explicit DesktopPlanChangePreview(Fields fields) : m_f(std::move(fields)) {}

    /// The quote in a preview answer's `data`, for the plan asked for. Nothing when one of the amounts is
    /// neither a number nor null (a price sent as text is not a price to confirm).
    [[nodiscard]] static std::optional<DesktopPlanChangePreview> fromData(const json::Json &data, const QString &askedPlan);

    [[nodiscard]] const QString &currentPlan() const { return m_f.currentPlan; }
    [[nodiscard]] const QString &newPlan() const { return m_f.newPlan; }
    [[nodiscard]] qint64 newPriceKrw() const { return m_f.newPriceKrw; }
    [[nodiscard]] qint64 prorationCents() const { return m_f.prorationCents; }
    [[nodiscard]] qint64 immediateChargeCents() const { return m_f.immediateChargeCents; }
    [[nodiscard]] qint64 amountDueCents() const { return m_f.amountDueCents; }
    [[nodiscard]] const std::optional<QString> &cardLast4() const { return m_f.cardLast4; }
    [[nodiscard]] const std::optional<QString> &cardBrand() const { return m_f.cardBrand; }
    /// Local time.
    [[nodiscard]] const std::optional<QDateTime> &nextBillingAt() const { return m_f.nextBillingAt; }

    /// Monthly to annual.
    [[nodiscard]] bool isUpgrade() const;

private:
    Fields m_f;
};
