#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The host's credential store (`velmora.ai/keychain`): one secret string per key. Every operation returns an
// outcome and never throws: a store the host cannot reach reads as nothing and refuses writes and deletes.
class KeychainClient
{
public:
    /// The stored string ("" for an empty one); nothing when there is none or it cannot be read.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> read(QString key);
    /// True when the store took value.
    [[nodiscard]] static QCoro::Task<bool> write(QString key, QString value);
    /// True when the key is gone (deleted or never there).
    [[nodiscard]] static QCoro::Task<bool> remove(QString key);
};
