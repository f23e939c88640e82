// The SMTP password of the e-mail account, kept in GEEM.SENHA encrypted. The account is the
// office's, shared by every user and station of the data tree, so the key lies beside the
// table: the file "GEEM.CHV" in the data root (32 random bytes), made on first use with the
// access rights of GEEM.DBF. Whoever may read the data tree may read the password; a copy of
// the table alone (an attachment, a table browsed elsewhere) does not give it away.
//
// Stored text: "$2$" + base64(nonce 12 | ciphertext | tag 16).
//   keystream  HMAC-SHA256(Kc, nonce | counter) blocks, Kc = HMAC-SHA256(key, "cifra")
//   tag        HMAC-SHA256(Ka, prefix | nonce | ciphertext) cut to 16 bytes,
//              Ka = HMAC-SHA256(key, "autentica")
// "$1$" texts, written by earlier versions under a key of one system user's settings store
// ("Software\ORBALISTRA\Contabilidade", value "ChaveEmail"), are still read by that user;
// the next save stores the password under the shared key. A text that does not authenticate
// (a missing or replaced key file, a damaged field) reads as no password: it is typed again.
#pragma once

#include <QString>
#include <optional>

// The longest password that fits the field once encrypted, in UTF-8 bytes.
inline constexpr int kSenhaEmailMaxBytes = 60;

// The key file of a data root ("" : DiretorioGeral).
QString ArquivoChaveEmail(const QString& pastaGeral = {});

// The text to store for a password; empty for an empty password. Makes the key file when
// missing or damaged; raises when it cannot be written.
QString CifraSenhaEmail(const QString& senha, const QString& pastaGeral = {});
// The password of a stored text; nothing when it cannot be read with the key. An empty
// stored text is the empty password.
std::optional<QString> DecifraSenhaEmail(const QString& armazenada,
                                         const QString& pastaGeral = {});
