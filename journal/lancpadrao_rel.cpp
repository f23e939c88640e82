#include "journal/lancpadrao_rel.h"

#include <QDate>

#include "core/campos.h"
#include "core/zrtable.h"
#include "journal/lancpadrao_dados.h"
#include "platform/report/report.h"
#include "registers/planorel.h"

namespace {

// Names of the accounts and histories of the chosen company; none without a company.
class TNomes {
 public:
  TNomes(const QString& empresa, bool reduzido) : reduzido_(reduzido) {
    AbreArquivo(historicos_, QStringLiteral("CGHP"), EmpresaHistoricosLP(empresa), {}, {}, false,
                false, true);
    if (reduzido) mascara_ = QString::fromLatin1(kMascaraReduzido);
    if (empresa.isEmpty()) return;
    const TPlanoEmpresaLP p = PlanoEmpresaLP(empresa);
    if (!reduzido) mascara_ = p.mascara;
    if (!p.ano.isEmpty() &&
        AbreArquivo(plano_, QStringLiteral("CGPC"), empresa, p.ano, {}, false, false, true))
      plano_.SetIndexName(reduzido ? QStringLiteral("CGPCC") : QStringLiteral("CGPCA"));
  }
  QString Conta(const QString& valor) const { return ExibeComMascara(valor, mascara_); }
  QString NomeConta(const QString& valor) {
    if (!plano_.Active() || valor.isEmpty()) return QString();
    const bool achou = reduzido_ ? plano_.LocalizaChave({valor.left(3).trimmed(), valor.mid(3).trimmed()})
                                 : plano_.LocalizaChave({valor});
    return achou ? TextoCampo(plano_, "NOME") : QString();
  }
  QString NomeHistorico(const QString& codigo) {
    return historicos_.Active() && historicos_.LocalizaChave({codigo})
               ? TextoCampo(historicos_, "NOME")
               : QString();
  }

 private:
  bool reduzido_;
  QString mascara_;
  TZrTable plano_, historicos_;
};

}  // namespace

TfrmLancamentoPadraoRel::TfrmLancamentoPadraoRel(const QString& textoGrupo, const QString& grupo,
                                                 const QString& forma, const QString& empresa)
    : listagem_(std::make_shared<TListagem>()) {
  const bool reduzido = forma.trimmed() == QLatin1String("R");
  TListagem& l = *listagem_;
  l.titulo = QStringLiteral("LANCAMENTO PADRAO");
  l.esquerda = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  l.rotuloPagina = QStringLiteral("PAGINA: ");
  l.cabecalho = {textoGrupo + (reduzido ? QStringLiteral(" - CODIGO REDUZIDO")
                                        : QStringLiteral(" - CODIGO PRINCIPAL"))};
  l.colunas = {{QStringLiteral("CODIGO"), 6},    {QStringLiteral("DEBITO"), 20},
               {QStringLiteral("DESCRICAO"), 20}, {QStringLiteral("CREDITO"), 20},
               {QStringLiteral("DESCRICAO"), 20}, {QStringLiteral("HISTORICO PADRAO"), 16},
               {QStringLiteral("DESCRICAO"), 30}};
  TNomes nomes(empresa, reduzido);
  TZrTable cglp;
  if (!AbreArquivo(cglp, QStringLiteral("CGLP"), {}, {}, {}, false, false, true)) return;
  cglp.SetIndexName(QStringLiteral("CGLPB"));
  cglp.SetRange({grupo}, {grupo});
  for (cglp.First(); !cglp.Eof(); cglp.Next()) {
    if (TextoCampo(cglp, "CODIGO") == QLatin1String(kCodigoGrupoLP)) continue;
    const QString deb = TextoCampo(cglp, "DEBITO"),
                  cred = TextoCampo(cglp, "CREDITO");
    const QString hist = TextoCampo(cglp, "HISTORICO");
    l.linhas.push_back({{TextoCampo(cglp, "CODIGO"), nomes.Conta(deb), nomes.NomeConta(deb),
                         nomes.Conta(cred), nomes.NomeConta(cred), hist, nomes.NomeHistorico(hist)},
                        false,
                        {}});
  }
}

TfrmLancamentoPadraoRel::~TfrmLancamentoPadraoRel() = default;

QString TfrmLancamentoPadraoRel::Cabecalho() const {
  return listagem_->cabecalho.value(0);
}

bool TfrmLancamentoPadraoRel::TemLancamentos() const {
  return !listagem_->linhas.empty();
}

std::unique_ptr<TReport> TfrmLancamentoPadraoRel::Relatorio() const {
  auto r = MontaListagem(listagem_);
  // Seven columns of codes and names need the page's long side.
  r->Page.Orientation = TPageOrientation::Landscape;
  const int largura = r->Page.Width() - r->Page.LeftMargin - r->Page.RightMargin;
  if (auto* t = r->FindItem(QStringLiteral("lblTitulo"))) t->Width = largura - 900;
  if (auto* p = r->FindItem(QStringLiteral("lblPagina"))) p->Left = largura - 400;
  if (auto* c = r->FindItem(QStringLiteral("lblLinha0"))) c->Width = largura;
  if (auto* g = r->FindItem(QStringLiteral("rlbLinha"))) g->Width = largura;
  return r;
}
