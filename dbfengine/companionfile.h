// Files that travel beside a table (memo, NTX, MDX) as they are found on a case-sensitive disk.
// DOS-era products wrote their names in upper case, ours builds them in the case of the
// extension it appends; both must find each other.
#pragma once

class QString;

namespace dbfengine {

// The existing file whose name equals path's name without regard to ASCII case, in path's
// folder. The exact name wins when it exists; among several other spellings the first in byte
// order is taken, so every station picks the same one. Without any match, path itself (a file
// to be created there keeps the name asked for).
QString FindCompanionFile(const QString& path);

// The entry of path's folder that answers to path's name in any ASCII case, by the rule above,
// or empty when there is none. Anything at the name counts (a folder, a dangling link): a
// table's name taken by something that is no table must be refused when opened, never be
// mistaken for a missing table and created or passed over.
QString FindAnySpelling(const QString& path);

// Whether two names are one to the DOS products: ASCII letters without regard to case, other
// letters as they are.
bool SameIgnoringAsciiCase(const QString& a, const QString& b);

}  // namespace dbfengine
