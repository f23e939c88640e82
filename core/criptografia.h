// The password scrambler and the station's registry copy of the users.
//
// Criptografa turns a text into pairs of upper-case hexadecimal digits (a random start
// value, then one pair per character) and back. It keeps passwords in CTUS.SENHA, in the
// registry copy and the station name of the audit trail unreadable; it is no cipher, its
// key is a fixed text of the program.
//
// The registry copy ("System\CurrentControlSet\Control\Windows\Kernel32.dll" under the
// machine-wide root) holds one string value per user: the login disguised by a fixed letter
// substitution as its name, a salted one-way check of the password as its data (nothing the
// password reads back from: the copy only tells whether a typed password is right). Entries
// an earlier version kept scrambled become checks at the first write access. Registry failures
// never reach the caller: reads give 0, false or empty, writes are skipped.
#pragma once

#include <QString>
#include <QStringList>

// The registry key of the copy, under HKEY_LOCAL_MACHINE.
inline constexpr const char* kChaveUsuariosRegistro =
    "System\\CurrentControlSet\\Control\\Windows\\Kernel32.dll";

// Mode "C" scrambles, "D" unscrambles (exactly these upper-case letters); any other mode,
// and an empty text, give an empty text. Characters are taken as bytes of the Windows code
// page. "D" raises EKitConvertError when a pair is not two hexadecimal digits (also for a
// non-empty text shorter than four characters).
QString Criptografa(const QString& modo, const QString& texto);
// Mode "C" with a given start value (0..255) in place of the random one.
QString CriptografaComInicio(int inicio, const QString& texto);

// Mode "C" disguises every upper-case letter by its symbol, "D" turns the symbols back;
// other characters stay, any other mode returns the text unchanged.
QString CodificaNomeRegistro(const QString& modo, const QString& texto);

// The value names of the copy (still disguised), in the store's order; their number.
int LeUsuariosRegistro(QStringList& nomes);
bool ExistemUsuariosRegistro();
// Writes (or replaces) the check of a user's password; always true. An empty password
// removes the login from the copy.
bool GravaUsuarioRegistro(const QString& login, const QString& senha);
// What the copy holds for a login (its password check); empty when it holds nothing.
QString LeSenhaRegistro(const QString& login);
// The copy holds the login and the password is its own (never an empty one).
bool ConfereSenhaRegistro(const QString& login, const QString& senha);
bool ApagaUsuarioRegistro(const QString& login);  // always true
// Deletes the whole copy; true also when it never existed.
bool ApagaChaveUsuarios();
// The path lies on a network file system (NFS, SMB/CIFS, SSHFS and the like).
bool UnidadeDeRede(const QString& caminho);

// Rebuilds from the registry copy the users CTUS lacks (numbered by their position in the
// copy: "001", "002"...; no profile, audited) and opens CTUA so that it exists. The login
// accepted from the copy gets its password (scrambled as CTUS keeps it); the copy holds no
// other, so every other user rebuilt gets one nobody knows. Table errors reach the caller.
void MigraUsuariosRegistro(const QString& loginAceito, const QString& senhaAceita);
