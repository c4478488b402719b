/*
 * Each fetch goes through held() or heldVoid(): newCall() logs it and stores a HeldCall, and the
 * returned task waits on that call. A test finds the call with pending() or last() and settles it,
 * or lets the answer helpers use the values in Answers. Settling runs the event loop, so the code
 * under test may make further calls before the settling function returns. Sign-out, the
 * subscriptions and the watchdog are not held; they act at once on public fields that the test
 * reads or fires.
 */
#pragma once

// The workspace's services with every call held open until the test settles it (a value, an error, or never),
// so a test decides the order in which the loads come back. Each call is logged by name in the order it was made.
// With autoAnswer set, calls answer at once with the values in `answers`.

#include "FakeRecordingDetailServices.h"
#include "HeldCall.h"
#include "features/workspace/presentation/state/WorkspaceServices.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// Must outlive what it hands out: the subscriptions point at liveSubscriptions, and the functions
// made by billing() capture this.
class FakeWorkspaceServices : public WorkspaceServices
{
public:
    // One held call; settle it with answer() or fail().
    using Call = HeldCall;
    using CallPtr = std::shared_ptr<Call>;

    // The type of a field here has to be exactly the T that its fetch passes to held(), because
    // HeldCall stores the value as a shared_ptr<void> and casts it back unchecked.
    struct Answers
    {
        DesktopMembershipBillingStatus billing = DesktopMembershipBillingStatus::fallback();
        DesktopAiUsageStatus usage = DesktopAiUsageStatus::fallback();
        // Left empty, the call still succeeds, with no quota; a load that fails is made with
        // fail() on the held call instead.
        std::optional<DesktopCloudStorageQuota> quota;
        QList<DesktopCloudRecording> recordings;
        QList<DesktopShareLink> links;
        QList<DesktopStoredAiNote> notes;
        std::optional<DesktopRegisteredProduct> product;
        // Kept as json::Json rather than bool because isAdmin() awaits a json::Json; a test
        // settling that call by hand must pass the same type.
        json::Json admin = false;
        QByteArray picture;
    };

    class FakeSubscription : public Subscription
    {
    public:
        // Counts itself in on construction and out on destruction, so liveSubscriptions shows
        // whether the owner has released what it was given.
        FakeSubscription(int *live) : m_live(live) { ++*m_live; }
        ~FakeSubscription() override { --*m_live; }

    private:
        int *m_live;
    };

    bool autoAnswer = false;
    Answers answers;
    // Also holds "signOut", which has no entry in calls, so count() finds it while last() and
    // pending() do not.
    QStringList log;
    // Settled calls stay in the list, which is why the helpers check settled before they act.
    std::vector<CallPtr> calls;
    std::optional<BackendUser> sessionUser;
    // Empty until watchUsageAccount() is called, and still callable after the subscription is
    // gone, so a test can fire an update that comes late.
    std::function<void()> usageUpdate;
    std::function<void()> paymentReturn;
    KickCallback kick;
    bool watching = false;
    int liveSubscriptions = 0;
    QStringList profileUsers;  // ids the profile was loaded for
    bool signOutFails = false;
    QStringList deleted;
    QList<QUrl> pictures;         // addresses the picture was fetched from
    BillingServices billingCalls; // what the billing dialog and panel reach; an unset call throws
    /// What the panels' own cloud services reach (a FakeCloudBackend's); unset, every call fails at once.
    CloudBackend cloud;
    /// What the recording detail panes reach; answering at once unless a test holds its calls.
    std::shared_ptr<FakeRecordingDetailServices> detail = [] {
        auto fake = std::make_shared<FakeRecordingDetailServices>();
        fake->autoAnswer = true;
        return fake;
    }();

    static void pump() { HeldCall::pump(); }

