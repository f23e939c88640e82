// The year transfer's balance and fixed-asset steps.
#include <QDate>
#include <map>
#include <vector>

#include "core/campos.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "journal/transferencia_arquivos.h"
#include "journal/transferencia_interno.h"

namespace {

struct TLinhaSaldo {
  QString conta, tipo;
  QVariant debito, credito;
};

std::vector<TLinhaSaldo> LeAberturas(TZrTable& cgsc) {
  std::vector<TLinhaSaldo> v;
  const QString tag = cgsc.IndexName();
  cgsc.SetIndexName(CGSC::TagMesTipo);
  for (LocalizaProximo(cgsc, {QString::fromLatin1(CGSC::MesAbertura)});
       !cgsc.Eof() && TextoCampo(cgsc, CGSC::MES) == QLatin1String(CGSC::MesAbertura); cgsc.Next())
    v.push_back({TextoCampo(cgsc, CGSC::CONTAS), TextoCampo(cgsc, CGSC::TIPO),
                 cgsc.FieldByName(CGSC::DEBITO)->AsVariant(),
                 cgsc.FieldByName(CGSC::CREDITO)->AsVariant()});
  cgsc.SetIndexName(tag);
  return v;
}

void GravaAberturas(TZrTable& cgsc, const std::vector<TLinhaSaldo>& linhas) {
  ApagaMesesSaldos(cgsc, {QString::fromLatin1(CGSC::MesAbertura)});
  for (const TLinhaSaldo& l : linhas) {
    cgsc.Append();
    cgsc.FieldByName(CGSC::CONTAS)->SetAsString(l.conta);
    cgsc.FieldByName(CGSC::MES)->SetAsString(CGSC::MesAbertura);
    cgsc.FieldByName(CGSC::TIPO)->SetAsString(l.tipo);
    cgsc.FieldByName(CGSC::DEBITO)->SetAsVariant(l.debito);
    cgsc.FieldByName(CGSC::CREDITO)->SetAsVariant(l.credito);
    cgsc.Post();
  }
}

}  // namespace

bool TTransferenciaSaldos::TExecucao::Saldos() {
  Passo(QStringLiteral("Transferindo saldos das contas..."));
  TGruposConta grupos;
  CarregaGruposConta(o.Empresa, o.Ano, grupos);
  TZrTable plano, saldos;
  AbreTabelaAno(plano, QStringLiteral("CGPC"), o.Empresa, o.Ano);
  const bool temSaldos = AbreTabelaAnoExistente(saldos, CGSC::Arquivo, o.Empresa, o.Ano);
  std::vector<TLinhaSaldo> aberturas;
  std::vector<QStringList> contas;  // CODIGO, ACESSO, AUXILIAR, NOME, TIPO
  const int total = plano.RecordCount();
  int feitos = 0;
  for (plano.First(); !plano.Eof(); plano.Next()) {
    Progresso(++feitos, total);
    if (Parar()) return false;
    const QString codigo = TextoCampo(plano, "CODIGO");
    if (codigo.isEmpty() || !temSaldos) continue;
    TSaldoMes s;
    SaldoContaMes(codigo, 12, o.Modo, s, grupos, saldos);
    const qint64 centavos = Centavos(s.SaldoAtual);
    if (centavos == 0) continue;
    aberturas.push_back({codigo, QString::fromLatin1(CGSC::TipoMovimento), Reais(centavos), {}});
    contas.push_back({codigo, TextoCampo(plano, "ACESSO"), TextoCampo(plano, "AUXILIAR"),
                      TextoCampo(plano, "NOME"), TextoCampo(plano, "TIPO")});
  }

  TZrTable planoDestino;
  AbreTabelaAno(planoDestino, QStringLiteral("CGPC"), o.Empresa, destino);
  for (const QStringList& c : contas) {
    if (planoDestino.LocalizaChave({c[0]})) continue;
    planoDestino.Append();
    const char* campos[] = {"CODIGO", "ACESSO", "AUXILIAR", "NOME", "TIPO"};
    for (int i = 0; i < 5; ++i)
      planoDestino.FieldByName(campos[i])->SetAsString(c[i]);
    planoDestino.Post();
  }

  // Only the opening rows are replaced: the months already posted in the next year stay.
  TZrTable saldosDestino;
  AbreSaldos(saldosDestino, o.Empresa, destino);
  const std::vector<TLinhaSaldo> anteriores = LeAberturas(saldosDestino);
  desfazer.Registra([this, anteriores] {
    TZrTable t;
    AbreSaldos(t, o.Empresa, destino);
    GravaAberturas(t, anteriores);
  });
  GravaAberturas(saldosDestino, aberturas);
  return true;
}

