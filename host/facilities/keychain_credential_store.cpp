#include "facilities/keychain_credential_store.h"

#include "widgets/shell/completion.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcKeychain, "norvik.keychain")

namespace {

QThread *gKeychainThread = nullptr;

// Every keychain job runs on one thread of its own. The Secret Service needs several round
// trips, each finished on the event loop of the thread that asked; there they run beside the
// window's start-up instead of after it. One thread keeps the jobs in the order they were asked.
QObject *keychainContext() {
    static QObject *context = [] {
        gKeychainThread = new QThread;
        gKeychainThread->setObjectName(QStringLiteral("keychain"));
        auto *ctx = new QObject;
        ctx->moveToThread(gKeychainThread);
        gKeychainThread->start();
        qAddPostRoutine([] {
            gKeychainThread->quit();
            gKeychainThread->wait();
        });
        return ctx;
    }();
    return context;
}

struct JobResult {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// Starts `JobT` on the keychain thread; its result comes back on the caller's (the main) thread.
template <typename JobT>
shell::Completion<JobResult> runJob(const QString &service, const QString &key,
                                    std::optional<QString> text = std::nullopt) {
    shell::Completion<JobResult> done;
    QMetaObject::invokeMethod(
        keychainContext(),
        [done, service, key, text] {
            auto *job = new JobT(service);
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            job->setKey(key);
            if constexpr (std::is_same_v<JobT, QKeychain::WritePasswordJob>)
                job->setTextData(text.value_or(QString()));
            QObject::connect(job, &QKeychain::Job::finished, [done, job] {
                JobResult r{job->error(), job->errorString(), {}};
                if constexpr (std::is_same_v<JobT, QKeychain::ReadPasswordJob>)
                    r.text = job->textData();
                // Completions are set on the thread that awaits them.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [done, r] { done.set(r); }, Qt::QueuedConnection);
            });
            job->start();
        },
        Qt::QueuedConnection);
    return done;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : _service(std::move(service)) {}

QCoro::Task<platform::CredentialRead> KeychainCredentialStore::read(QString key) {
    const auto done = runJob<QKeychain::ReadPasswordJob>(_service, key);
    const JobResult job = co_await done;
    platform::CredentialRead r;
    switch (job.error) {
    case QKeychain::NoError:
        r.ok = true;
        r.value = job.text;
        break;
    case QKeychain::EntryNotFound:
        r.ok = true;
        break;
    default:
        r.error = job.errorString;
        r.unreachable = job.error == QKeychain::NoBackendAvailable;
        qCWarning(lcKeychain) << "read failed:" << r.error;
        break;
    }
    co_return r;
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QString value) {
    const auto done = runJob<QKeychain::WritePasswordJob>(_service, key, value);
    const JobResult job = co_await done;
    if (job.error != QKeychain::NoError)
        qCWarning(lcKeychain) << "write failed:" << job.errorString;
    co_return job.error == QKeychain::NoError;
}

QCoro::Task<bool> KeychainCredentialStore::remove(QString key) {
    const auto done = runJob<QKeychain::DeletePasswordJob>(_service, key);
    const JobResult job = co_await done;
    const bool gone = job.error == QKeychain::NoError || job.error == QKeychain::EntryNotFound;
    if (!gone)
        qCWarning(lcKeychain) << "remove failed:" << job.errorString;
    co_return gone;
}