    /// The calls of that name not settled yet, oldest first.
    [[nodiscard]] std::vector<CallPtr> pending(const QString &name) const
    {
        // A separate list, because settling a call runs the event loop and may append to calls,
        // which would invalidate an iterator over it.
        std::vector<CallPtr> out;
        for (const CallPtr &c : calls)
            if (c->name == name && !c->settled)
                out.push_back(c);
        return out;
    }
    [[nodiscard]] CallPtr last(const QString &name) const
    {
        // Searches from the newest call back and returns it whether or not it is settled; null if
        // no call of that name was made.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if ((*it)->name == name)
                return *it;
        return nullptr;
    }
    [[nodiscard]] int count(const QString &name) const { return int(log.count(name)); }
    /// Settles every held call of name with the answer of `answers`.
    void answerAll(const QString &name)
    {
        // Goes through the list as it was on entry, so a call of the same name started by one of
        // these answers is not settled by this loop.
        for (const CallPtr &c : pending(name))
            settleWithDefault(c);
    }
    /// Settles the calls held now, and none of those their answers start.
    void answerHeldNow()
    {
        // Collected in full before the first answer, since answering may add calls.
        std::vector<CallPtr> held;
        for (const CallPtr &c : calls)
            if (!c->settled)
                held.push_back(c);
        for (const CallPtr &c : held)
            settleWithDefault(c);
    }
    void answerEverything()
    {
        // Each round works on a fresh copy of calls, so a call started by an answer in one round
        // is settled in the next. If answering "sync" leads to a "billing" call, round 0 settles
        // the first and round 1 the second; calls started in the fifth round stay held.
        for (int round = 0; round < 5; ++round)
            for (const CallPtr &c : std::vector<CallPtr>(calls))
                if (!c->settled)
                    settleWithDefault(c);
    }

