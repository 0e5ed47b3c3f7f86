#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform {

// Per-user protection of small secrets (the proxy password): libsodium secretbox with a
// random key kept in the user's config folder (folder 0700, key file 0600). Only the same
// user on the same machine can open what protect() sealed. A key file that is not the
// user's alone is never used.
class DataProtection
{
public:
    // keyFolder defaults to $XDG_CONFIG_HOME/ambrolin (or ~/.config/ambrolin).
    explicit DataProtection(QString keyFolder = defaultKeyFolder());

    static QString defaultKeyFolder();

    // Seals the bytes (nonce + ciphertext). Creates the key on first use; raises platform::Error
    // when the key cannot be created, or with keyProblem()'s text when it is refused.
    QByteArray protect(QByteArrayView plain) const;
    // Opens what protect() sealed; nullopt when the data are damaged or the key is missing or
    // wrong.
    std::optional<QByteArray> unprotect(QByteArrayView sealed) const;

    // Why the key file is refused, in words the user can act on: a link, a file of
    // another user, a mode other than 0600, a wrong size (partly written). nullopt when
    // the key is usable or simply not there yet.
    std::optional<QString> keyProblem() const;

    // Removes the temporary key files that a program killed while creating the key left in
    // the key folder.
    void removeStaleTemporaries() const;

private:
    QString m_keyFolder;
};

} // namespace platform
