#include "livros/balancete_layout.h"

#include <algorithm>
#include <cmath>

#include "core/assinatura.h"
#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/query.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "reporting/regua.h"
#include "reporting/textfilter.h"

namespace {

// The design, in pixels of a 96-dpi screen.
constexpr int kBandaBalMen = 745;      // band width
constexpr int kLinhaBalMen = 16;       // one print line
constexpr int kReguaBalMen = 122;      // "-" of the column rule
constexpr int kReguaExportBalMen = 114;
constexpr int kTopoResumoBalMen = 240;  // the summary stands in the middle of its page

int UBal(double px) {
  return PixelsToUnits(px);
}

int NumeroBalMen(const QString& texto, int padrao) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : padrao;
}

}  // namespace

QString ValorBalancete(qint64 centavos) {
  const QString t = FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(centavos));
  return t.startsWith(QLatin1Char('(')) ? t : t + QLatin1Char(' ');
}

QString QuebraContaBalancete(const QString& texto, int w, int inicioNome) {
  const QString s = texto.trimmed();
  if (w <= 1 || s.size() < w) return s;
  // The first line breaks before its w-th character; continuation lines start under the name
  // and hold no more, so no line outgrows the column.
  const int recuo = inicioNome >= 2 && inicioNome - 1 < w - 1 ? inicioNome - 1 : 0;
  const int cabe = std::max(1, w - 1 - recuo);
  QStringList linhas{s.left(w - 1)};
  for (qsizetype i = w - 1; i < s.size(); i += cabe) {
    const QString parte = s.mid(i, cabe).trimmed();
    if (!parte.isEmpty()) linhas << QString(recuo, QLatin1Char(' ')) + parte;
  }
  return linhas.join(QLatin1Char('\n'));
}

struct TfrmBalancMen::TContaPlano {
  QString codigo, acesso, auxiliar, nome;
  bool sintetica = false;
};

struct TfrmBalancMen::TLinha {
  enum TTipo { Conta, Separador, Resumo } tipo = Conta;
  int mes = 0;
  int conta = -1;  // index into contas_
  qint64 v[4] = {0, 0, 0, 0};  // balance before, debit, credit, balance after (cents)
  bool novaPagina = false;
  std::array<qint64, 5> totais{};
};

TfrmBalancMen::TfrmBalancMen()
    : rel_(std::make_unique<TReport>()),
      plano_(std::make_unique<TZrTable>()),
      saldos_(std::make_unique<TZrTable>()),
      soma_(std::make_unique<dbe::TQuery>()) {
  Monta();
}

TfrmBalancMen::~TfrmBalancMen() = default;

TReport& TfrmBalancMen::Relatorio() {
  return *rel_;
}
QString TfrmBalancMen::Titulo() const {
  return lblTitulo_->Caption;
}
void TfrmBalancMen::DefineCabecalho(const QString& empresa, const QString& documentos) {
  lblEmp_->Caption = empresa;
  lblCNPJ_IE_->Caption = documentos;
}
TZrTable& TfrmBalancMen::tabPlano() {
  return *plano_;
}
TZrTable& TfrmBalancMen::TabSaldos() {
  return *saldos_;
}
dbe::TQuery& TfrmBalancMen::SomaSaldos() {
  return *soma_;
}

