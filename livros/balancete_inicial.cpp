// The initial trial balance: one line per account with an opening balance in the range, the
// blank lines and page breaks of the spacing options, and the summary of the five groups on a
// page of its own.
#include <algorithm>

#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "livros/balancete_layout.h"
#include "reporting/regua.h"
#include "reporting/textfilter.h"

namespace {

constexpr int kBandaBalIni = 718;   // band width, px
constexpr int kLinhaBalIni = 16;
constexpr int kReguaBalIni = 129;
constexpr int kReguaExportBalIni = 114;
constexpr int kValorBalIni = 130;   // width of the balance column

int UIni(double px) {
  return PixelsToUnits(px);
}

int NumeroBalIni(const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

TfrmSaldosIniciaisBalancIni::TfrmSaldosIniciaisBalancIni()
    : rel_(std::make_unique<TReport>()), qry_(std::make_unique<dbe::TQuery>()) {
  qry_->SetSQL({QStringLiteral("SELECT "), QStringLiteral("  T1.*, T2.DEBITO AS SALDO"),
                QStringLiteral("FROM "), QStringLiteral("  CGPC T1, CGSC T2"),
                QStringLiteral("WHERE"), QStringLiteral("  T1.CODIGO = T2.CONTAS"),
                QStringLiteral("AND"), QStringLiteral("    T2.MES = '00'"), QStringLiteral("AND"),
                QStringLiteral("  (T2.DEBITO > 0 OR T2.DEBITO < 0)"), QStringLiteral("AND"),
                QStringLiteral("  T1.CODIGO BETWEEN :ContaIni AND :ContaFim"),
                QStringLiteral("ORDER BY"), QStringLiteral("  T1.CODIGO")});
  Monta();
}

TfrmSaldosIniciaisBalancIni::~TfrmSaldosIniciaisBalancIni() = default;

TReport& TfrmSaldosIniciaisBalancIni::Relatorio() {
  return *rel_;
}
QString TfrmSaldosIniciaisBalancIni::Titulo() const {
  return lblTitulo->Caption;
}
void TfrmSaldosIniciaisBalancIni::DefineCabecalho(const QString& empresa,
                                                  const QString& documentos) {
  lblEmp->Caption = empresa;
  lblCNPJ_IE->Caption = documentos;
}
dbe::TQuery& TfrmSaldosIniciaisBalancIni::qryBalancete() {
  return *qry_;
}

void TfrmSaldosIniciaisBalancIni::CalculaTotais(const std::array<QString, 9>& grupos) {
  Totais.fill(0);
  dbe::TQuery& q = *qry_;
  if (!q.Active()) q.Open();
  q.First();
  const TField* fC = q.FieldByName(QStringLiteral("CODIGO"));
  const TField* fS = q.FieldByName(QStringLiteral("SALDO"));
  const qsizetype largura = q.Eof() ? 0 : fC->AsString().trimmed().size();
  if (largura > 0) {
    // The first-level account of digit n: n followed by zeros to the codes' length.
    for (q.First(); !q.Eof(); q.Next()) {
      const QString c = fC->AsString().trimmed();
      if (c.size() != largura || c.at(0) < QLatin1Char('1') || c.at(0) > QLatin1Char('9') ||
          c.mid(1) != QString(largura - 1, QLatin1Char('0')))
        continue;
      const QString tipo = grupos[size_t(c.at(0).digitValue() - 1)];
      const int k = tipo.size() == 1 ? tipo.at(0).digitValue() : -1;
      if (k >= 1 && k <= 5) Totais[size_t(k - 1)] += Centavos(fS->AsFloat());
    }
    q.First();
  }
  TRLabel* rotulos[] = {dbValorAtivo, dbValorPassivo, dbValorReceitas, dbValorDespesas,
                        dbValorTransa};
  for (size_t i = 0; i < 5; ++i)
    rotulos[i]->Caption = FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(Totais[i]));
}

void TfrmSaldosIniciaisBalancIni::Monta() {
  TReport& r = *rel_;
  r.Title = QStringLiteral("Balancete Inicial");
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  r.Font.setStyleHint(QFont::TypeWriter);
  r.Page.LeftMargin = r.Page.RightMargin = 80;
  r.DataSet = qry_.get();
  const int L = UIni(kLinhaBalIni);
  auto label = [&](TRBand* b, const char* nome, const QString& caption, int left, int top,
                   int width, TTextAlign a = TTextAlign::Left) {
    auto* l = b->Add<TRLabel>(QString::fromLatin1(nome));
    l->Caption = caption;
    l->Left = UIni(left);
    l->Top = UIni(top);
    l->Width = UIni(width);
    l->Height = L;
    l->Alignment = a;
    return l;
  };

  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("PageHeaderBand1"));
  cab->Height = 5 * L;
  lblTitulo = label(cab, "lblTitulo", QStringLiteral("B A L A N C E T E    I N I C I A L"), 0,
                    0, kBandaBalIni, TTextAlign::Center);
  lblFolha_ = label(cab, "lblFolha", QStringLiteral("FOLHA:"), 615, 0, 50);
  lblPagina_ = label(cab, "lblPagina", {}, 665, 0, 53, TTextAlign::Right);
  lblMOEDA = label(cab, "lblMOEDA", {}, 0, kLinhaBalIni, kBandaBalIni, TTextAlign::Center);
  lblEmp = label(cab, "lblEmp", {}, 0, 2 * kLinhaBalIni, kBandaBalIni);
  lblCNPJ_IE = label(cab, "lblCNPJ_IE", {}, 0, 3 * kLinhaBalIni, kBandaBalIni);
  lblTagNumResumo = label(cab, "lblTagNumResumo", {}, 0, 0, 0);
  lblTagNumResumo->Enabled = false;

