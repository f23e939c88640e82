// The changes the reprocessing makes to the derived tables: document totals, the month's
// balance rows, movement. Each table is read whole first and compared with what the entries
// make; only the rows that differ are written, by record number afterwards (a Delete moves the
// cursor, back over rows already seen when it takes the last one, and a walk that writes as it
// goes would take those for second rows).
#include <QHash>
#include <optional>
#include <set>
#include <vector>

#include "core/arquivoslivros.h"
#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "journal/reprocessa_comum.h"
#include "journal/reprocessa_interno.h"

namespace reprocessa_interno {

namespace {

QVariant Valor(qint64 centavos) {
  return centavos == 0 ? QVariant() : QVariant(Reais(centavos));
}

// A money field as read in the walk: its cents, or none when null.
std::optional<qint64> Lido(TZrTable& t, int pos) {
  const TField* f = t.Fields()[pos];
  return f->IsNull() ? std::nullopt : std::optional<qint64>(Centavos(f->AsFloat()));
}

// Whether a field read as lido must be set to novo (null when novo is 0).
bool Difere(const std::optional<qint64>& lido, qint64 novo) {
  if (novo == 0) return lido.has_value();
  return !lido || *lido != novo;
}

QString SemBrancosFinais(QString texto) {
  while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
  return texto;
}

// Natural order: a record reached by number through a tag would be searched for in it.
void OrdemNatural(TZrTable& t) {
  if (!t.IndexName().isEmpty()) t.SetIndexName(QString());
}

}  // namespace

bool TMudancas::Vazia() const {
  return apagar.empty() && corrigir.empty() && acrescentar.empty();
}

int TMudancas::Tamanho() const {
  return int(apagar.size() + corrigir.size() + acrescentar.size());
}

TMudancas MudancasTotais(TZrTable& cgls, const std::map<QString, TTotaisDoc>& documentos) {
  TMudancas m;
  std::set<QString> vistos;
  for (cgls.First(); !cgls.Eof(); cgls.Next()) {
    if (cgls.IsDeleted()) continue;
    const QString doc = cgls.Fields()[CGLS::pCODIGO]->AsString().trimmed();
    if (!vistos.insert(doc).second) {  // it would count its document twice
      m.apagar.push_back(cgls.RecNo());
      continue;
    }
    const auto it = documentos.find(doc);
    const TTotaisDoc t = it == documentos.end() ? TTotaisDoc{} : it->second;
    const TField* cal = cgls.Fields()[CGLS::pSOMAVALCAL];
    if (!cal->IsNull() && CentavosDoCampo(cal) == t.cal &&
        CentavosDoCampo(cgls.Fields()[CGLS::pSOMAVALDEB]) == t.deb &&
        CentavosDoCampo(cgls.Fields()[CGLS::pSOMAVALCRE]) == t.cre)
      continue;
    m.corrigir.push_back({cgls.RecNo(),
                          {{CGLS::pSOMAVALCAL, Reais(t.cal)},
                           {CGLS::pSOMAVALDEB, Reais(t.deb)},
                           {CGLS::pSOMAVALCRE, Reais(t.cre)}}});
  }
  for (const auto& [doc, t] : documentos)
    if (!vistos.count(doc))
      // CODIGO, SOMAVALINF, SOMAVALCAL, SOMAVALDEB, SOMAVALCRE, PARTIDA
      m.acrescentar.push_back(
          {doc, 0.0, Reais(t.cal), Reais(t.deb), Reais(t.cre),
           QString::fromLatin1(t.simples ? CGLS::PartidaSimples : CGLS::PartidaDobrada)});
  return m;
}

TMudancas MudancasSaldos(TZrTable& cgsc, const QString& mes, const TSaldosMes& saldos) {
  TMudancas m;
  std::set<std::pair<QString, QString>> vistos;
  cgsc.SetIndexName(CGSC::TagMesTipo);
  cgsc.SetRange({mes}, {mes});
  for (cgsc.First(); !cgsc.Eof(); cgsc.Next()) {
    if (cgsc.IsDeleted()) continue;
    const std::pair<QString, QString> chave{cgsc.Fields()[CGSC::pCONTAS]->AsString().trimmed(),
                                            cgsc.Fields()[CGSC::pTIPO]->AsString().trimmed()};
    const auto it = saldos.find(chave);
    if (it == saldos.end() || !vistos.insert(chave).second) {
      m.apagar.push_back(cgsc.RecNo());
      continue;
    }
    if (!Difere(Lido(cgsc, CGSC::pDEBITO), it->second.first) &&
        !Difere(Lido(cgsc, CGSC::pCREDITO), it->second.second))
      continue;
    m.corrigir.push_back(
        {cgsc.RecNo(),
         {{CGSC::pDEBITO, Valor(it->second.first)}, {CGSC::pCREDITO, Valor(it->second.second)}}});
  }
  cgsc.CancelRange();
  for (const auto& [chave, valores] : saldos)
    if (!vistos.count(chave) && (valores.first != 0 || valores.second != 0))
      // CONTAS, MES, TIPO, DEBITO, CREDITO
      m.acrescentar.push_back(
          {chave.first, mes, chave.second, Valor(valores.first), Valor(valores.second)});
  return m;
}

namespace {

// A movement row as the reprocessing writes it (LANC, DATA, CONTA, CONTRAP, DOC, HIST, VALOR,
// DC).
QVariantList LinhaMovimento(const TEntradaMes& e, bool debito, const QString& hist) {
  return {e.lanc,
          e.data,
          debito ? e.deb : e.cred,
          debito ? e.cred : e.deb,
          e.doc,
          hist,
          e.valor,
          QString::fromLatin1(debito ? CGMM::LadoDebito : CGMM::LadoCredito)};
}

// Whether the current row of cgmm holds exactly the values of a row written from v: texts as
// the field gives them back (without trailing blanks), the date, the value in cents.
bool MovimentoIgual(const TZrTable& cgmm, const QVariantList& v) {
  for (int p : {CGMM::pLANC, CGMM::pDC, CGMM::pCONTA, CGMM::pCONTRAP, CGMM::pDOC, CGMM::pHIST})
    if (SemBrancosFinais(cgmm.Fields()[p]->AsString()) != v[p].toString()) return false;
  const TField* data = cgmm.Fields()[CGMM::pDATA];
  if (data->IsNull() != v[CGMM::pDATA].isNull()) return false;
  if (!data->IsNull()) {
    // a date field's value is its QDate: going through a QDateTime costs a time-zone lookup
    const QVariant d = data->Value();
    if ((d.typeId() == QMetaType::QDate ? d.toDate() : data->AsDate()) != v[CGMM::pDATA].toDate())
      return false;
  }
  const TField* valor = cgmm.Fields()[CGMM::pVALOR];
  if (valor->IsNull() != v[CGMM::pVALOR].isNull()) return false;
  return valor->IsNull() || CentavosDoCampo(valor) == Centavos(v[CGMM::pVALOR].toDouble());
}

}  // namespace

TMudancas MudancasMovimento(TZrTable& cgmm, const std::vector<TEntradaMes>& entradas,
                            THistoricosMes& historicos) {
  // The rows the entries make, two an entry. Each row of the file is matched by its entry
  // number and side (several entries of one number, in a damaged month, take them in turn).
  std::vector<QVariantList> novas;
  novas.reserve(entradas.size() * 2);
  for (const TEntradaMes& e : entradas) {
    const QString hist = historicos.Texto(e.codHist, e.hist);
    novas.push_back(LinhaMovimento(e, true, hist));
    novas.push_back(LinhaMovimento(e, false, hist));
  }
  auto chave = [](const QString& lanc, const QString& dc) { return lanc + QLatin1Char('|') + dc; };
  QHash<QString, int> proxima;  // key -> its first row not yet matched, -1 when none is left
  std::vector<int> seguinte(novas.size(), -1);
  proxima.reserve(qsizetype(novas.size()));
  for (int i = int(novas.size()) - 1; i >= 0; --i) {
    const QVariantList& v = novas[size_t(i)];
    const QString k = chave(v[CGMM::pLANC].toString(), v[CGMM::pDC].toString());
    seguinte[size_t(i)] = proxima.value(k, -1);
    proxima.insert(k, i);
  }

  TMudancas m;
  std::vector<bool> achada(novas.size(), false);
  OrdemNatural(cgmm);
  for (cgmm.First(); !cgmm.Eof(); cgmm.Next()) {
    if (cgmm.IsDeleted()) continue;
    const auto it = proxima.find(chave(SemBrancosFinais(cgmm.Fields()[CGMM::pLANC]->AsString()),
                                       SemBrancosFinais(cgmm.Fields()[CGMM::pDC]->AsString())));
    if (it == proxima.end() || *it < 0) {
      m.apagar.push_back(cgmm.RecNo());
      continue;
    }
    const int i = *it;
    *it = seguinte[size_t(i)];
    achada[size_t(i)] = true;
    if (MovimentoIgual(cgmm, novas[size_t(i)])) continue;
    TMudancas::TCampos campos;
    for (int p = 0; p < novas[size_t(i)].size(); ++p) campos.push_back({p, novas[size_t(i)][p]});
    m.corrigir.push_back({cgmm.RecNo(), std::move(campos)});
  }
  for (size_t i = 0; i < novas.size(); ++i)
    if (!achada[i]) m.acrescentar.push_back(std::move(novas[i]));
  return m;
}

void Aplica(TZrTable& t, const TMudancas& m, TAcompanhamento& acompanhamento) {
  if (m.Vazia()) return;
  OrdemNatural(t);
  for (const int registro : m.apagar) {
    t.SetRecNo(registro);
    t.Delete();
    acompanhamento.Avanca();
  }
  for (const auto& [registro, campos] : m.corrigir) {
    t.SetRecNo(registro);
    t.Edit();  // under the row's lock
    for (const auto& [posicao, valor] : campos) t.Fields()[posicao]->SetValue(valor);
    t.Post();
    acompanhamento.Avanca();
  }
  for (const QVariantList& linha : m.acrescentar) {
    t.AppendRecord(linha);
    acompanhamento.Avanca();
  }
}

}  // namespace reprocessa_interno