void TfrmBalancMen::Monta() {
  TReport& r = *rel_;
  r.Title = QStringLiteral("Balancete Mensal");
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  r.Font.setStyleHint(QFont::TypeWriter);
  r.Page.LeftMargin = r.Page.RightMargin = 60;
  const int L = UBal(kLinhaBalMen);
  auto label = [&](TRBand* b, const char* nome, const QString& caption, int left, int top,
                   int width, TTextAlign a = TTextAlign::Left) {
    auto* l = b->Add<TRLabel>(QString::fromLatin1(nome));
    l->Caption = caption;
    l->Left = UBal(left);
    l->Top = UBal(top);
    l->Width = UBal(width);
    l->Height = L;
    l->Alignment = a;
    return l;
  };

  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("PageHeaderBand1"));
  cab->Height = 6 * L;
  lblTitulo_ = label(cab, "lblTitulo", QStringLiteral("B A L A N C E T E    M E N S A L"), 0, 0,
                     kBandaBalMen, TTextAlign::Center);
  lblFolha_ = label(cab, "lblFolha", QStringLiteral("FOLHA:"), 640, 0, 50);
  lblPagina_ = label(cab, "lblPagina", {}, 690, 0, 55, TTextAlign::Right);
  lbtipo_ = label(cab, "lbtipo", {}, 0, kLinhaBalMen, kBandaBalMen, TTextAlign::Center);
  lblMOEDA = label(cab, "lblMOEDA", {}, 0, 2 * kLinhaBalMen, kBandaBalMen, TTextAlign::Center);
  lblEmp_ = label(cab, "lblEmp", {}, 0, 3 * kLinhaBalMen, kBandaBalMen);
  lblCNPJ_IE_ = label(cab, "lblCNPJ_IE", {}, 0, 4 * kLinhaBalMen, kBandaBalMen);
  cab->AfterPrint = [this](TRBand&, bool) { lblFolha_->Enabled = lblPagina_->Enabled = true; };

  ChildBand1_ = r.AddChild(cab, QStringLiteral("ChildBand1"));
  ChildBand1_->Height = 3 * L;
  ChildBand1_->BeforePrint = [this](TRBand&, bool& imprime) {
    const TLinha* l = Atual();
    imprime = !l || l->tipo != TLinha::Resumo;
  };
  label(ChildBand1_, "lblConta", QStringLiteral("CONTA"), 0, 0, 60);
  label(ChildBand1_, "lblDescricao", QStringLiteral("DESCRICAO"), 120, 0, 100);
  larguraValor_ = 100;
  const int leftFim = kBandaBalMen - larguraValor_;
  valores_ = {TGeometria{leftFim - 3 * larguraValor_, 0, larguraValor_},
              TGeometria{leftFim - 2 * larguraValor_, 0, larguraValor_},
              TGeometria{leftFim - larguraValor_, 0, larguraValor_},
              TGeometria{leftFim, 0, larguraValor_}};
  // Each heading's box is its column's box: the exports that cut pages into cells (CSV, XLS,
  // HTML) start a column at a box's left edge, so a wider heading box opened a column of its
  // own to the left of its figures.
  RpLabel5_ = label(ChildBand1_, "RpLabel5", QStringLiteral("SALDO ANTERIOR "), valores_[0].left, 0,
                    larguraValor_, TTextAlign::Right);
  RpLabel6_ = label(ChildBand1_, "RpLabel6", QStringLiteral("VALOR A DEBITO "), valores_[1].left, 0,
                    larguraValor_, TTextAlign::Right);
  RpLabel12_ = label(ChildBand1_, "RpLabel12", QStringLiteral("VALOR A CREDITO "), valores_[2].left,
                     0, larguraValor_, TTextAlign::Right);
  RpLabel13_ = label(ChildBand1_, "RpLabel13", QStringLiteral("SALDO "), valores_[3].left, 0,
                     larguraValor_, TTextAlign::Right);
  RpLabel14_ = label(ChildBand1_, "RpLabel14", QStringLiteral("ATUAL "), valores_[3].left,
                     kLinhaBalMen, larguraValor_, TTextAlign::Right);
  rlbLinha_ = label(ChildBand1_, "rlbLinha", QString(kReguaBalMen, QLatin1Char('-')), 0,
                    2 * kLinhaBalMen, 0);
  rlbLinha_->OnPrint = [this](TRTextItem&, QString& t) {
    const TReport& rr = *rel_;
    t = CortaRegua(rr, t, CaracteresNaLargura(rr, rr.Font, QLatin1Char('-'), UBal(kBandaBalMen)),
                   kReguaExportBalMen);
  };

  RpBand1_ = r.AddBand(TRBandType::Detail, QStringLiteral("RpBand1"));
  RpBand1_->Height = L;
  rpdbConta_ = label(RpBand1_, "rpdbConta", {}, 0, 0, valores_[0].left - 14);
  SaldoIni_ = label(RpBand1_, "SaldoIni", {}, valores_[0].left, 0, larguraValor_, TTextAlign::Right);
  SaldoDeb_ = label(RpBand1_, "SaldoDeb", {}, valores_[1].left, 0, larguraValor_, TTextAlign::Right);
  SaldoCre_ = label(RpBand1_, "SaldoCre", {}, valores_[2].left, 0, larguraValor_, TTextAlign::Right);
  SaldoFim_ = label(RpBand1_, "SaldoFim", {}, valores_[3].left, 0, larguraValor_, TTextAlign::Right);
  RpBand1_->BeforePrint = [this](TRBand& b, bool& imprime) { LinhaDeConta(b, imprime); };
  RpBand1_->AfterPrint = [this](TRBand& b, bool impresso) {
    RestauraLinha(b);
    if (impresso) primeiroDetalhePagina_ = false;
  };

  TRChildBand* separador = r.AddChild(RpBand1_, QStringLiteral("RpBand2"));
  separador->Height = L;
  separador->BeforePrint = [this](TRBand&, bool& imprime) {
    const TLinha* l = Atual();
    // A blank line at the top of a page separates nothing.
    imprime = l && l->tipo == TLinha::Separador && !primeiroDetalhePagina_;
  };

  SummaryBand_ = r.AddChild(separador, QStringLiteral("SummaryBand"));
  SummaryBand_->ForceNewPage = true;
  SummaryBand_->Height = UBal(kTopoResumoBalMen + 10 * kLinhaBalMen);
  const int top = kTopoResumoBalMen;
  label(SummaryBand_, "lblResumo", QStringLiteral("R E S U M O"), 0, top, kBandaBalMen,
        TTextAlign::Center);
  const char* titulos[] = {"TOTAL DO ATIVO", "TOTAL DO PASSIVO", "TOTAL DAS RECEITAS",
                           "TOTAL DOS CUSTOS / DESPESAS", "TOTAL CONTAS DE RESULTADO"};
  constexpr int kEsqResumo = 180, kValResumo = 420, kLargResumo = 150;
  for (int i = 0; i < 5; ++i) {
    label(SummaryBand_, "lblTotal", QString::fromLatin1(titulos[i]), kEsqResumo,
          top + (2 + i) * kLinhaBalMen, 240);
    resumoValores_[size_t(i)] =
        label(SummaryBand_, "dbValorAtivo", {}, kValResumo, top + (2 + i) * kLinhaBalMen,
              kLargResumo, TTextAlign::Right);
  }
  resumoValores_[0]->Name = QStringLiteral("dbValorAtivo");
  resumoValores_[1]->Name = QStringLiteral("dbValorPassivo");
  resumoValores_[2]->Name = QStringLiteral("dbValorReceitas");
  resumoValores_[3]->Name = QStringLiteral("dbValorDespesas");
  resumoValores_[4]->Name = QStringLiteral("dbValorTransa");
  label(SummaryBand_, "lblRegraResumo", QString(50, QLatin1Char('-')), kEsqResumo,
        top + 7 * kLinhaBalMen, 0);
  label(SummaryBand_, "lblDiferenca", QStringLiteral("DIFERENCA"), kEsqResumo,
        top + 8 * kLinhaBalMen, 240);
  resumoValores_[5] = label(SummaryBand_, "dbValorDifer", {}, kValResumo, top + 8 * kLinhaBalMen,
                            kLargResumo, TTextAlign::Right);
  SummaryBand_->BeforePrint = [this](TRBand&, bool& imprime) {
    const TLinha* l = Atual();
    imprime = l && l->tipo == TLinha::Resumo;
    if (!imprime) return;
    for (size_t i = 0; i < 5; ++i) resumoValores_[i]->Caption = ValorBalancete(l->totais[i]);
    const qint64 dif = l->totais[0] + l->totais[3] + l->totais[4] - l->totais[1] - l->totais[2];
    resumoValores_[5]->Caption = ValorBalancete(dif);
  };

  cbContabil_ = r.AddChild(SummaryBand_, QStringLiteral("cbContabil"));
  cbContabil_->Height = L;
  rpmCont_ = cbContabil_->Add<TRMemo>(QStringLiteral("rpmCont"));
  rpmCont_->Left = UBal(100);
  rpmCont_->Top = L;
  rpmCont_->Width = UBal(kBandaBalMen - 100);
  rpmCont_->WordWrap = false;
  cbContabil_->BeforePrint = [this](TRBand&, bool& imprime) {
    const TLinha* l = Atual();
    imprime = ImprimeContador && l && l->tipo == TLinha::Resumo;
  };
  cbSocios_ = r.AddChild(cbContabil_, QStringLiteral("cbSocios"));
  cbSocios_->Height = L;
  rpmSoc_ = cbSocios_->Add<TRMemo>(QStringLiteral("rpmSoc"));
  rpmSoc_->Left = UBal(100);
  rpmSoc_->Top = L;
  rpmSoc_->Width = UBal(kBandaBalMen - 100);
  rpmSoc_->WordWrap = false;
  cbSocios_->BeforePrint = [this](TRBand&, bool& imprime) {
    const TLinha* l = Atual();
    imprime = ImprimeSocios && l && l->tipo == TLinha::Resumo;
  };

  r.OnNeedData = [this](TReport&, bool& mais) {
    if (primeiraChamada_) {
      primeiraChamada_ = false;
    } else if (TemLinha(atual_)) {
      // Every month's sheets restart at the typed number, unless they continue the journal.
      if (linhas_[atual_].tipo == TLinha::Resumo && !SequenciaDiario)
        proxima_ = NumeroDoCampo();
      ++atual_;
    }
    mais = TemLinha(atual_);
  };
  r.BeforePrint = [this](TReport& rr) { InicioExecucao(rr); };
  r.OnStartPage = [this](TReport&) {
    primeiroDetalhePagina_ = true;
    const TLinha* l = Atual();
    const bool resumoSemNumero = l && l->tipo == TLinha::Resumo && !NumeraResumo;
    // The title names the month of what the page holds (the summary's own month included).
    const int mes = l ? l->mes : MesIni;
    lblTitulo_->Caption =
        Acumulado ? QStringLiteral("B A L A N C E T E    M E N S A L  -  ") +
                        NomeMes(MesTituloIni).toUpper() + QStringLiteral(" A ") +
                        NomeMes(MesTituloFim).toUpper() + QStringLiteral(" DE ") + Ano
                  : QStringLiteral("B A L A N C E T E    M E N S A L  -  ") +
                        NomeMes(mes).toUpper() + QStringLiteral(" DE ") + Ano;
    if (resumoSemNumero) {
      // The summary page carries no number and uses none.
      lblFolha_->Enabled = lblPagina_->Enabled = false;
    } else {
      lblPagina_->Caption = QString::number(proxima_);
      ++proxima_;
    }
  };
  r.AfterPrint = [this](TReport& rr) {
    // A field without a sheet number never rewrites the journal's counter.
    if (SequenciaDiario && FolhaDoLivro(NumeroPagina ? NumeroPagina() : QString()) &&
        rr.PageSet() && !rr.PageSet()->Cancelled())
      GravaContadorLivro(rr, QStringLiteral("DIARIO_PAG"), proxima_ - 1);
  };
}

