// The month's entries read into memory and summed in cents.
#include <QHash>
#include <QStringList>
#include <optional>

#include "core/arquivoslivros.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/reprocessa.h"
#include "journal/reprocessa_comum.h"
#include "journal/reprocessa_interno.h"
#include "journal/tabelas.h"

namespace reprocessa_interno {

namespace {

QString SemBrancosDireita(QString texto) {
  while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
  return texto;
}

QString LeituraCampo(TZrTable& t, int pos) {
  return SemBrancosDireita(t.Fields()[pos]->AsString());
}

// The user may stop the reading; asking each record would cost more than the record.
constexpr int kPerguntaACada = 256;

}  // namespace

bool LeEntradas(TZrTable& cgla, TAcompanhamento& acompanhamento, std::vector<TEntradaMes>& saida) {
  cgla.SetIndexName(QString());  // file order: the cheapest walk
  int n = 0;
  for (cgla.First(); !cgla.Eof(); cgla.Next()) {
    acompanhamento.Avanca();
    if (++n % kPerguntaACada == 0 && acompanhamento.Cancelar()) return false;
    if (cgla.IsDeleted()) continue;
    TEntradaMes e;
    e.lanc = LeituraCampo(cgla, CGLA::pLANC).trimmed();
    e.doc = LeituraCampo(cgla, CGLA::pDOC).trimmed();
    e.deb = LeituraCampo(cgla, CGLA::pDEB).trimmed();
    e.cred = LeituraCampo(cgla, CGLA::pCRED).trimmed();
    e.codHist = LeituraCampo(cgla, CGLA::pCODHIST).trimmed();
    e.hist = LeituraCampo(cgla, CGLA::pHIST);
    const TField* data = cgla.Fields()[CGLA::pDATA];
    if (!data->IsNull()) e.data = data->AsDate();
    const TField* valor = cgla.Fields()[CGLA::pVALOR];
    if (!valor->IsNull()) {
      e.centavos = Centavos(valor->AsFloat());
      e.valor = Reais(e.centavos);
    }
    saida.push_back(std::move(e));
  }
  return true;
}

TSomasMes SomaEntradas(const TConfigReprocessa& c, const std::vector<TEntradaMes>& entradas) {
  TSomasMes s;
  QHash<QString, QStringList> superiores;  // each account's chain, computed once
  auto cadeia = [&](const QString& conta) -> const QStringList& {
    auto it = superiores.find(conta);
    if (it == superiores.end())
      it = superiores.insert(conta, ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos));
    return *it;
  };
  for (const TEntradaMes& e : entradas) {
    TTotaisDoc& d = s.documentos[e.doc];
    d.cal += e.centavos;
    if (!e.deb.isEmpty()) d.deb += e.centavos;
    if (!e.cred.isEmpty()) d.cre += e.centavos;
    if (e.deb.isEmpty() || e.cred.isEmpty()) d.simples = false;
    if (e.centavos == 0) continue;
    const QString tipo = TipoSaldoDocumento(e.doc);
    if (!e.deb.isEmpty())
      for (const QString& conta : cadeia(e.deb)) s.saldos[{conta, tipo}].first += e.centavos;
    if (!e.cred.isEmpty())
      for (const QString& conta : cadeia(e.cred)) s.saldos[{conta, tipo}].second += e.centavos;
  }
  return s;
}

struct THistoricosMes::TDados {
  TZrTable cghp;
  QHash<QString, std::optional<QString>> nomes;  // code -> name; nullopt: no such history
};

THistoricosMes::THistoricosMes(const QString& empresaHistoricos) : d_(std::make_unique<TDados>()) {
  AbreArquivo(d_->cghp, QStringLiteral("CGHP"), empresaHistoricos, {}, {}, false, false, true);
}

THistoricosMes::~THistoricosMes() = default;

QString THistoricosMes::Texto(const QString& codigo, const QString& complemento) {
  auto it = d_->nomes.find(codigo);
  if (it == d_->nomes.end()) {
    std::optional<QString> nome;
    if (!codigo.isEmpty() && d_->cghp.Active() && d_->cghp.LocalizaChave({codigo}) &&
        !d_->cghp.IsDeleted())
      nome = SemBrancosDireita(d_->cghp.FieldByName(QStringLiteral("NOME"))->AsString());
    it = d_->nomes.insert(codigo, nome);
  }
  const QString texto = it->has_value() ? **it + QLatin1Char(' ') + complemento : complemento;
  return SemBrancosDireita(texto.left(kLarguraHistorico));
}

}  // namespace reprocessa_interno
