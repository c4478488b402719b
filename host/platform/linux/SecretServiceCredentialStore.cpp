#include "platform/linux/SecretServiceCredentialStore.h"

#include <qt6keychain/keychain.h>

namespace host {
namespace {

// Jobs delete themselves after `finished`. QtKeychain runs them one at a time in the order they were started,
// so a write followed at once by a read of the same key reads what was written.
template<typename JobT>
JobT *makeJob(const QString &key)
{
    auto *job = new JobT(QString::fromLatin1(SecretServiceCredentialStore::kService));
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

void SecretServiceCredentialStore::read(const QString &key, ReadDone done)
{
    auto *job = makeJob<QKeychain::ReadPasswordJob>(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)]() {
        if (job->error() != QKeychain::NoError)
            done(std::nullopt);
        else
            done(QString::fromUtf8(job->binaryData()));
    });
    job->start();
}

void SecretServiceCredentialStore::write(const QString &key, const QString &value, Done done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setBinaryData(value.toUtf8());
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, done = std::move(done)]() { done(job->error() == QKeychain::NoError); });
    job->start();
}

void SecretServiceCredentialStore::remove(const QString &key, Done done)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)]() {
        const QKeychain::Error error = job->error();
        done(error == QKeychain::NoError || error == QKeychain::EntryNotFound);
    });
    job->start();
}

std::unique_ptr<CredentialStore> createCredentialStore()
{
    return std::make_unique<SecretServiceCredentialStore>();
}

} // namespace host
