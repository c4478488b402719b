#pragma once

// A page with the overlay host, as the workspace gives the billing dialog, and the helpers the billing tests share:
// statuses made from a few fields, and the dialogs on top of the overlay.

#include "MouseClick.h"
#include "features/workspace/domain/DesktopAiUsageStatus.h"
#include "features/workspace/domain/DesktopMembershipBillingStatus.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>

struct BillingTestWindow
{
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    OverlayHost *overlay = nullptr;
    BillingTestWindow()
    {
        page->resize(1200, 1000);
        overlay = new OverlayHost(page.get());
        page->show();
    }

    /// The dialog on top, as T, or null.
    template<typename T> [[nodiscard]] T *top() const { return qobject_cast<T *>(overlay->topDialog()); }
    [[nodiscard]] QString topTitle() const
    {
        auto *card = top<DialogCard>();
        return card ? card->titleLabel()->text() : QString();
    }
    [[nodiscard]] QString topText() const
    {
        auto *card = top<DialogCard>();
        return card ? card->textLabel()->text() : QString();
    }
    /// The enabled button of the top message dialog that is labelled label, or null.
    [[nodiscard]] QWidget *buttonInTop(const QString &label) const
    {
        auto *card = top<DialogCard>();
        if (!card)
            return nullptr;
        for (QWidget *button : card->buttons()) {
            auto *b = qobject_cast<DesktopButtonBase *>(button);
            if (b && b->label() == label && b->isEnabled())
                return b;
        }
        return nullptr;
    }
    /// Clicks the button of the top message dialog that is labelled label; false when there is none, or when
    /// something covers it.
    bool pressInTop(const QString &label) const
    {
        QWidget *button = buttonInTop(label);
        return button && mouse_click::click(button);
    }
    /// A click on the dimmed barrier, well away from any centred dialog.
    void clickBarrier() const
    {
        QWidget *layer = overlay->topDialog() ? overlay->topDialog()->parentWidget() : nullptr;
        if (layer)
            mouse_click::click(layer, Qt::LeftButton, QPoint(3, 3));
    }
};

namespace billing_test {

inline DesktopAiUsageStatus usage(const QString &plan, bool active, bool unlimited = false,
                                  std::optional<QDateTime> ends = std::nullopt)
{
    DesktopAiUsageStatus::Fields f;
    f.membershipPlan = plan;
    f.membershipStatus = active ? QStringLiteral("active") : QStringLiteral("inactive");
    f.hasActiveMembership = active;
    f.unlimited = unlimited;
    f.membershipEndsAt = ends;
    return DesktopAiUsageStatus(f);
}

inline DesktopMembershipBillingStatus billing(const QString &plan, const QString &status,
                                              const QString &provider = QStringLiteral("stripe"),
                                              std::optional<QDateTime> start = std::nullopt,
                                              std::optional<QDateTime> end = std::nullopt,
                                              const QString &label = QStringLiteral("맴버쉽 해제"), bool canRefund = false)
{
    DesktopMembershipBillingStatus::Fields f;
    f.plan = plan;
    f.status = status;
    f.provider = provider;
    f.currentPeriodStartedAt = start;
    f.currentPeriodEndsAt = end;
    f.actionLabel = label;
    f.canRefund = canRefund;
    return DesktopMembershipBillingStatus(f);
}

} // namespace billing_test
