#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QUrl>
#include <QList>
#include <QPair>

namespace devbackend {

// A copy of one incoming request. QAbstractHttpServer reuses its request object for the next request on the
// same connection, so a delayed answer must not hold on to it.
struct HttpRequest
{
    QByteArray method;                  // upper case: GET, POST, ...
    QUrl url;
    QString path;                       // fully decoded
    QList<QPair<QString, QString>> queryItems; // decoded in order; "+" reads as a space, as the services read it
    QHash<QByteArray, QByteArray> headers; // names lower case
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    /// The decoded value of a query parameter, or a null string when it is absent.
    [[nodiscard]] QString queryValue(const QString &key) const
    {
        for (const auto &[name, value] : queryItems)
            if (name == key)
                return value.isNull() ? QStringLiteral("") : value;
        return {};
    }
    /// Splits a raw query into decoded items.
    [[nodiscard]] static QList<QPair<QString, QString>> decodeQuery(const QByteArray &rawQuery)
    {
        QList<QPair<QString, QString>> items;
        for (const QByteArray &part : rawQuery.split('&')) {
            if (part.isEmpty())
                continue;
            const qsizetype eq = part.indexOf('=');
            auto decode = [](QByteArray text) {
                return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
            };
            items.append({decode(eq < 0 ? part : part.left(eq)), eq < 0 ? QStringLiteral("") : decode(part.mid(eq + 1))});
        }
        return items;
    }
    /// The token of an "Authorization: Bearer ..." header, or empty.
    [[nodiscard]] QString bearerToken() const
    {
        const QByteArray value = header("authorization").trimmed();
        if (value.size() > 7 && value.left(7).compare("bearer ", Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value.mid(7).trimmed());
        return {};
    }
    [[nodiscard]] bool hasBearerHeader() const { return headers.contains("authorization"); }
};

} // namespace devbackend
