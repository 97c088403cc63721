#include "facilities/keychain_credential_store.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <memory>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcKeychain, "norvik.keychain")

namespace {

template <typename JobT>
std::unique_ptr<JobT, void (*)(JobT *)> makeJob(const QString &service, const QString &key)
{
    auto *job = new JobT(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return {job, [](JobT *j) { j->deleteLater(); }};
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : _service(std::move(service)) {}

QCoro::Task<platform::CredentialRead> KeychainCredentialStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    platform::CredentialRead r;
    switch (job->error()) {
    case QKeychain::NoError:
        r.ok = true;
        r.value = job->textData();
        break;
    case QKeychain::EntryNotFound:
        r.ok = true;
        break;
    default:
        r.error = job->errorString();
        qCWarning(lcKeychain) << "read failed:" << r.error;
        break;
    }
    co_return r;
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(_service, key);
    job->setTextData(value);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError)
        qCWarning(lcKeychain) << "write failed:" << job->errorString();
    co_return job->error() == QKeychain::NoError;
}

QCoro::Task<bool> KeychainCredentialStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(_service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    const auto err = job->error();
    co_return err == QKeychain::NoError || err == QKeychain::EntryNotFound;
}
