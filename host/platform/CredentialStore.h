#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace host {

// The system's secret store for the app's strings (its saved session, this desktop's id), one entry per key.
// Every operation answers once, later, on the UI thread; operations finish in the order they were started.
class CredentialStore
{
public:
    using ReadDone = std::function<void(std::optional<QString> value)>;
    using Done = std::function<void(bool ok)>;

    virtual ~CredentialStore() = default;

    /// The stored text ("" for an empty one); nullopt when there is none or the store cannot be read.
    virtual void read(const QString &key, ReadDone done) = 0;
    /// Creates or replaces the entry; false when the store refused it. Never falls back to a plain file.
    virtual void write(const QString &key, const QString &value, Done done) = 0;
    /// True when the entry was removed or did not exist; false on any other failure.
    virtual void remove(const QString &key, Done done) = 0;
};

[[nodiscard]] std::unique_ptr<CredentialStore> createCredentialStore();

} // namespace host