  colunas_ = r.AddChild(cab, QStringLiteral("ChildBand1"));
  colunas_->Height = 2 * L;
  colunas_->BeforePrint = [this](TRBand&, bool& imprime) { imprime = !resumo_; };
  label(colunas_, "lblConta", QStringLiteral("CONTA"), 0, 0, 60);
  label(colunas_, "lblDescricao", QStringLiteral("DESCRICAO"), 150, 0, 100);
  label(colunas_, "lblSaldo", QStringLiteral("SALDO "), kBandaBalIni - kValorBalIni, 0,
        kValorBalIni, TTextAlign::Right);
  rplblLinha_ = label(colunas_, "rplblLinha", QString(kReguaBalIni, QLatin1Char('-')), 0,
                      kLinhaBalIni, 0);
  rplblLinha_->OnPrint = [this](TRTextItem&, QString& t) {
    const TReport& rr = *rel_;
    t = CortaRegua(rr, t, CaracteresNaLargura(rr, rr.Font, QLatin1Char('-'), UIni(kBandaBalIni)),
                   kReguaExportBalIni);
  };

  detalhe_ = r.AddBand(TRBandType::Detail, QStringLiteral("DetailBand1"));
  detalhe_->Height = L;
  rpdbConta = label(detalhe_, "rpdbConta", {}, 0, 0, kBandaBalIni - kValorBalIni - 10);
  dbSaldo_ = label(detalhe_, "dbSaldo", {}, kBandaBalIni - kValorBalIni, 0, kValorBalIni,
                   TTextAlign::Right);
  detalhe_->BeforePrint = [this](TRBand& b, bool&) {
    dbe::TQuery& q = *qry_;
    const QString codigo = q.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    const QString tipo = q.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
    const QString acesso = q.FieldByName(QStringLiteral("ACESSO"))->AsString().trimmed();
    const QString auxiliar = q.FieldByName(QStringLiteral("AUXILIAR"))->AsString().trimmed();
    const QString nome = q.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
    const qint64 saldo = Centavos(q.FieldByName(QStringLiteral("SALDO"))->AsFloat());
    const bool duplo = lblTitulo->Tag == 1, porGrupo = lblEmp->Tag == 1;
    const bool grau1 = GrauConta(codigo, ZeroEGrau, Digitos) == 1;
    // Blank lines before the account (never at the top of a page nor before the first one).
    int brancos = 0;
    if (!primeiraConta_ && !topoPagina_) {
      if (!duplo)
        brancos = !porGrupo && grau1 ? 1 : 0;
      else if (grau1)
        brancos = 2;
      else if (ValorSegmentoConta(codigo, NumGraus, Digitos) == 0)
        brancos = 1;
    }
    b.ForceNewPage =
        porGrupo && !primeiraConta_ && ValorSegmentoConta(codigo, 2, Digitos) == 0;
    if (b.ForceNewPage) brancos = 0;  // the new page is the separation
    QString texto;
    const QString mascarado = Mascara.isEmpty() ? codigo : ApplyEditMask(Mascara, codigo);
    if (rpdbConta->Tag == 1) {
      texto = tipo != QLatin1String("S")
                  ? (auxiliar.isEmpty() ? acesso : acesso + QLatin1Char('.') + auxiliar)
                  : FormataConta(codigo, Mascara, GrauConta(codigo, ZeroEGrau, Digitos), Digitos);
    } else {
      texto = mascarado;
    }
    texto = texto.leftJustified(mascarado.size()) + QLatin1Char(' ') +
            IndentaConta(nome, codigo, NumGraus, Digitos);
    rpdbConta->Caption = texto;
    dbSaldo_->Caption = ValorBalancete(saldo);
    rpdbConta->Top = dbSaldo_->Top = UIni(brancos * kLinhaBalIni);
    b.Height = UIni((brancos + 1) * kLinhaBalIni);
  };
  detalhe_->AfterPrint = [this](TRBand& b, bool impresso) {
    if (impresso) primeiraConta_ = topoPagina_ = false;
    b.ForceNewPage = false;
  };