const TfrmBalancMen::TLinha* TfrmBalancMen::Atual() const {
  return atual_ < linhas_.size() ? &linhas_[atual_] : nullptr;
}

int TfrmBalancMen::NumeroDoCampo() const {
  return NumeroBalMen(NumeroPagina ? NumeroPagina() : QString(), 1);
}

void TfrmBalancMen::AjustaColunas() {
  if (TamanhoCampos <= 14) return;
  const int w = int(std::lround(TamanhoCampos * 50.0 / 7.0));
  larguraValor_ = w;
  const int leftFim = kBandaBalMen - w;
  for (int i = 0; i < 4; ++i) valores_[size_t(i)] = {leftFim - (3 - i) * w, 0, w};
  TRLabel* campos[] = {SaldoIni_, SaldoDeb_, SaldoCre_, SaldoFim_};
  for (int i = 0; i < 4; ++i) {
    campos[i]->Left = UBal(valores_[size_t(i)].left);
    campos[i]->Width = UBal(w);
  }
  // Headings stand on their columns' boxes.
  TRLabel* titulos[] = {RpLabel5_, RpLabel6_, RpLabel12_};
  for (int i = 0; i < 3; ++i) {
    titulos[i]->Left = UBal(valores_[size_t(i)].left);
    titulos[i]->Width = UBal(w);
  }
  RpLabel13_->Left = RpLabel14_->Left = UBal(valores_[3].left);
  RpLabel13_->Width = RpLabel14_->Width = UBal(w);
  rpdbConta_->Width = UBal(valores_[0].left - 14);
}

