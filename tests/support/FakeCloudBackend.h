#pragma once

// The cloud calls' backend as a script: each call takes the next scripted answer (a JSON value, an error, or a
// hang that ends the way the client ends a call, with a time-out when its limit passes on the test's clock).
// Every call is recorded with what it sent.

#include "core/Clock.h"
#include "core/async/Completion.h"
#include "services/backend/BackendError.h"
#include "services/cloud/CloudBackend.h"

#include <QCoroSignal>
#include <QObject>

#include <deque>
#include <exception>
#include <memory>
#include <vector>

class FakeCloudTimerSignal : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

class FakeCloudBackend
{
public:
    /// An answer the test settles later, while the call waits for it.
    struct Held
    {
        async::Completion<> done;
        json::Json value;
        std::exception_ptr error;
        void settle(json::Json v)
        {
            value = std::move(v);
            done.complete();
        }
        void settle(const char *text) { settle(json::Json::parse(text)); }
        template<typename E> void fail(E e)
        {
            error = std::make_exception_ptr(std::move(e));
            done.complete();
        }
    };
    struct Answer
    {
        json::Json value;
        std::exception_ptr error;
        bool hang = false;
        std::shared_ptr<Held> held;
        std::optional<QByteArray> raw;
    };
    struct Sent
    {
        QString kind;  // "select", "rpc" or "function"
        QString name;  // table, procedure or function
        QString query; // the table query string
        json::Json body;
        CloudBackend::Limit limit;
    };

    std::deque<Answer> answers;
    std::vector<Sent> sent;
    std::exception_ptr sessionError;
    bool sessionHangs = false;
    int sessionSteps = 0;

    static Answer value(json::Json v) { return Answer{std::move(v), nullptr, false, nullptr}; }
    static Answer parsed(const char *text) { return value(json::Json::parse(text)); }
    template<typename E> static Answer error(E e)
    {
        return Answer{json::Json(), std::make_exception_ptr(std::move(e)), false, nullptr};
    }
    static Answer hang() { return Answer{json::Json(), nullptr, true, nullptr}; }
    /// Bytes answered as they stand to a call that takes the answer undecoded (a document too large to script
    /// as a value, or one that is not JSON).
    static Answer raw(QByteArray bytes)
    {
        Answer a;
        a.raw = std::move(bytes);
        return a;
    }
    /// The next call waits for the answer the test gives through the returned handle.
    std::shared_ptr<Held> holdNext()
    {
        auto held = std::make_shared<Held>();
        answers.push_back(Answer{json::Json(), nullptr, false, held});
        return held;
    }
    static BackendError httpError(int status, const char *body)
    {
        return BackendError::fromHttp(BackendError::Area::Functions, status, QByteArray(body));
    }

    void answer(Answer a) { answers.push_back(std::move(a)); }

    [[nodiscard]] CloudBackend backend()
    {
        CloudBackend b;
        b.ensureSession = [this]() {
            ++sessionSteps;
            return session(sessionError, sessionHangs);
        };
        b.select = [this](TableQuery query) {
            sent.push_back({QStringLiteral("select"), query.table(), query.queryString(), json::Json(), {}});
            return reply(next(), std::nullopt);
        };
        b.rpc = [this](QString name) {
            sent.push_back({QStringLiteral("rpc"), name, QString(), json::Json(), {}});
            return reply(next(), std::nullopt);
        };
        b.invokeFunction = [this](QString name, json::Json body, CloudBackend::Limit limit) {
            sent.push_back({QStringLiteral("function"), name, QString(), body, limit});
            return reply(next(), limit.overall ? limit.overall : limit.withoutProgress);
        };
        // The scripted answer as the wire carries it (null: no content); a raw answer goes as it stands.
        b.invokeFunctionUndecoded = [this](QString name, json::Json body, CloudBackend::Limit limit) {
            sent.push_back({QStringLiteral("function"), name, QString(), body, limit});
            return bytesOf(next(), limit.overall ? limit.overall : limit.withoutProgress);
        };
        return b;
    }

private:
    Answer next()
    {
        if (answers.empty())
            return error(BackendError(BackendError::Kind::Network, BackendError::Area::Functions,
                                      QStringLiteral("no answer scripted")));
        Answer a = std::move(answers.front());
        answers.pop_front();
        return a;
    }

    static QCoro::Task<> session(std::exception_ptr error, bool hangs)
    {
        if (hangs) {
            FakeCloudTimerSignal never;
            co_await qCoro(&never, &FakeCloudTimerSignal::fired);
        }
        if (error)
            std::rethrow_exception(error);
    }

    static QCoro::Task<QByteArray> bytesOf(Answer a, std::optional<std::chrono::milliseconds> limit)
    {
        if (a.raw)
            co_return *a.raw;
        const json::Json value = co_await reply(std::move(a), limit);
        co_return value.is_null() ? QByteArray() : json::dump(value);
    }

    static QCoro::Task<json::Json> reply(Answer a, std::optional<std::chrono::milliseconds> limit)
    {
        if (a.hang) {
            // A hung connection: the client gives up when the call's limit (30 s by default) passes.
            auto signal = std::make_shared<FakeCloudTimerSignal>();
            auto timer = Clock::instance().startTimer(limit.value_or(std::chrono::milliseconds(30'000)), false,
                                                      signal.get(), [raw = signal.get()]() { Q_EMIT raw->fired(); });
            co_await qCoro(signal.get(), &FakeCloudTimerSignal::fired);
            throw BackendError(BackendError::Kind::Timeout, BackendError::Area::Functions, QStringLiteral("timed out"));
        }
        if (a.held) {
            co_await a.held->done.wait();
            if (a.held->error)
                std::rethrow_exception(a.held->error);
            co_return a.held->value;
        }
        if (a.error)
            std::rethrow_exception(a.error);
        co_return a.value;
    }
};
