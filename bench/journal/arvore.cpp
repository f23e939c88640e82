#include "bench/journal/arvore.h"

#include <QDir>
#include <QFile>
#include <QVariantList>
#include <cstdio>

#include "app/recuperacao_programa.h"
#include "core/estruturas.h"
#include "core/layoutini.h"
#include "core/zrtable.h"
#include "janelas/inicio.h"
#include "journal/tabelas.h"
#include "platform/dbe/redolog.h"

namespace {

QString Geral(const QString& dir) { return QDir(dir).absoluteFilePath("ORBALISTRA") + '/'; }
QString Dados(const QString& dir) { return Geral(dir) + "DADOS/"; }

void Campo(TZrTable& t, const char* nome, const QString& valor) {
  t.FieldByName(QString::fromLatin1(nome))->SetAsString(valor);
}

bool GravaEmpresa() {
  TZrTable gece;
  gece.SetZRArquivo("GECE");
  gece.SetZRisGeral(true);
  if (!gece.AbreTabela(Estruturas)) return false;
  gece.Append();
  Campo(gece, "CODIGO", kEmpresa);
  Campo(gece, "NOME", "EMPRESA DE MEDICAO DO DIARIO LTDA");
  Campo(gece, "NOME_RED", "MEDICAO DIARIO");
  Campo(gece, "TIPO_DOC", "0");
  Campo(gece, "NUM_DOC", "11222333000181");
  Campo(gece, "SIMPLES", "0");
  Campo(gece, "ANOCTB", kAno);
  Campo(gece, "TIPO_HIST", "0");
  Campo(gece, "TIPO_ENT", "0");
  Campo(gece, "TERC_SETOR", "1");
  gece.Post();
  return true;
}

bool GravaConfiguracao() {
  TZrTable cgcf;
  if (!AbreArquivo(cgcf, "CGCF", kEmpresa, kAno, QString(), false, false, true)) return false;
  const TDigitosGrau digitos = DigitosBench();
  cgcf.Append();
  Campo(cgcf, "CODIGO", kEmpresa);
  Campo(cgcf, "NUM_GRAUS", "5");
  Campo(cgcf, "CTAMASCARA", MascaraBench());
  for (int g = 1; g <= kMaxGrausConta; ++g)
    cgcf.FieldByName(QStringLiteral("DIG_G%1").arg(g))->SetAsString(QString::number(digitos[g]));
  Campo(cgcf, "ZEROSDIR", "S");
  Campo(cgcf, "ZEROEGRAU", "N");
  Campo(cgcf, "PTONOGRAU", "S");
  for (int g = 1; g <= 9; ++g)
    cgcf.FieldByName(QStringLiteral("CODGRP%1").arg(g))->SetAsString(g <= 4 ? QString::number(g)
                                                                            : "0");
  Campo(cgcf, "RACC", "N");
  cgcf.Post();
  return true;
}

bool GravaPlano(const TPlanoBench& plano) {
  TZrTable cgpc;
  if (!AbreArquivo(cgpc, "CGPC", kEmpresa, kAno, QString(), false, false, true)) return false;
  for (const TConta& c : plano.contas)
    cgpc.AppendRecord({c.codigo, c.acesso, c.auxiliar, c.nome, c.acesso.isEmpty() ? "S" : "A",
                       QString::number(c.grau).rightJustified(2, '0'), QString()});
  return cgpc.RecordCount() == int(plano.contas.size());
}

bool GravaHistoricos(const TPlanoBench& plano) {
  TZrTable cghp;
  if (!AbreArquivo(cghp, "CGHP", QString(), QString(), QString(), false, false, true))
    return false;
  for (int i = 0; i < plano.historicos.size(); ++i)
    cghp.AppendRecord({QString::number(i + 1).rightJustified(5, '0'), plano.historicos[i],
                       QStringLiteral("2"), QString()});
  return true;
}

}  // namespace

QString ArquivoSQLite(const QString& dir) {
  return QDir(dir).absoluteFilePath("journal_bench.sqlite");
}

bool AbreArvore(const QString& dir) {
  InstalaRecuperacoes();  // what a killed station left is put right as the program does
  DiretorioGeral = Geral(dir);
  DiretorioDados = Dados(dir);
  dbe::redolog::SetWritePathSetting(DiretorioDados, {DiretorioGeral});
  ArquivoEstruturaGeral = "GERAL.STR";
  ArquivoEstruturaSistema = "CONTABIL.STR";
  DefineArquivoLayoutIni(QDir(dir).absoluteFilePath("layout.ini"));
  Estruturas.clear();
  bool geral = false, sistema = false;
  aStru dados;
  LeEstrutura(DiretorioGeral + ArquivoEstruturaGeral, geral, QChar('G'), Estruturas);
  LeEstrutura(DiretorioDados + ArquivoEstruturaSistema, sistema, QChar('E'), dados);
  Estruturas.insert(Estruturas.end(), dados.begin(), dados.end());
  if (!geral || !sistema) std::fprintf(stderr, "%s não tem catálogo\n", qPrintable(dir));
  return geral && sistema;
}

bool FazArvore(const QString& dir, const TPlanoBench& plano) {
  if (QDir(Geral(dir)).exists()) {
    std::fprintf(stderr, "%s já tem uma árvore de dados\n", qPrintable(Geral(dir)));
    return false;
  }
  if (!QDir().mkpath(Dados(dir))) return false;
  InstalaArquivosEstrutura(QStringLiteral(ORB_CATALOGUE_DIR), Dados(dir));
  if (!AbreArvore(dir)) return false;
  GravaLayoutTexto("SISTEMA", "Dados", DiretorioDados);
  GravaLayoutTexto("LANCAMENTOS", "Atualizacao", "0");
  if (!GravaEmpresa() || !GravaConfiguracao() || !GravaPlano(plano) ||
      !GravaHistoricos(plano)) {
    std::fprintf(stderr, "não foi possível gravar o cadastro da empresa\n");
    return false;
  }
  // the year's balances and every month's files exist from the start, as after a first open
  for (int m = 1; m <= 12; ++m) {
    TZrTable t;
    if (!AbreLancamentosMes(t, kEmpresa, kAno, m) || !AbreDocumentosMes(t, kEmpresa, kAno, m) ||
        !AbreMovimentoMes(t, kEmpresa, kAno, m))
      return false;
  }
  TZrTable saldos;
  return AbreSaldos(saldos, kEmpresa, kAno);
}

TNumeracao LeNumeracao(long& lancamentos) {
  TNumeracao n;
  lancamentos = 0;
  for (int m = 1; m <= 12; ++m) {
    TZrTable t;
    if (!AbreLancamentosMes(t, kEmpresa, kAno, m)) continue;
    for (t.First(); !t.Eof(); t.Next()) {
      n.lanc[size_t(m)] = std::max(n.lanc[size_t(m)], t.Fields()[CGLA::pLANC]->AsString().toInt());
      n.doc[size_t(m)] = std::max(n.doc[size_t(m)], t.Fields()[CGLA::pDOC]->AsString().toInt());
      ++lancamentos;
    }
  }
  return n;
}