  TRBand* resumo = r.AddBand(TRBandType::Summary, QStringLiteral("SummaryBand"));
  resumo->ForceNewPage = true;
  resumo->Height = 12 * L;
  constexpr int kEsq = 180, kVal = 420, kLarg = 150;
  label(resumo, "lblResumo", QStringLiteral("R E S U M O"), 0, 2 * kLinhaBalIni, kBandaBalIni,
        TTextAlign::Center);
  const char* titulos[] = {"TOTAL DO ATIVO", "TOTAL DO PASSIVO", "TOTAL DAS RECEITAS",
                           "TOTAL DOS CUSTOS / DESPESAS", "TOTAL CONTAS DE RESULTADO"};
  const char* nomes[] = {"dbValorAtivo", "dbValorPassivo", "dbValorReceitas", "dbValorDespesas",
                         "dbValorTransa"};
  TRLabel** valores[] = {&dbValorAtivo, &dbValorPassivo, &dbValorReceitas, &dbValorDespesas,
                         &dbValorTransa};
  for (int i = 0; i < 5; ++i) {
    label(resumo, "lblTotal", QString::fromLatin1(titulos[i]), kEsq, (4 + i) * kLinhaBalIni, 240);
    *valores[i] = label(resumo, nomes[i], QStringLiteral("0,00"), kVal, (4 + i) * kLinhaBalIni,
                        kLarg, TTextAlign::Right);
    (*valores[i])->OnPrint = [](TRTextItem&, QString& t) {
      if (!t.startsWith(QLatin1Char('('))) t += QLatin1Char(' ');
    };
  }
  label(resumo, "lblRegra", QString(50, QLatin1Char('-')), kEsq, 9 * kLinhaBalIni, 0);
  label(resumo, "lblDiferenca", QStringLiteral("DIFERENCA"), kEsq, 10 * kLinhaBalIni, 240);
  lblDifer_ = label(resumo, "dbDiferenca", {}, kVal, 10 * kLinhaBalIni, kLarg, TTextAlign::Right);
  resumo->BeforePrint = [this](TRBand&, bool&) {
    resumo_ = true;
    lblDifer_->Caption = ValorBalancete(Totais[0] + Totais[3] + Totais[4] - Totais[1] - Totais[2]);
  };

  r.BeforePrint = [this](TReport&) {
    folha_ = (UltimaPagina ? NumeroBalIni(UltimaPagina()) : 0) + 1;
    ultimaFolha_ = folha_ - 1;
    primeiraConta_ = topoPagina_ = true;
    resumo_ = false;
    folhaResumo_ = 0;
    lblFolha_->Enabled = lblPagina_->Enabled = true;
  };
  r.OnStartPage = [this](TReport&) {
    topoPagina_ = true;
    lblPagina_->Caption = QString::number(folha_);
    // The summary takes a number even when it does not show it.
    const bool semNumero = resumo_ && lblTagNumResumo->Tag == 1;
    lblFolha_->Enabled = lblPagina_->Enabled = !semNumero;
    if (resumo_) folhaResumo_ = folha_;
    ultimaFolha_ = folha_++;
  };
  r.AfterPrint = [this](TReport& rr) {
    if (!rr.PageSet() || rr.PageSet()->Cancelled()) return;
    const int resumoPag = folhaResumo_ ? folhaResumo_ : ultimaFolha_;
    const int ultima = lblTagNumResumo->Tag == 1 ? resumoPag - 1 : resumoPag;
    ultimaFolha_ = ultima;
    GravaContadorLivro(rr, QStringLiteral("DIARIO_PAG"), ultima);
  };
}
