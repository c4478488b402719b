/*
 * Keeps one snapshot of the account data and actions a settings panel needs and hands it back on
 * request; nothing here reads the values or runs the actions. New inputs replace the whole
 * snapshot, so fields the caller leaves out return to their defaults.
 */
#pragma once

#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopCloudStorageQuota.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "features/workspace/domain/DesktopRegisteredProduct.h"
#include "features/workspace/presentation/sections/SectionStandIn.h"
#include "features/workspace/profile/DesktopAccountProfile.h"
#include "services/backend/BackendUser.h"

#include <QCoroTask>

#include <functional>
#include <optional>

// Stands in for the settings section with the inputs the settings panel takes; it shows the section's name.
class SettingsPanelStandIn : public SectionStandIn
{
    Q_OBJECT
public:
    struct Inputs
    {
        BackendUser user;
        DesktopAccountProfile profile;
        // Unset means no value was handed over, which is different from a value of zero.
        std::optional<DesktopCloudStorageQuota> quota;
        std::optional<DesktopAiUsageStatus> usage;
        std::optional<DesktopMembershipBillingStatus> billing;
        std::optional<DesktopRegisteredProduct> product;
        // Separates a product still loading from one that isn't there, as both leave the product
        // unset.
        bool productLoading = true;
        // Test an action before calling it: calling an empty std::function throws.
        std::function<QCoro::Task<>()> onEditProfile;
        std::function<QCoro::Task<>()> onLegalBook;
        std::function<QCoro::Task<>()> onBilling;
        int mcpFocus = 0;
    };

    explicit SettingsPanelStandIn(Inputs inputs, QWidget *parent = nullptr);
    void setInputs(Inputs inputs) { m_inputs = std::move(inputs); }
    [[nodiscard]] const Inputs &inputs() const { return m_inputs; }

private:
    Inputs m_inputs;
};