void TfrmBalancMen::SaldoDaConta(const QString& conta, int mes, qint64 v[4]) {
  TSaldoMes s;
  if (Acumulado)
    SaldoContaMesDataSet(conta, mes, ModoEncerramento, s, Grupos, *soma_);
  else
    SaldoContaMes(conta, mes, ModoEncerramento, s, Grupos, *saldos_);
  v[0] = Centavos(s.SaldoAnterior);
  v[1] = Centavos(s.MovDebito);
  v[2] = Centavos(s.MovCredito);
  v[3] = Centavos(s.SaldoAtual);
}

// The chart, once, in the report's order.
void TfrmBalancMen::CarregaMeses() {
  meses.clear();
  if (contas_.empty() && plano_->Active()) {
    const TField* fC = plano_->FieldByName(QStringLiteral("CODIGO"));
    const TField* fA = plano_->FieldByName(QStringLiteral("ACESSO"));
    const TField* fX = plano_->FieldByName(QStringLiteral("AUXILIAR"));
    const TField* fN = plano_->FieldByName(QStringLiteral("NOME"));
    const TField* fT = plano_->FieldByName(QStringLiteral("TIPO"));
    for (plano_->First(); !plano_->Eof(); plano_->Next())
      contas_.push_back({fC->AsString().trimmed(), fA->AsString().trimmed(),
                         fX->AsString().trimmed(), fN->AsString().trimmed(),
                         fT->AsString().trimmed() == QLatin1String("S")});
    if (OrdemAlfabetica) {
      // Parent code (the code without its last level), synthetic first, then the name.
      int n = 0, ultimo = 0;
      for (int g = 1; g <= kMaxGrausConta && DigitosGrauBalancete[g] > 0; ++g) {
        n += DigitosGrauBalancete[g];
        ultimo = DigitosGrauBalancete[g];
      }
      n -= ultimo;
      auto chave = [n](const TContaPlano& c) {
        return c.codigo.left(n) + (c.sintetica ? QLatin1Char('1') : QLatin1Char('2')) + c.nome;
      };
      std::stable_sort(contas_.begin(), contas_.end(),
                       [&](const TContaPlano& a, const TContaPlano& b) { return chave(a) < chave(b); });
    }
  }
  int j = 0;
  while (j < kMaxGrausConta && DigitosGrauBalancete[j + 1] > 0) ++j;
  const bool ateUltimo = GrauConta(ContaIni, ZeroEGrau, DigitosGrauBalancete) == j ||
                         GrauConta(ContaFim, ZeroEGrau, DigitosGrauBalancete) == j;
  const int fim = Acumulado ? MesIni : MesFim;
  for (int m = MesIni; m <= fim; ++m)
    for (const TContaPlano& c : contas_) {
      if (c.codigo < ContaIni || c.codigo > ContaFim) continue;
      if (!ateUltimo && GrauConta(c.codigo, ZeroEGrau, DigitosGrauBalancete) >= j) continue;
      qint64 v[4];
      SaldoDaConta(c.codigo, m, v);
      if (v[0] || v[1] || v[2]) {
        meses.push_back(m);
        break;
      }
    }
}

