/*
 * Implements the secret store on QtKeychain with one job per call. Each job runs in a local event
 * loop that a timer bounds, and its error is turned into the store's result. Jobs are held by a
 * unique_ptr whose deleter defers deletion. A job that times out is released and set to
 * auto-delete, so it frees itself when it finishes. Secret bytes pass through QString as Latin-1,
 * so every byte value arrives unchanged.
 */
#include "ui/common/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace zepora::ui {
namespace {

// Runs the job; false when it did not finish before the deadline (the job is then left to finish
// and delete itself).
bool runJob(QKeychain::Job* job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The timer and the connection both use the loop as their context, so neither fires into the
    // locals after runJob returns.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may report finished during start(); in that case the loop is never entered.
    if (!finished) loop.exec();
    return finished;
}

// A finished job is deleted with its owner; one that outlives its deadline deletes itself once it
// finishes.
struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};
template <class Job>
using JobPtr = std::unique_ptr<Job, JobDeleter>;

template <class Job>
JobPtr<Job> makeJob(const QString& service, const std::string& name)
{
    JobPtr<Job> job(new Job(service));
    // With auto-delete off, the job stays alive after finishing, so its error and data can still
    // be read.
    job->setAutoDelete(false);
    job->setKey(QString::fromStdString(name));
    return job;
}

template <class Job>
bool finish(JobPtr<Job>& job, int timeoutMs)
{
    if (runJob(job.get(), timeoutMs)) return true;
    // A job that timed out may still be running: release stops the deleter from scheduling it, and
    // auto-delete frees it later.
    job.release()->setAutoDelete(true);
    return false;
}

// Secrets are code page 936 bytes; Latin-1 carries them through QString unchanged.
QString bytesToText(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string timeoutText()
{
    return "the key ring did not answer in time";
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
}

core::SecretStore::Result KeychainSecretStore::readSecret(const std::string& name, std::string& value,
                                                          std::string& error)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, name);
    if (!finish(job, m_timeoutMs)) {
        error = timeoutText();
        return Result::Failed;
    }
    // A missing entry gives NotFound rather than Failed, so callers can tell an absent secret from
    // a failing key ring.
    if (job->error() == QKeychain::EntryNotFound) return Result::NotFound;
    if (job->error() != QKeychain::NoError) {
        error = job->errorString().toStdString();
        return Result::Failed;
    }
    value = job->textData().toLatin1().toStdString();
    return Result::Ok;
}

bool KeychainSecretStore::writeSecret(const std::string& name, const std::string& value, std::string& error)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, name);
    job->setTextData(bytesToText(value));
    if (!finish(job, m_timeoutMs)) {
        error = timeoutText();
        return false;
    }
    if (job->error() == QKeychain::NoError) return true;
    error = job->errorString().toStdString();
    return false;
}

bool KeychainSecretStore::removeSecret(const std::string& name, std::string& error)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, name);
    if (!finish(job, m_timeoutMs)) {
        error = timeoutText();
        return false;
    }
    // Removing an entry that is not there counts as success.
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) return true;
    error = job->errorString().toStdString();
    return false;
}

} // namespace zepora::ui
