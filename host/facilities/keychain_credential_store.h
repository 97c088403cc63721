#pragma once
// The protected credential store over the desktop's Secret Service (QtKeychain). Never falls
// back to a plain file: when no keyring answers, every call reports failure.

#include "platform/facilities.h"

class KeychainCredentialStore final : public platform::CredentialStoreFacility {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Norvik"));
    QCoro::Task<platform::CredentialRead> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString _service;
};