void TfrmBalancMen::Prepara() {
  if (preparado_) return;
  if (contas_.empty()) {
    const std::vector<int> guardados = meses;
    CarregaMeses();
    meses = guardados;
  }
  linhas_.clear();
  mesesProntos_ = 0;
  // The months' boxes about an undefined group, as many and in the order the months' lines
  // meet them; they depend on the chart alone, so they all come before the first page.
  for (size_t n = 0; n < meses.size(); ++n)
    for (const TContaPlano& c : contas_) {
      const bool noIntervalo = c.codigo >= ContaIni && c.codigo <= ContaFim;
      if (!noIntervalo || (!Analitico && !c.sintetica)) continue;
      if (GrauConta(c.codigo, ZeroEGrau, DigitosGrauBalancete) != 1) continue;
      const QChar digito = c.codigo.isEmpty() ? QChar() : c.codigo.at(0);
      if (TipoDoGrupo(digito) >= 0) continue;
      platform::ui::MessageDlg(QStringLiteral("Grupo ") + digito + QStringLiteral(" não definido."),
                               QStringLiteral("Erro"), platform::ui::mtError, platform::ui::mbOK);
      break;
    }
  PreparaMes();  // the first page's
  QStringList socios, contador;
  AssinaturasTermos(EmpresaRel, socios, contador, false);
  rpmCont_->Lines = contador;
  rpmSoc_->Lines = socios;
  preparado_ = true;
}

