// govfiles_bench import DIR FILE: the text import of FILE (written first when missing:
// 100,000 delimited cp1252 lines over months 1 to 4, every line with both sides) into a tree
// that journal_bench make wrote, one run per month (a run takes one month's lines), in the
// batch scope. Against: the same entries appended and posted as journal_bench make posts
// them (CGLAmm appends and TDocumentosMes), under another document number.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <map>

#include "bench/govfiles/comandos.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "core/zrtable.h"
#include "dbfengine/codepage.h"
#include "govfiles/importa_lancamentos.h"
#include "journal/mescontabil.h"
#include "journal/tabelas.h"
#include "platform/dbe/syncscope.h"

namespace {

using RelogioImp = std::chrono::steady_clock;

double SegundosImp(RelogioImp::time_point t) {
  return std::chrono::duration<double>(RelogioImp::now() - t).count();
}

constexpr int kLinhasImp = 100000;
constexpr int kMesesImp = 4;

QStringList AnaliticasImp(const QString& empresa, const QString& ano) {
  QStringList r;
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true)) return r;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() == QLatin1String("A"))
      r << t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  return r;
}

bool EscreveArquivoImp(const QString& caminho, const QStringList& contas) {
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly)) return false;
  quint32 s = 20250401u;
  auto proximo = [&s] { return s = s * 1664525u + 1013904223u; };
  for (int i = 0; i < kLinhasImp; ++i) {
    const int mes = 1 + i * kMesesImp / kLinhasImp;
    const int dia = 1 + int(proximo() % 28);
    const QString deb = contas[int(proximo() % quint32(contas.size()))];
    QString cred = contas[int(proximo() % quint32(contas.size()))];
    if (cred == deb) cred = contas[(contas.indexOf(deb) + 1) % contas.size()];
    const qint64 c = 1 + qint64(proximo() % 1000000u);
    const QString linha = QStringLiteral("%1;%2;%3,%4;%5/%6/2025;Importação nº %7 ção;\r\n")
                              .arg(deb, cred)
                              .arg(c / 100)
                              .arg(c % 100, 2, 10, QLatin1Char('0'))
                              .arg(dia, 2, 10, QLatin1Char('0'))
                              .arg(mes, 2, 10, QLatin1Char('0'))
                              .arg(i + 1);
    const std::string b = dbfengine::QStringToAnsi(linha);
    f.write(b.data(), qint64(b.size()));
  }
  return true;
}

// The lines of FILE by month, each month's part in its own file beside FILE.
std::map<int, QString> PartesPorMesImp(const QString& arquivo) {
  std::map<int, QString> partes;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return partes;
  std::map<int, QByteArray> conteudo;
  for (const QByteArray& l : f.readAll().split('\n')) {
    const QList<QByteArray> campos = l.split(';');
    if (campos.size() < 4) continue;
    conteudo[campos[3].mid(3, 2).toInt()] += l + '\n';
  }
  for (const auto& [mes, bytes] : conteudo) {
    const QString parte = arquivo + QStringLiteral(".%1").arg(mes, 2, 10, QLatin1Char('0'));
    QFile p(parte);
    if (!p.open(QIODevice::WriteOnly)) continue;
    p.write(bytes);
    partes[mes] = parte;
  }
  return partes;
}

TLayoutImportacao LayoutImp(const QString& doc) {
  TLayoutImportacao l;
  l.NOME = QStringLiteral("BENCH");
  l.TIPO = QStringLiteral("2");
  l.SEPARADOR = QStringLiteral(";");
  l.NUMDOC = doc;
  l.Campos[clContaDebito] = QStringLiteral("001000");
  l.Campos[clContaCredito] = QStringLiteral("002000");
  l.Campos[clValor] = QStringLiteral("003000  S");
  l.Campos[clData] = QStringLiteral("004002  2");
  l.Campos[clComplemento] = QStringLiteral("005000");
  return l;
}

int ImportaBench(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "uso: govfiles_bench import DIR FILE\n");
    return 2;
  }
  const QString empresa = QStringLiteral("0001"), ano = QStringLiteral("2025");
  const QString arquivo = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[3]));
  if (!AbreArvore(QString::fromLocal8Bit(argv[2]))) return 1;
  if (!QFileInfo::exists(arquivo) && !EscreveArquivoImp(arquivo, AnaliticasImp(empresa, ano))) {
    std::fprintf(stderr, "não foi possível escrever %s\n", qPrintable(arquivo));
    return 1;
  }
  const std::map<int, QString> partes = PartesPorMesImp(arquivo);

  // ours: the import, checked whole and then written and posted, month by month
  std::map<int, TLeituraImportacao> leituras;
  long linhas = 0;
  const auto inicio = RelogioImp::now();
  {
    dbe::TBatchScope lote;
    for (const auto& [mes, parte] : partes) {
      TParametrosImportacao p;
      p.empresa = empresa;
      p.ano = ano;
      p.mes = mes;
      p.arquivo = parte;
      p.layout = LayoutImp(QStringLiteral("99001"));
      p.lancInicial = PrimeiroLancamentoProposto(empresa, ano, mes);
      TLeituraImportacao r = LeArquivoImportacao(p, {});
      if (!r.Valida()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.problemas.mid(0, 5).join('\n')));
        return 1;
      }
      GravaImportacao(p, r, TDocumentoExistente::Mantem);
      linhas += long(r.entradas.size());
      leituras[mes] = std::move(r);
    }
    lote.End();
  }
  const double nossa = SegundosImp(inicio);

  // journal_bench make's posting of the same entries (already parsed), document 99002
  const auto inicioRef = RelogioImp::now();
  {
    dbe::TBatchScope lote;
    for (const auto& [mes, r] : leituras) {
      TZrTable cgla;
      if (!AbreLancamentosMes(cgla, empresa, ano, mes)) return 1;
      TDocumentosMes documentos(empresa, ano, TextoMes(mes),
                                TContextoMes::DaEmpresa(empresa, ano, mes).Digitos, &cgla);
      int n = PrimeiroLancamentoProposto(empresa, ano, mes).toInt();
      for (const TEntradaImportada& e : r.entradas)
        cgla.AppendRecord({QStringLiteral("%1").arg(n++, 5, 10, QLatin1Char('0')),
                           QStringLiteral("99002"), e.DATA, QStringLiteral("00000"), e.DEB,
                           e.CRED, e.DEB_ACE, e.DEB_AUX, e.CRE_ACE, e.CRE_AUX,
                           Reais(e.centavos), e.CODHIST, e.HIST, QString(), QString()});
      documentos.Atualiza(QStringLiteral("99002"), mdPosta);
    }
    lote.End();
  }
  const double referencia = SegundosImp(inicioRef);
  for (const auto& [mes, parte] : partes) QFile::remove(parte);

  std::printf("import: %ld lines in %.2f s, %.0f lines/s\n", linhas, nossa, double(linhas) / nossa);
  std::printf("make-style posting of the same entries: %.2f s, %.0f entries/s\n", referencia,
              double(linhas) / referencia);
  std::printf("ratio %.2f\n", nossa / referencia);
  return 0;
}

const bool registradoImportaBench =
    RegistraComandoBench("import", &ImportaBench, "DIR FILE");

}  // namespace
