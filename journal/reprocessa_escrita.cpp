// The writers of the reprocessing: document totals, the month's balance rows, movement.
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

}  // namespace

void EscreveTotais(TZrTable& cgls, const std::map<QString, TTotaisDoc>& documentos,
                   TAcompanhamento& acompanhamento) {
  // The rows first, then each by its number: a Delete moves the cursor, back over rows already
  // seen when it takes the last one, and those would go as second rows of their documents.
  // The walk reads their sums too, so that only the rows that change are gone back to.
  struct TLinha {
    int registro;
    QString doc;
    qint64 cal, deb, cre;
    bool calNulo;
  };
  std::vector<TLinha> linhas;
  for (cgls.First(); !cgls.Eof(); cgls.Next())
    if (!cgls.IsDeleted())
      linhas.push_back({cgls.RecNo(), cgls.Fields()[CGLS::pCODIGO]->AsString().trimmed(),
                        CentavosDoCampo(cgls.Fields()[CGLS::pSOMAVALCAL]),
                        CentavosDoCampo(cgls.Fields()[CGLS::pSOMAVALDEB]),
                        CentavosDoCampo(cgls.Fields()[CGLS::pSOMAVALCRE]),
                        cgls.Fields()[CGLS::pSOMAVALCAL]->IsNull()});
  std::set<QString> vistos;
  for (const TLinha& l : linhas) {
    const bool segunda = !vistos.insert(l.doc).second;  // it would count its document twice
    const auto it = documentos.find(l.doc);
    const TTotaisDoc t = it == documentos.end() ? TTotaisDoc{} : it->second;
    if (!segunda && l.cal == t.cal && l.deb == t.deb && l.cre == t.cre && !l.calNulo) continue;
    cgls.SetRecNo(l.registro);
    if (segunda) {
      cgls.Delete();
      continue;
    }
    cgls.Edit();
    cgls.Fields()[CGLS::pSOMAVALCAL]->SetAsFloat(Reais(t.cal));
    cgls.Fields()[CGLS::pSOMAVALDEB]->SetAsFloat(Reais(t.deb));
    cgls.Fields()[CGLS::pSOMAVALCRE]->SetAsFloat(Reais(t.cre));
    cgls.Post();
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
  // The month's rows first, then each by its number (see EscreveTotais); only the rows that
  // change are gone back to. The batch holds the table: the rows read are the rows written.
  struct TLinha {
    int registro;
    std::pair<QString, QString> chave;
    std::optional<qint64> deb, cre;
  };
  std::vector<TLinha> linhas;
  cgsc.SetIndexName(CGSC::TagMesTipo);
  cgsc.SetRange({mes}, {mes});
  for (cgsc.First(); !cgsc.Eof(); cgsc.Next())
    if (!cgsc.IsDeleted())
      linhas.push_back({cgsc.RecNo(),
                        {cgsc.Fields()[CGSC::pCONTAS]->AsString().trimmed(),
                         cgsc.Fields()[CGSC::pTIPO]->AsString().trimmed()},
                        Lido(cgsc, CGSC::pDEBITO), Lido(cgsc, CGSC::pCREDITO)});
  cgsc.CancelRange();
  cgsc.SetIndexName(QString());
  std::set<std::pair<QString, QString>> vistos;
  for (const TLinha& l : linhas) {
    const auto it = saldos.find(l.chave);
    if (it == saldos.end() || !vistos.insert(l.chave).second) {
      cgsc.SetRecNo(l.registro);
      cgsc.Delete();
      continue;
    }
    if (!Difere(l.deb, it->second.first) && !Difere(l.cre, it->second.second)) continue;
    cgsc.SetRecNo(l.registro);
    cgsc.Edit();  // under the row's lock
    cgsc.Fields()[CGSC::pDEBITO]->SetValue(Valor(it->second.first));
    cgsc.Fields()[CGSC::pCREDITO]->SetValue(Valor(it->second.second));
    cgsc.Post();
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
