// The SMTP password of the e-mail account, kept in GEEM.SENHA encrypted with a key that
// never lies in the shared table: 32 random bytes per user in the settings store
// ("Software\ORBALISTRA\Contabilidade", value "ChaveEmail"), made on first use.
//
// Stored text: "$1$" + base64(nonce 12 | ciphertext | tag 16).
//   keystream  HMAC-SHA256(Kc, nonce | counter) blocks, Kc = HMAC-SHA256(key, "cifra")
//   tag        HMAC-SHA256(Ka, "$1$" | nonce | ciphertext) cut to 16 bytes,
//              Ka = HMAC-SHA256(key, "autentica")
// A stored text that does not authenticate under this user's key (another user or station,
// a damaged field) reads as no password: the user types it again.
#pragma once

#include <QString>
#include <optional>

// The longest password that fits the field once encrypted, in UTF-8 bytes.
inline constexpr int kSenhaEmailMaxBytes = 60;

// The text to store for a password; empty for an empty password.
QString CifraSenhaEmail(const QString& senha);
// The password of a stored text; nothing when it cannot be read with this user's key.
// An empty stored text is the empty password.
std::optional<QString> DecifraSenhaEmail(const QString& armazenada);
