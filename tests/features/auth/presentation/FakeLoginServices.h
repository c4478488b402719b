#pragma once

// The login screen's operations, each call held open until the test answers it, so a test decides the order in
// which the restore, the deep links, the sign-ins and the device registration come back.

#include "features/auth/presentation/DesktopLoginScreen.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QObject>

#include <exception>
#include <memory>
#include <vector>

class FakeCallSignal : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered();
};

class FakeLoginServices
{
public:
    template<typename T> struct Call
    {
        FakeCallSignal signal;
        std::optional<T> value;
        std::exception_ptr error;
        bool answered = false;

        // Each answer lets every coroutine it resumes run on to its next wait (QCoro resumes from the event loop).
        void succeed(T v)
        {
            value = std::move(v);
            answered = true;
            Q_EMIT signal.answered();
            settle();
        }
        template<typename E> void fail(E e)
        {
            error = std::make_exception_ptr(std::move(e));
            answered = true;
            Q_EMIT signal.answered();
            settle();
        }
    };
    template<typename T> using CallPtr = std::shared_ptr<Call<T>>;

    std::vector<CallPtr<std::optional<BackendUser>>> restores;
    std::vector<CallPtr<std::optional<BackendUser>>> recoveries;  // asked after a restore that gave nothing
    std::vector<CallPtr<AuthResponse>> emailSignIns;
    QList<QPair<QString, QString>> emailArguments;
    std::vector<CallPtr<BackendUser>> browserSignIns;
    QStringList browserProviders;
    std::vector<CallPtr<bool>> registrations;
    int abandons = 0;
    std::function<void(QString)> deepLinkError;
    std::function<void(BackendUser)> deepLinkUser;

    bool holdRegistration = false;  // otherwise the device registration answers at once

    [[nodiscard]] DesktopLoginScreen::Services services()
    {
        DesktopLoginScreen::Services s;
        s.restorePersistedSession = [this]() { return awaitCall(add(restores)); };
        s.recoveredSession = [this]() { return awaitCall(add(recoveries)); };
        s.attachOAuthCallbackHandler = [this](std::function<void(QString)> onError,
                                              std::function<void(BackendUser)> onUser) {
            deepLinkError = std::move(onError);
            deepLinkUser = std::move(onUser);
            return done();
        };
        s.signInWithEmail = [this](QString email, QString password) {
            emailArguments.append({email, password});
            return awaitCall(add(emailSignIns));
        };
        s.signInWithGoogle = [this]() {
            browserProviders << QStringLiteral("google");
            return awaitCall(add(browserSignIns));
        };
        s.signInWithApple = [this]() {
            browserProviders << QStringLiteral("apple");
            return awaitCall(add(browserSignIns));
        };
        s.abandonBrowserSignIn = [this]() { ++abandons; };
        s.registerThisDevice = [this]() {
            auto call = add(registrations);
            if (!holdRegistration)
                call->succeed(true);
            return awaitDone(call);
        };
        return s;
    }

    /// Runs what the event loop has queued, a few rounds deep.
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    static BackendUser user(const QString &id, const QString &email)
    {
        json::Json record = json::Json::object();
        record["id"] = id.toStdString();
        record["email"] = email.toStdString();
        return *BackendUser::fromJson(record);
    }
    static AuthResponse answerWith(const BackendUser &u)
    {
        AuthResponse answer;
        answer.user = u;
        return answer;
    }

private:
    // Plain functions rather than coroutine lambdas: a lambda's captures would not outlive its first wait.
    static QCoro::Task<> done() { co_return; }
    static QCoro::Task<> awaitDone(CallPtr<bool> call)
    {
        if (!call->answered)
            co_await qCoro(&call->signal, &FakeCallSignal::answered);
        if (call->error)
            std::rethrow_exception(call->error);
    }
    template<typename T> static CallPtr<T> add(std::vector<CallPtr<T>> &calls)
    {
        calls.push_back(std::make_shared<Call<T>>());
        return calls.back();
    }
    template<typename T> static QCoro::Task<T> awaitCall(CallPtr<T> call)
    {
        if (!call->answered)
            co_await qCoro(&call->signal, &FakeCallSignal::answered);
        if (call->error)
            std::rethrow_exception(call->error);
        co_return *call->value;
    }
};
