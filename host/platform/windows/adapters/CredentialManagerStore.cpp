/*
 * Makes each credential call at once on the caller's thread and queues only its answer, so `done`
 * never runs inside read, write or remove, and answers keep call order.
 */
#include "CredentialManagerStore.h"

#include "AnswerLater.h"

namespace host {

void CredentialManagerStore::read(const QString &key, ReadDone done)
{
    std::optional<QString> answer;
    // No value leaves the answer unset, while a stored empty string still answers as a set, empty
    // QString.
    if (const std::optional<std::string> value = m_manager.read(key.toStdString()))
        answer = QString::fromUtf8(value->data(), qsizetype(value->size()));
    win::answerLater([done = std::move(done), answer] { done(answer); });
}

void CredentialManagerStore::write(const QString &key, const QString &value, Done done)
{
    const bool ok = m_manager.write(key.toStdString(), value.toStdString());
    win::answerLater([done = std::move(done), ok] { done(ok); });
}

void CredentialManagerStore::remove(const QString &key, Done done)
{
    const bool ok = m_manager.remove(key.toStdString());
    win::answerLater([done = std::move(done), ok] { done(ok); });
}

std::unique_ptr<CredentialStore> createCredentialStore()
{
    return std::make_unique<CredentialManagerStore>();
}

} // namespace host