int TfrmBalancMen::TipoDoGrupo(QChar digito) const {
  const QString tipo = Grupos[digito.digitValue()];  // none for a digit outside 1..9
  const int k = tipo.size() == 1 ? tipo.at(0).digitValue() : -1;
  return k >= 0 && k <= 5 ? k : -1;
}

bool TfrmBalancMen::PreparaMes() {
  if (mesesProntos_ >= meses.size()) return false;
  const int m = meses[mesesProntos_++];
  const bool primeiroMes = linhas_.empty();  // every month ends with its summary line
  std::array<qint64, 5> totais{};
  bool linhaNoGrupo = false, separa = false, primeiraDoMes = true;
  QChar grupo;
  for (size_t i = 0; i < contas_.size(); ++i) {
    const TContaPlano& c = contas_[i];
    const QChar digito = c.codigo.isEmpty() ? QChar() : c.codigo.at(0);
    if (digito != grupo) {
      // A group that printed lines is set apart from the next one that prints.
      if (linhaNoGrupo) separa = true;
      linhaNoGrupo = false;
      grupo = digito;
    }
    const bool noIntervalo = c.codigo >= ContaIni && c.codigo <= ContaFim;
    if (!noIntervalo || (!Analitico && !c.sintetica)) continue;
    TLinha l;
    l.mes = m;
    l.conta = int(i);
    SaldoDaConta(c.codigo, m, l.v);
    const bool imprime = l.v[0] || l.v[1] || l.v[2];
    bool encerra = false;  // an undefined group (its box came in Prepara) ends the month
    if (GrauConta(c.codigo, ZeroEGrau, DigitosGrauBalancete) == 1) {
      const int k = TipoDoGrupo(digito);
      if (k >= 1) {
        totais[size_t(k - 1)] += l.v[3];
      } else if (k < 0) {  // kind "0" ("none") is in no total and ends nothing
        encerra = true;
      }
    }
    if (imprime) {
      if (separa && !primeiraDoMes) {
        if (SaltoPorGrupo) {
          l.novaPagina = true;
        } else {
          TLinha s;
          s.tipo = TLinha::Separador;
          s.mes = m;
          linhas_.push_back(s);
        }
      }
      separa = false;
      if (primeiraDoMes && !primeiroMes) l.novaPagina = true;
      primeiraDoMes = false;
      linhaNoGrupo = true;
      linhas_.push_back(l);
    }
    if (encerra) break;
  }
  TLinha resumo;
  resumo.tipo = TLinha::Resumo;
  resumo.mes = m;
  resumo.totais = totais;
  linhas_.push_back(resumo);
  return true;
}

bool TfrmBalancMen::TemLinha(size_t k) {
  while (k >= linhas_.size() && PreparaMes()) {
  }
  return k < linhas_.size();
}

std::vector<TfrmBalancMen::TResumoMes> TfrmBalancMen::Resumos() {
  while (PreparaMes()) {
  }
  std::vector<TResumoMes> v;
  for (const TLinha& l : linhas_)
    if (l.tipo == TLinha::Resumo) v.push_back({l.mes, l.totais});
  return v;
}

int TfrmBalancMen::LinhasDeConta() {
  while (PreparaMes()) {
  }
  return int(std::count_if(linhas_.begin(), linhas_.end(),
                           [](const TLinha& l) { return l.tipo == TLinha::Conta; }));
}

void TfrmBalancMen::InicioExecucao(TReport& r) {
  (void)r;
  Prepara();
  atual_ = 0;
  primeiraChamada_ = true;
  primeiroDetalhePagina_ = true;
  proxima_ = NumeroDoCampo() + (SequenciaDiario ? 1 : 0);
  lbtipo_->Caption = Analitico ? QStringLiteral("*** A N A L Í T I C O ***")
                               : QStringLiteral("*** S I N T É T I C O ***");
  cbContabil_->Enabled = ImprimeContador;
  cbSocios_->Enabled = ImprimeSocios;
  rpdbConta_->AutoStretch = !TruncaDescricao;
  lblFolha_->Enabled = lblPagina_->Enabled = true;
}

