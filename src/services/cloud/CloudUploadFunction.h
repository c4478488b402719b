#pragma once

#include "services/cloud/CloudBackend.h"
#include "services/cloud/CloudFunctionReply.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The one hosted function that carries the recording, AI-note and share-link actions: a POST whose `action`
// names the operation, answered in the envelope CloudFunctionReply reads. The calls build their bodies here and
// go through call() and change(), so the name and the envelope's rules live in one place.
class CloudUploadFunction
{
public:
    static constexpr const char *kName = "cloud-recording-upload";

    /// {"action": action}, with key: value when a key is given. Built outside the coroutines: GCC 12 fails on
    /// brace-initialised JSON with string literals inside a coroutine body.
    [[nodiscard]] static json::Json body(const char *action, const char *key = nullptr, const QString &value = {});

    /// The action's answer, read as the envelope. A non-2xx status throws the client's function error.
    [[nodiscard]] static QCoro::Task<CloudFunctionReply> call(CloudBackend backend, json::Json body,
                                                            CloudBackend::Limit limit = {});
    /// The action's answer as it came, for one read off the UI thread (see CloudAiResultAnswer).
    [[nodiscard]] static QCoro::Task<QByteArray> callUndecoded(CloudBackend backend, json::Json body,
                                                             CloudBackend::Limit limit = {});

    /// A change without an answer to keep: the session step, then the action; a reply without success throws
    /// CloudChangeError with the backend's message, else with fallback.
    [[nodiscard]] static QCoro::Task<> change(CloudBackend backend, json::Json body, QString fallback);

    /// The object elements of data[key] read by T::fromJson, dropping those without an id; empty when the key
    /// holds no list. A reply without success is a failed read (CloudChangeError), not an empty list: a hiccup of
    /// the backend must not empty what the screen shows.
    template<typename T> [[nodiscard]] static QList<T> listOf(const CloudFunctionReply &reply, const char *key)
    {
        QList<T> items;
        if (!reply.success())
            reply.failChange(QStringLiteral("목록을 불러오지 못했습니다."));
        const json::Json &list = json::at(reply.data(), key);
        if (!list.is_array())
            return items;
        for (const json::Json &element : list) {
            if (!element.is_object())
                continue;
            T item = T::fromJson(element);
            if (!item.id().isEmpty())
                items.append(std::move(item));
        }
        return items;
    }
};
