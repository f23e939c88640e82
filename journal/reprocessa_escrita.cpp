// The writers of the reprocessing: document totals, the month's balance rows, movement.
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

// Sets a money field only when it differs, so that an unchanged row is not rewritten.
bool Difere(TZrTable& t, int pos, const QVariant& novo) {
  const TField* f = t.Fields()[pos];
  if (novo.isNull()) return !f->IsNull();
  return f->IsNull() || Centavos(f->AsFloat()) != Centavos(novo.toDouble());
}

}  // namespace

void EscreveTotais(TZrTable& cgls, const std::map<QString, TTotaisDoc>& documentos,
                   TAcompanhamento& acompanhamento) {
  // The rows first, then each by its number: a Delete moves the cursor, back over rows already
  // seen when it takes the last one, and those would go as second rows of their documents.
  std::vector<std::pair<int, QString>> linhas;
  for (cgls.First(); !cgls.Eof(); cgls.Next())
    if (!cgls.IsDeleted())
      linhas.emplace_back(cgls.RecNo(), cgls.Fields()[CGLS::pCODIGO]->AsString().trimmed());
  std::set<QString> vistos;
  for (const auto& [registro, doc] : linhas) {
    cgls.SetRecNo(registro);
    if (!vistos.insert(doc).second) {
      cgls.Delete();  // a second row of one document would count it twice
      continue;
    }
    const auto it = documentos.find(doc);
    const TTotaisDoc t = it == documentos.end() ? TTotaisDoc{} : it->second;
    auto gravado = [&](int pos) { return CentavosDoCampo(cgls.Fields()[pos]); };
    if (gravado(CGLS::pSOMAVALCAL) != t.cal || gravado(CGLS::pSOMAVALDEB) != t.deb ||
        gravado(CGLS::pSOMAVALCRE) != t.cre || cgls.Fields()[CGLS::pSOMAVALCAL]->IsNull()) {
      cgls.Edit();
      cgls.Fields()[CGLS::pSOMAVALCAL]->SetAsFloat(Reais(t.cal));
      cgls.Fields()[CGLS::pSOMAVALDEB]->SetAsFloat(Reais(t.deb));
      cgls.Fields()[CGLS::pSOMAVALCRE]->SetAsFloat(Reais(t.cre));
      cgls.Post();
    }
  }
  for (const auto& [doc, t] : documentos) {
    acompanhamento.Avanca();
    if (vistos.count(doc)) continue;
    // CODIGO, SOMAVALINF, SOMAVALCAL, SOMAVALDEB, SOMAVALCRE, PARTIDA
    cgls.AppendRecord({doc, 0.0, Reais(t.cal), Reais(t.deb), Reais(t.cre),
                       QString::fromLatin1(t.simples ? CGLS::PartidaSimples : CGLS::PartidaDobrada)});
  }
}

void EscreveSaldos(TZrTable& cgsc, const QString& mes, const TSaldosMes& saldos,
                   TAcompanhamento& acompanhamento) {
  // The month's rows first, then each by its number (see EscreveTotais).
  std::vector<std::pair<int, std::pair<QString, QString>>> linhas;
  cgsc.SetIndexName(CGSC::TagMesTipo);
  cgsc.SetRange({mes}, {mes});
  for (cgsc.First(); !cgsc.Eof(); cgsc.Next())
    if (!cgsc.IsDeleted())
      linhas.push_back({cgsc.RecNo(), {cgsc.Fields()[CGSC::pCONTAS]->AsString().trimmed(),
                                       cgsc.Fields()[CGSC::pTIPO]->AsString().trimmed()}});
  cgsc.CancelRange();
  cgsc.SetIndexName(QString());
  std::set<std::pair<QString, QString>> vistos;
  for (const auto& [registro, chave] : linhas) {
    cgsc.SetRecNo(registro);
    const auto it = saldos.find(chave);
    if (it == saldos.end() || !vistos.insert(chave).second) {
      cgsc.Delete();
      continue;
    }
    const QVariant deb = Valor(it->second.first), cre = Valor(it->second.second);
    if (Difere(cgsc, CGSC::pDEBITO, deb) || Difere(cgsc, CGSC::pCREDITO, cre)) {
      cgsc.Edit();  // under the row's lock
      cgsc.Fields()[CGSC::pDEBITO]->SetValue(deb);
      cgsc.Fields()[CGSC::pCREDITO]->SetValue(cre);
      cgsc.Post();
    }
  }
  for (const auto& [chave, valores] : saldos) {
    acompanhamento.Avanca();
    if (vistos.count(chave) || (valores.first == 0 && valores.second == 0)) continue;
    // CONTAS, MES, TIPO, DEBITO, CREDITO
    cgsc.AppendRecord({chave.first, mes, chave.second, Valor(valores.first), Valor(valores.second)});
  }
}

void EscreveMovimento(TZrTable& cgmm, const std::vector<TEntradaMes>& entradas,
                      THistoricosMes& historicos, TAcompanhamento& acompanhamento) {
  cgmm.EmptyTable();
  const QString debito = QString::fromLatin1(CGMM::LadoDebito);
  const QString credito = QString::fromLatin1(CGMM::LadoCredito);
  for (const TEntradaMes& e : entradas) {
    const QString hist = historicos.Texto(e.codHist, e.hist);
    // LANC, DATA, CONTA, CONTRAP, DOC, HIST, VALOR, DC
    cgmm.AppendRecord({e.lanc, e.data, e.deb, e.cred, e.doc, hist, e.valor, debito});
    cgmm.AppendRecord({e.lanc, e.data, e.cred, e.deb, e.doc, hist, e.valor, credito});
    acompanhamento.Avanca();
  }
}

}  // namespace reprocessa_interno
