#pragma once

// The billing dialog's and panel's calls, recorded in order and answered at once with the answers set here, or,
// while `hold` is set, held open until the test releases them, so a test sees the dialog while a call runs.

#include "features/workspace/presentation/widgets/billing/BillingServices.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QObject>
#include <QStringList>

#include <memory>
#include <stdexcept>

class FakeBillingGate : public QObject
{
    Q_OBJECT
public:
    bool open = true;
    void release()
    {
        open = true;
        Q_EMIT released();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
Q_SIGNALS:
    void released();
};

class FakeBillingServices
{
public:
    QStringList calls;  // "checkout annual", "open https://…", "preview annual", "confirm -2950 annual", "cancel", …
    bool hold = false;  // each call made while set waits for gate.release()
    bool throwSession = false;  // each call throws as a failed session step does
    DesktopCheckoutResult checkout{QStringLiteral("checkout"), QString(), true,
                                   QStringLiteral("https://checkout.example/c/cs_1")};
    bool browserOpens = true;
    std::optional<DesktopPlanChangePreview> quote;
    DesktopPlanChangeResult change{QString(), true};
    DesktopMembershipActionResult action{QStringLiteral("cancel"), QString(), true};

    std::shared_ptr<FakeBillingGate> gate = std::make_shared<FakeBillingGate>();

    // The lambdas only forward: a coroutine lambda would resume into its closure, which dies with the dialog.
    [[nodiscard]] BillingServices services()
    {
        BillingServices s;
        s.createStripeCheckout = [this](QString plan) { return doCheckout(plan); };
        s.openStripeCheckout = [this](QString address) { return doOpen(address); };
        s.previewPlanChange = [this](QString plan) { return doPreview(plan); };
        s.confirmPlanChange = [this](qint64 proration, QString plan) { return doConfirm(proration, plan); };
        s.cancelOrRefundMembership = [this]() { return doAction(QStringLiteral("cancel")); };
        s.resumeMembership = [this]() { return doAction(QStringLiteral("resume")); };
        s.openStoreSubscriptions = [this]() { return doStore(); };
        return s;
    }

private:
    QCoro::Task<DesktopCheckoutResult> doCheckout(QString plan)
    {
        calls << QStringLiteral("checkout ") + plan;
        co_await wait();
        co_return checkout;
    }
    QCoro::Task<bool> doOpen(QString address)
    {
        calls << QStringLiteral("open ") + address;
        co_return browserOpens;
    }
    QCoro::Task<std::optional<DesktopPlanChangePreview>> doPreview(QString plan)
    {
        calls << QStringLiteral("preview ") + plan;
        co_await wait();
        co_return quote;
    }
    QCoro::Task<DesktopPlanChangeResult> doConfirm(qint64 proration, QString plan)
    {
        calls << QStringLiteral("confirm %1 %2").arg(proration).arg(plan);
        co_await wait();
        co_return change;
    }
    QCoro::Task<DesktopMembershipActionResult> doAction(QString name)
    {
        calls << name;
        co_await wait();
        co_return action;
    }
    QCoro::Task<bool> doStore()
    {
        calls << QStringLiteral("store");
        co_return true;
    }
    QCoro::Task<> wait()
    {
        const std::shared_ptr<FakeBillingGate> g = gate;
        if (hold) {
            g->open = false;
            co_await qCoro(g.get(), &FakeBillingGate::released);
        }
        if (throwSession)
            throw std::runtime_error("session step failed");
    }
};
