#include "features/workspace/domain/DesktopPlanChangePreview.h"

#include <nlohmann/json.hpp>

namespace {
// A number cut to an integer, nothing for null or a missing key; false when the value is of another kind.
bool amount(const json::Json &data, const char *key, std::optional<qint64> &out)
{
    const json::Json &v = json::at(data, key);
    if (v.is_null())
        return true;
    if (!v.is_number())
        return false;
    out = json::integer(v);
    // A real too large for an integer is no amount to charge.
    return out.has_value();
}
} // namespace

std::optional<DesktopPlanChangePreview> DesktopPlanChangePreview::fromData(const json::Json &data, const QString &askedPlan)
{
    std::optional<qint64> newPrice, proration, immediate, due, currentPrice;
    if (!amount(data, "newPriceKrw", newPrice) || !amount(data, "prorationCents", proration)
        || !amount(data, "immediateChargeCents", immediate) || !amount(data, "amountDueCents", due)
        || !amount(data, "currentPriceKrw", currentPrice))
        return std::nullopt;
    Fields f;
    f.newPriceKrw = newPrice.value_or(0);
    f.prorationCents = proration.value_or(0);
    f.immediateChargeCents = immediate.value_or(f.newPriceKrw + f.prorationCents);
    f.amountDueCents = due.value_or(f.immediateChargeCents);
    f.currentPlan = json::textAt(data, "currentPlan");
    f.newPlan = json::textAt(data, "newPlan", askedPlan);
    f.cardLast4 = json::optionalTextAt(data, "cardLast4");
    f.cardBrand = json::optionalTextAt(data, "cardBrand");
    if (json::at(data, "nextBillingAt").is_string())
        if (const auto next = json::parseDate(json::at(data, "nextBillingAt")))
            f.nextBillingAt = next->toLocalTime();
    return DesktopPlanChangePreview(std::move(f));
}

bool DesktopPlanChangePreview::isUpgrade() const
{
    return m_f.newPlan == QLatin1String("annual") && m_f.currentPlan == QLatin1String("monthly");
}