QString TfrmBalancMen::TextoConta(const TContaPlano& c) const {
  const QString mascarado = Mascara.isEmpty() ? c.codigo : ApplyEditMask(Mascara, c.codigo);
  const int n = int(mascarado.size());
  QString t;
  if (CodigoReduzido) {
    if (!c.sintetica) {
      t = c.acesso + (c.auxiliar.isEmpty() ? QString(6, QLatin1Char(' '))
                                           : QLatin1Char('.') + c.auxiliar);
      t = t.leftJustified(n, QLatin1Char(' '), true);
    } else {
      t = FormataConta(c.codigo, Mascara, GrauConta(c.codigo, ZeroEGrau, DigitosGrauBalancete),
                       DigitosGrauBalancete);
    }
  } else {
    t = mascarado;
  }
  t = t.leftJustified(n, QLatin1Char(' '));
  const int inicioNome = int(t.size()) + 2;  // 1-based position where the name begins
  t += QLatin1Char(' ') + IndentaConta(c.nome, c.codigo, NumGraus, DigitosGrauBalancete);
  const int w = int(UnitsToPixels(rpdbConta_->Width) / 7);
  QString q = QuebraContaBalancete(t, w, inicioNome);
  if (TruncaDescricao) q = q.section(QLatin1Char('\n'), 0, 0);
  return q;
}

void TfrmBalancMen::LinhaDeConta(TRBand& b, bool& imprime) {
  const TLinha* l = Atual();
  imprime = l && l->tipo == TLinha::Conta;
  b.ForceNewPage = imprime && l->novaPagina;
  duasLinhas_ = false;
  if (!imprime) return;
  const TContaPlano& c = contas_[size_t(l->conta)];
  // Double spacing: a blank line above a synthetic account, not at the top of a page (a
  // forced new page puts it at the top).
  const bool topo = primeiroDetalhePagina_ || l->novaPagina;
  const int desl = (!SaltoSimples && c.sintetica && !topo) ? kLinhaBalMen : 0;
  TRLabel* campos[] = {SaldoIni_, SaldoDeb_, SaldoCre_, SaldoFim_};
  QString textos[4];
  bool longo[4];
  for (int i = 0; i < 4; ++i) {
    textos[i] = ValorBalancete(l->v[i]);
    longo[i] = textos[i].size() > TamanhoCampos;
    duasLinhas_ = duasLinhas_ || longo[i];
  }
  rpdbConta_->Top = UBal(desl);
  rpdbConta_->Caption = TextoConta(c);
  for (int i = 0; i < 4; ++i) {
    TRLabel* f = campos[i];
    const TGeometria& g = valores_[size_t(i)];
    f->Left = UBal(g.left);
    f->Width = UBal(g.width);
    f->Top = UBal(desl);
    f->Alignment = TTextAlign::Right;
    f->Caption = textos[i];
    if (!duasLinhas_) continue;
    const bool segunda = i == 1 || i == 3;  // debit and balance go to the second line
    if (segunda) f->Top = UBal(desl + kLinhaBalMen);
    if (!longo[i]) continue;
    if (segunda) {
      f->Left = UBal(g.left - 100);
      f->Width = UBal(200);
    } else {
      if (rel_->Output() != TReportOutput::Screen) f->Caption = QLatin1Char(' ') + textos[i];
      f->Width = UBal(200);
      f->Alignment = TTextAlign::Left;
    }
  }
  b.Height = UBal(kLinhaBalMen + desl + (duasLinhas_ ? kLinhaBalMen : 0));
}

void TfrmBalancMen::RestauraLinha(TRBand& b) {
  TRLabel* campos[] = {SaldoIni_, SaldoDeb_, SaldoCre_, SaldoFim_};
  for (int i = 0; i < 4; ++i) {
    campos[i]->Left = UBal(valores_[size_t(i)].left);
    campos[i]->Width = UBal(valores_[size_t(i)].width);
    campos[i]->Top = 0;
    campos[i]->Alignment = TTextAlign::Right;
  }
  rpdbConta_->Top = 0;
  b.Height = UBal(kLinhaBalMen);
  b.ForceNewPage = false;
  duasLinhas_ = false;
}