    std::optional<BackendUser> currentUser() override { return sessionUser; }
    QCoro::Task<std::optional<json::Json>> fetchUserProfile(BackendUser user) override
    {
        // Recorded before held(), which with autoAnswer set already runs the event loop.
        profileUsers << user.id;
        return held<std::optional<json::Json>>(QStringLiteral("profile"));
    }
    QCoro::Task<QByteArray> fetchPicture(QUrl url) override
    {
        pictures << url;
        return held<QByteArray>(QStringLiteral("picture"));
    }
    QCoro::Task<DesktopMembershipSyncResult> syncMembership() override
    {
        return held<DesktopMembershipSyncResult>(QStringLiteral("sync"));
    }
    QCoro::Task<DesktopMembershipBillingStatus> fetchMembershipBillingStatus() override
    {
        return held<DesktopMembershipBillingStatus>(QStringLiteral("billing"));
    }
    QCoro::Task<DesktopAiUsageStatus> fetchAiUsageStatus() override
    {
        return held<DesktopAiUsageStatus>(QStringLiteral("usage"));
    }
    QCoro::Task<std::optional<DesktopCloudStorageQuota>> fetchQuota() override
    {
        return held<std::optional<DesktopCloudStorageQuota>>(QStringLiteral("quota"));
    }
    QCoro::Task<QList<DesktopCloudRecording>> fetchActiveRecordings() override
    {
        return held<QList<DesktopCloudRecording>>(QStringLiteral("recordings"));
    }
    QCoro::Task<QList<DesktopShareLink>> fetchShareLinks() override
    {
        return held<QList<DesktopShareLink>>(QStringLiteral("links"));
    }
    QCoro::Task<QList<DesktopStoredAiNote>> fetchAiNotes() override
    {
        return held<QList<DesktopStoredAiNote>>(QStringLiteral("notes"));
    }
    QCoro::Task<std::optional<DesktopRegisteredProduct>> fetchRegisteredProduct() override
    {
        return held<std::optional<DesktopRegisteredProduct>>(QStringLiteral("product"));
    }
    QCoro::Task<> deleteRecording(QString recordingId) override
    {
        // Noted when the deletion is asked for, so the id is listed even if the call later fails.
        deleted << recordingId;
        return heldVoid(QStringLiteral("delete"));
    }
    QCoro::Task<json::Json> isAdmin() override { return held<json::Json>(QStringLiteral("admin")); }
    QCoro::Task<> signOut() override
    {
        log << QStringLiteral("signOut");
        // The user is cleared at once, also when signOutFails makes the returned task fail.
        sessionUser.reset();
        return signedOut(signOutFails);
    }
    QCoro::Task<bool> requestAccountDeletion() override { return held<bool>(QStringLiteral("requestDeletion")); }
    /// Calls through to billingCalls as they stand when a call is made, so a test may set them after the
    /// workspace took its services.
    BillingServices billing() override
    {
        // The functions are set even where billingCalls has none, so an unset one shows only when
        // it is called.
        BillingServices forward;
        forward.createStripeCheckout = [this](QString plan) { return billingCalls.createStripeCheckout(plan); };
        forward.openStripeCheckout = [this](QString address) { return billingCalls.openStripeCheckout(address); };
        forward.previewPlanChange = [this](QString plan) { return billingCalls.previewPlanChange(plan); };
        forward.confirmPlanChange = [this](qint64 proration, QString plan) {
            return billingCalls.confirmPlanChange(proration, plan);
        };
        forward.cancelOrRefundMembership = [this]() { return billingCalls.cancelOrRefundMembership(); };
        forward.resumeMembership = [this]() { return billingCalls.resumeMembership(); };
        forward.openStoreSubscriptions = [this]() { return billingCalls.openStoreSubscriptions(); };
        return forward;
    }
    // Gives a copy, unlike billing(): assigning a new cloud afterwards does not change a copy
    // already taken.
    CloudBackend cloudBackend() override { return cloud; }
    std::shared_ptr<RecordingDetailServices> recordingDetail() override { return detail; }
    std::unique_ptr<Subscription> watchUsageAccount(QString, std::function<void()> onUpdate) override
    {
        // A second watch replaces the first callback, while liveSubscriptions counts both until
        // they are destroyed.
        usageUpdate = std::move(onUpdate);
        return std::make_unique<FakeSubscription>(&liveSubscriptions);
    }
    std::unique_ptr<Subscription> watchPaymentReturns(std::function<void()> onReturn) override
    {
        paymentReturn = std::move(onReturn);
        return std::make_unique<FakeSubscription>(&liveSubscriptions);
    }
    void startWatchdog(KickCallback onKicked) override
    {
        kick = std::move(onKicked);
        watching = true;
    }
    // Leaves kick in place, so a test can still fire it after the watchdog was stopped.
    void stopWatchdog() override { watching = false; }

private:
    // Picks the answer by name, so a new held call needs a branch here or it stays unsettled even
    // with autoAnswer. "profile" and "sync" have no field in Answers: they give an empty optional
    // and a default result, and a test wanting others settles them itself. The true given to
    // "delete" is ignored, as awaitVoid() reads no value.
    void settleWithDefault(const CallPtr &c)
    {
        const QString &n = c->name;
        if (n == QLatin1String("profile"))
            c->answer(std::optional<json::Json>());
        else if (n == QLatin1String("sync"))
            c->answer(DesktopMembershipSyncResult{});
        else if (n == QLatin1String("billing"))
            c->answer(answers.billing);
        else if (n == QLatin1String("usage"))
            c->answer(answers.usage);
        else if (n == QLatin1String("quota"))
            c->answer(answers.quota);
        else if (n == QLatin1String("recordings"))
            c->answer(answers.recordings);
        else if (n == QLatin1String("links"))
            c->answer(answers.links);
        else if (n == QLatin1String("notes"))
            c->answer(answers.notes);
        else if (n == QLatin1String("product"))
            c->answer(answers.product);
        else if (n == QLatin1String("admin"))
            c->answer(answers.admin);
        else if (n == QLatin1String("delete") || n == QLatin1String("requestDeletion"))
            c->answer(true);
        else if (n == QLatin1String("picture"))
            c->answer(answers.picture);
    }

    CallPtr newCall(const QString &name)
    {
        auto call = std::make_shared<Call>();
        call->name = name;
        log << name;
        calls.push_back(call);
        // Comes after the call is logged and stored, so calls made while this one settles are
        // listed behind it.
        if (autoAnswer)
            settleWithDefault(call);
        return call;
    }
    // newCall() runs before the coroutine starts, so the log follows the order in which the
    // fetches were called, not the order in which their tasks are awaited.
    template<typename T> QCoro::Task<T> held(QString name) { return HeldCall::awaitValue<T>(newCall(name)); }
    QCoro::Task<> heldVoid(QString name) { return HeldCall::awaitVoid(newCall(name)); }
    // A coroutine of its own, so the exception is kept in the task and reaches whoever awaits it
    // instead of being thrown out of signOut().
    static QCoro::Task<> signedOut(bool fails)
    {
        if (fails)
            throw std::runtime_error("backend sign-out failed");
        co_return;
    }
};
