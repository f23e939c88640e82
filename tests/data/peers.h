// Independent readers of the shipped tables: python3-dbfread for the rows, Perl's XBase::Index
// for the index tags.
#pragma once

#include <QProcess>
#include <QString>

namespace peers {

// The rows of a DBF as dbfread gives them (cp1252): one line per row, the named fields
// joined by "|"; a line "ERRO: ..." when the peer failed.
inline QString DbfRead(const QString& dbf, const QString& campos) {
  const QString script = QStringLiteral(
      "import sys\n"
      "from dbfread import DBF\n"
      "t = DBF(sys.argv[1], encoding='cp1252')\n"
      "for r in t:\n"
      "    sys.stdout.write('|'.join(str(r[c]) for c in sys.argv[2].split(',')) + '\\n')\n");
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, dbf, campos});
  p.waitForFinished(120000);
  if (p.exitCode() != 0)
    return QStringLiteral("ERRO: ") + QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of keys XBase::Index walks in a tag of an MDX; -1 when the peer failed.
inline int XBaseTagKeys(const QString& mdx, const QString& tag) {
  QProcess p;
  p.start(QStringLiteral("perl"),
          {QStringLiteral("-MXBase::Index"), QStringLiteral("-e"),
           QStringLiteral("my $i = XBase::Index->new($ARGV[0], tag => $ARGV[1]) or exit 2;"
                          "$i->prepare_select; my $n = 0; $n++ while $i->fetch; print $n"),
           mdx, tag});
  p.waitForFinished(120000);
  if (p.exitCode() != 0) return -1;
  return p.readAllStandardOutput().trimmed().toInt();
}

}  // namespace peers