namespace {

QString Identidade(const TDataSet& t) {
  return TextoCampo(t, "CONTA") + QLatin1Char('|') + TextoCampo(t, "NUMEROBEM") + QLatin1Char('|') +
         t.FieldByName(QStringLiteral("DATAAQUIS"))->AsDate().toString(QStringLiteral("yyyyMMdd"));
}

// The latest balance row of an asset: its opening values for the next year.
struct TSaldoBem {
  QString ordem;  // DATA and BXSEQ, compared as text
  QVariant qtInicial, dataBal, vrBalanco, qtInd, vrDep, qtIndDep;
  double indices = 0;  // CORINDSLD
};

std::map<QString, TSaldoBem> UltimosSaldosBens(const QString& empresa, const QString& ano) {
  std::map<QString, TSaldoBem> m;
  TZrTable t;
  if (!AbreTabelaAnoExistente(t, QStringLiteral("CGAS"), empresa, ano)) return m;
  auto v = [&t](const char* c) { return t.FieldByName(c)->AsVariant(); };
  for (t.First(); !t.Eof(); t.Next()) {
    const QString ordem =
        t.FieldByName(QStringLiteral("DATA"))->AsDate().toString(QStringLiteral("yyyyMMdd")) +
        TextoCampo(t, "BXSEQ").rightJustified(3, QLatin1Char(' '));
    auto it = m.find(Identidade(t));
    if (it != m.end() && it->second.ordem > ordem) continue;
    m[Identidade(t)] = {ordem,         v("BENSSLD"),  v("DATA"),
                        v("CORVRSLD"), v("CORINDSLD"), v("DEPVRSLD"),
                        v("DEPINDSLD"), t.FieldByName(QStringLiteral("CORINDSLD"))->AsFloat()};
  }
  return m;
}

const char* const kCamposBem[] = {"CONTA",      "NUMEROBEM",  "DATAAQUIS", "BEMORIGEM",
                                  "NATUBEM",    "DESCRICAO",  "NUMARQV",   "TIPOBEM",
                                  "FORNECEDOR", "TPDOCAQUIS", "NOTAFISCAL", "SERIEDOC",
                                  "VRAQUIS",    "VRIND",      "TAXADEP",   "CTADEP",
                                  "CTADEPDESP"};
const char* const kAberturaBem[] = {"QTINICIAL", "DATABAL", "VRBALANCO",
                                    "QTIND",     "VRDEP",   "QTINDDEP"};

}  // namespace

bool TTransferenciaSaldos::TExecucao::Bens() {
  TZrTable bens;
  if (!AbreTabelaAnoExistente(bens, QStringLiteral("CGAC"), o.Empresa, o.Ano)) return true;
  Passo(QStringLiteral("Transferindo bens do ativo..."));
  const std::map<QString, TSaldoBem> saldos = UltimosSaldosBens(o.Empresa, o.Ano);
  TZrTable destinoBens;
  AbreTabelaAno(destinoBens, QStringLiteral("CGAC"), o.Empresa, destino);
  std::map<QString, int> existentes;
  for (destinoBens.First(); !destinoBens.Eof(); destinoBens.Next())
    existentes[Identidade(destinoBens)] = destinoBens.RecNo();
  const int total = bens.RecordCount();
  int feitos = 0;
  for (bens.First(); !bens.Eof(); bens.Next()) {
    Progresso(++feitos, total);
    if (Parar()) return false;
    const QString id = Identidade(bens);
    const auto s = saldos.find(id);
    // nothing left in index units: the asset is gone
    if (s != saldos.end() && qAbs(s->second.indices) < 0.00005) continue;
    const auto e = existentes.find(id);
    if (e != existentes.end()) {
      if (!o.SobreporBens) continue;
      destinoBens.SetRecNo(e->second);
      destinoBens.Edit();
    } else {
      destinoBens.Append();
    }
    for (const char* c : kCamposBem)
      destinoBens.FieldByName(c)
          ->SetAsVariant(bens.FieldByName(c)->AsVariant());
    if (s != saldos.end()) {
      const QVariant valores[] = {s->second.qtInicial, s->second.dataBal, s->second.vrBalanco,
                                  s->second.qtInd,     s->second.vrDep,   s->second.qtIndDep};
      for (int i = 0; i < 6; ++i)
        destinoBens.FieldByName(kAberturaBem[i])->SetAsVariant(valores[i]);
    } else {
      for (const char* c : kAberturaBem)
        destinoBens.FieldByName(c)
            ->SetAsVariant(bens.FieldByName(c)->AsVariant());
    }
    destinoBens.Post();
  }
  return true;
}
