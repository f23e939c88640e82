// The changes the reprocessing makes to the derived tables: document totals, the month's
// balance rows, movement. Each table is read whole first and compared with what the entries
// make; only the rows that differ are written, by record number afterwards (a Delete moves the
// cursor, back over rows already seen when it takes the last one, and a walk that writes as it
// goes would take those for second rows).
#include <QHash>
#include <array>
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

// Whether the current row of cgmm holds exactly the values of a row written for one side of
// the entry: texts as the field gives them back (without trailing blanks), the date, the value
// in cents.
bool MovimentoIgual(const TZrTable& cgmm, const TEntradaMes& e, bool debito,
                    const QString& hist) {
  auto texto = [&cgmm](int p) { return SemBrancosFinais(cgmm.Fields()[p]->AsString()); };
  if (texto(CGMM::pCONTA) != (debito ? e.deb : e.cred) ||
      texto(CGMM::pCONTRAP) != (debito ? e.cred : e.deb) || texto(CGMM::pDOC) != e.doc ||
      texto(CGMM::pHIST) != hist)
    return false;
  const TField* data = cgmm.Fields()[CGMM::pDATA];
  if (data->IsNull() != e.data.isNull()) return false;
  if (!data->IsNull()) {
    // a date field's value is its QDate: going through a QDateTime costs a time-zone lookup
    const QVariant d = data->Value();
    if ((d.typeId() == QMetaType::QDate ? d.toDate() : data->AsDate()) != e.data.toDate())
      return false;
  }
  const TField* valor = cgmm.Fields()[CGMM::pVALOR];
  if (valor->IsNull() != e.valor.isNull()) return false;
  return valor->IsNull() || CentavosDoCampo(valor) == e.centavos;
}

}  // namespace

TMudancas MudancasMovimento(TZrTable& cgmm, const std::vector<TEntradaMes>& entradas,
                            THistoricosMes& historicos) {
  // Each row of the file is matched with its entry by number and side: the first entry of
  // the number whose side has no row yet (several entries of one number, in a damaged month,
  // take the rows in turn).
  std::vector<QString> textos;
  textos.reserve(entradas.size());
  for (const TEntradaMes& e : entradas) textos.push_back(historicos.Texto(e.codHist, e.hist));
  QHash<QString, int> primeira;  // entry number -> its first entry
  std::vector<int> seguinte(entradas.size(), -1);
  primeira.reserve(qsizetype(entradas.size()));
  for (int i = int(entradas.size()) - 1; i >= 0; --i) {
    seguinte[size_t(i)] = primeira.value(entradas[size_t(i)].lanc, -1);
    primeira.insert(entradas[size_t(i)].lanc, i);
  }

  TMudancas m;
  std::vector<std::array<bool, 2>> achada(entradas.size(), {false, false});
  OrdemNatural(cgmm);
  for (cgmm.First(); !cgmm.Eof(); cgmm.Next()) {
    if (cgmm.IsDeleted()) continue;
    const QString dc = SemBrancosFinais(cgmm.Fields()[CGMM::pDC]->AsString());
    const bool debito = dc == QLatin1String(CGMM::LadoDebito);
    int i = debito || dc == QLatin1String(CGMM::LadoCredito)
                ? primeira.value(SemBrancosFinais(cgmm.Fields()[CGMM::pLANC]->AsString()), -1)
                : -1;
    while (i >= 0 && achada[size_t(i)][debito ? 0 : 1]) i = seguinte[size_t(i)];
    if (i < 0) {
      m.apagar.push_back(cgmm.RecNo());
      continue;
    }
    achada[size_t(i)][debito ? 0 : 1] = true;
    const TEntradaMes& e = entradas[size_t(i)];
    if (MovimentoIgual(cgmm, e, debito, textos[size_t(i)])) continue;
    const QVariantList v = LinhaMovimento(e, debito, textos[size_t(i)]);
    TMudancas::TCampos campos;
    for (int p = 0; p < v.size(); ++p) campos.push_back({p, v[p]});
    m.corrigir.push_back({cgmm.RecNo(), std::move(campos)});
  }
  for (size_t i = 0; i < entradas.size(); ++i)
    for (const bool debito : {true, false})
      if (!achada[i][debito ? 0 : 1])
        m.acrescentar.push_back(LinhaMovimento(entradas[i], debito, textos[i]));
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
