#include "livros/custprevconfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <map>

#include "core/contas.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/auditoria.h"
#include "janelas/login.h"
#include "janelas/pesquisa.h"
#include "livros/campos_interno.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

QString EmpresaRel, AnoRel, NomeEmpresaRel, MascaraRel;
int NumGrausRel = 0;
bool ZerosDireitaRel = true, ZeroEGrauRel = false, PontoNoGrauRel = true;
std::array<QString, 9> GruposRel;
std::array<int, 15> DigitosGrauRel{};
QString NumeroLivroDiario, NumeroLivroTermo;
bool ConversaoMoeda = false;
QString NomeMoedaRel, DataRefMoeda;
double TaxaMoeda = 0;

TfrmCustPrevConfig* frmCustPrevConfig = nullptr;

namespace {

const QString kAtencaoConfig = QStringLiteral("Atenção!");

std::map<int, TCriaPaginaRelatorio>& Fabricas() {
  static std::map<int, TCriaPaginaRelatorio> fabricas;
  return fabricas;
}

void AvisoConfig(const QString& texto) {
  MessageDlg(texto, kAtencaoConfig, mtWarning, mbOK);
}

}  // namespace

void RegistraPaginaRelatorio(int pagina, TCriaPaginaRelatorio cria) {
  if (cria)
    Fabricas()[pagina] = std::move(cria);
  else
    Fabricas().erase(pagina);
}

// ---- page base -------------------------------------------------------------------------

TPaginaRelatorio::TPaginaRelatorio(TfrmCustPrevConfig& dialogo, const QString& prefixo)
    : QWidget(nullptr), dialogo_(dialogo), prefixo_(prefixo) {
  setObjectName(prefixo + QStringLiteral("tbs"));
  auto* l = new QVBoxLayout(this);
  auto* caixa = new QGroupBox(QStringLiteral(" Empresa "), this);
  caixa->setObjectName(prefixo + QStringLiteral("gpbEmpresa"));
  auto* lc = new QVBoxLayout(caixa);
  auto* radios = new QHBoxLayout;
  rdgEmpAti = new QRadioButton(QStringLiteral("Empresa ativa"), caixa);
  rdgEmpAti->setObjectName(prefixo + QStringLiteral("rdgEmpAti"));
  rdgSelectEmp = new QRadioButton(QStringLiteral("Selecionar empresa"), caixa);
  rdgSelectEmp->setObjectName(prefixo + QStringLiteral("rdgSelectEmp"));
  radios->addWidget(rdgEmpAti);
  radios->addWidget(rdgSelectEmp);
  radios->addStretch();
  lc->addLayout(radios);
  cmbEmp = new QComboBox(caixa);
  cmbEmp->setObjectName(prefixo + QStringLiteral("cmbEmp"));
  lc->addWidget(cmbEmp);
  l->addWidget(caixa);

  areaOpcoes = new QWidget(this);
  areaOpcoes->setObjectName(prefixo + QStringLiteral("areaOpcoes"));
  l->addWidget(areaOpcoes, 1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOK->setObjectName(prefixo + QStringLiteral("bbtnOK"));
  bbtnOK->setDefault(true);
  bbtnOK->setToolTip(QStringLiteral("Emitir Relatório."));
  bbtnOK->setStatusTip(QStringLiteral("Emitir Relatório."));
  bbtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  bbtnCancelar->setObjectName(prefixo + QStringLiteral("bbtnCancelar"));
  bbtnCancelar->setToolTip(QStringLiteral("Fechar tela de configurações."));
  bbtnCancelar->setStatusTip(QStringLiteral("Fechar tela de configurações."));
  botoes->addWidget(bbtnOK);
  botoes->addWidget(bbtnCancelar);
  l->addLayout(botoes);
}

TPaginaRelatorio::~TPaginaRelatorio() = default;

QGridLayout* TPaginaRelatorio::GradeOpcoes() {
  auto* g = new QGridLayout(areaOpcoes);
  g->setContentsMargins(0, 0, 0, 0);
  return g;
}

// ---- dialog ----------------------------------------------------------------------------

struct TfrmCustPrevConfig::TDados {
  QLabel* lblTitRel = nullptr;
  QStackedWidget* pgcRelatorio = nullptr;
  std::map<int, TPaginaRelatorio*> paginas;  // owned by the stack
  int pagina = -1;
  int ajuda = 0;
  int tipoHistorico = 0;
  TZrTable tabGECD, tabEmp, tabPC, tabCGCF, tabCGSC, tabCGTM;

  void LigaPagina(TfrmCustPrevConfig& dlg, TPaginaRelatorio& p);
};

TfrmCustPrevConfig::TfrmCustPrevConfig(QWidget* dono) : QDialog(dono), d_(new TDados) {
  setObjectName(QStringLiteral("frmCustPrevConfig"));
  setWindowTitle(QStringLiteral("Configurar relatório"));
  auto* l = new QVBoxLayout(this);
  d_->lblTitRel = new QLabel(this);
  d_->lblTitRel->setObjectName(QStringLiteral("lblTitRel"));
  QFont f = d_->lblTitRel->font();
  f.setPointSize(14);
  f.setBold(true);
  d_->lblTitRel->setFont(f);
  d_->lblTitRel->setAlignment(Qt::AlignCenter);
  d_->lblTitRel->setMinimumHeight(34);
  l->addWidget(d_->lblTitRel);
  d_->pgcRelatorio = new QStackedWidget(this);
  d_->pgcRelatorio->setObjectName(QStringLiteral("pgcRelatorio"));
  l->addWidget(d_->pgcRelatorio, 1);

  // FormCreate: state cleared, register and active company opened (throws on a damaged one).
  EmpresaRel.clear();
  AnoRel.clear();
  MascaraRel.clear();
  NomeEmpresaRel.clear();
  NumeroLivroDiario.clear();
  GruposRel.fill(QString());
  NumGrausRel = 0;
  ZerosDireitaRel = ZerosDireita;
  ZeroEGrauRel = ZeroEGrau;
  PontoNoGrauRel = PontoNoGrau;
  AbreArquivo(d_->tabGECD, QStringLiteral("GECD"), {}, {}, {}, true, false, true);
  AbreArquivo(d_->tabEmp, QStringLiteral("GECE"), {}, {}, {}, true, false, true);
  CarregaEmpresaAtiva();

  for (const auto& [indice, cria] : Fabricas()) {
    TPaginaRelatorio* p = cria(*this);
    if (!p) continue;
    d_->paginas[indice] = p;
    d_->pgcRelatorio->addWidget(p);
    d_->LigaPagina(*this, *p);
    if (EmpresaAtual.isEmpty()) p->rdgEmpAti->setEnabled(false);
  }
  frmCustPrevConfig = this;
}

TfrmCustPrevConfig::~TfrmCustPrevConfig() {
  if (frmCustPrevConfig == this) frmCustPrevConfig = nullptr;
}

TfrmCustPrevConfig* TfrmCustPrevConfig::Cria(QWidget* dono) {
  try {
    return new TfrmCustPrevConfig(dono);
  } catch (const std::exception&) {
    MessageDlg(QStringLiteral("Tela de parâmetros não pode ser exibida pois houve conflito com os "
                              "dados do relatório. Reorganize os arquivos (Utilitários / "
                              "Reorganizar) e tente novamente."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    return nullptr;
  }
}

// The active company's part of FormCreate; run again by "Empresa ativa".
void TfrmCustPrevConfig::CarregaEmpresaAtiva() {
  ZerosDireitaRel = ZerosDireita;
  ZeroEGrauRel = ZeroEGrau;
  PontoNoGrauRel = PontoNoGrau;
  if (EmpresaAtual.isEmpty()) return;
  EmpresaRel = EmpresaAtual;
  AnoRel = AnoAtual;
  NomeEmpresaRel = NomeEmpresaAtual;
  AbreArquivo(d_->tabPC, QStringLiteral("CGPC"), EmpresaRel, AnoRel, {}, false, false, true);
  if (TField* c = d_->tabPC.FindField(QStringLiteral("CODIGO"))) c->SetEditMask(MascaraConta);
  AbreArquivo(d_->tabCGCF, QStringLiteral("CGCF"), EmpresaRel, AnoRel, {}, false, false, true);
  MascaraRel = MascaraConta;
  CarregaGruposRel();
  NumGrausRel = Inteiro(NumGrausAtual, 5);
  d_->tipoHistorico = LocalizaEmpresaRel() ? Inteiro(CampoSeHouver(d_->tabEmp, "TIPO_HIST"), 0) : 0;
}

void TfrmCustPrevConfig::CarregaGruposRel() {
  d_->tabCGCF.First();
  for (int i = 0; i < 9; ++i)
    GruposRel[size_t(i)] =
        d_->tabCGCF.Eof()
            ? QString()
            : CampoSeHouver(d_->tabCGCF, QStringLiteral("CODGRP%1").arg(i + 1).toLatin1());
}

void TfrmCustPrevConfig::TDados::LigaPagina(TfrmCustPrevConfig& dlg, TPaginaRelatorio& p) {
  QObject::connect(p.rdgEmpAti, &QRadioButton::clicked, &dlg,
                   [&dlg, &p] { ExecutaProtegido([&] { dlg.EmpresaAtivaClick(p); }); });
  QObject::connect(p.rdgSelectEmp, &QRadioButton::clicked, &dlg,
                   [&dlg, &p] { ExecutaProtegido([&] { dlg.SelecionaEmpresaClick(p); }); });
  QObject::connect(p.cmbEmp, &QComboBox::currentIndexChanged, &dlg,
                   [&dlg, &p](int) { ExecutaProtegido([&] { dlg.EmpresaEscolhidaChange(p); }); });
  // OK by its letter leaves no field: the fields' own checks run first, in tab order, or the
  // page's checks would move the focus out of a refused value and have it refused again.
  QObject::connect(p.bbtnOK, &QPushButton::clicked, &dlg, [&dlg, &p] {
    ExecutaProtegido([&] {
      if (TCustomComboEdit::CheckFields(&dlg)) p.Ok();
    });
  });
  QObject::connect(p.bbtnCancelar, &QPushButton::clicked, &dlg, &QDialog::reject);
}

void TfrmCustPrevConfig::MostraPagina(int pagina, const QString& titulo, int largura, int altura,
                                      int ajuda) {
  TPaginaRelatorio* p = PaginaNumero(pagina);
  d_->pagina = pagina;
  d_->ajuda = ajuda;
  d_->lblTitRel->setText(titulo);
  // The dialog takes the size of the page shown, not of the tallest page.
  for (const auto& [indice, pg] : d_->paginas)
    pg->setSizePolicy(pg == p ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                      pg == p ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  if (p) d_->pgcRelatorio->setCurrentWidget(p);
  d_->pgcRelatorio->adjustSize();
  const QSize dica = sizeHint();
  resize(std::max(largura, dica.width()), std::max(altura, dica.height()));
  if (p) MostraPaginaAtual(*p);
}

// The sheet's OnShow: the company list refilled, then the company choice as the context says.
void TfrmCustPrevConfig::MostraPaginaAtual(TPaginaRelatorio& p) {
  CarregaEmpresas(p);
  if (!EmpresaAtual.isEmpty()) {
    p.rdgEmpAti->setChecked(true);
    EmpresaAtivaClick(p);
  } else {
    p.rdgSelectEmp->setChecked(true);
    SelecionaEmpresaClick(p);
  }
  p.AoMostrar();
}

void TfrmCustPrevConfig::CarregaEmpresas(TPaginaRelatorio& p) {
  const QSignalBlocker bloqueio(p.cmbEmp);
  p.cmbEmp->clear();
  for (d_->tabEmp.First(); !d_->tabEmp.Eof(); d_->tabEmp.Next())
    p.cmbEmp->addItem(CampoSeHouver(d_->tabEmp, "CODIGO") + QStringLiteral(" - ") +
                      CampoSeHouver(d_->tabEmp, "NOME"));
  p.cmbEmp->setCurrentIndex(-1);
}

void TfrmCustPrevConfig::EmpresaAtivaClick(TPaginaRelatorio& p) {
  {
    const QSignalBlocker bloqueio(p.cmbEmp);
    p.cmbEmp->setCurrentIndex(-1);
  }
  p.cmbEmp->setEnabled(false);
  p.Reinicia();
  CarregaEmpresaAtiva();
  if (!EmpresaRel.isEmpty() && LocalizaEmpresaRel()) p.EmpresaEscolhida();
}

void TfrmCustPrevConfig::SelecionaEmpresaClick(TPaginaRelatorio& p) {
  p.cmbEmp->setEnabled(true);
  p.Desabilita();
  if (p.cmbEmp->currentIndex() >= 0) EmpresaEscolhidaChange(p);
}

void TfrmCustPrevConfig::EmpresaEscolhidaChange(TPaginaRelatorio& p) {
  if (p.cmbEmp->currentIndex() < 0 || !p.rdgSelectEmp->isChecked()) return;
  p.Reinicia();
  EmpresaRel = p.cmbEmp->currentText().left(4);
  if (LocalizaEmpresaRel()) {
    AnoRel = CampoSeHouver(d_->tabEmp, "ANOCTB");
    NomeEmpresaRel = CampoSeHouver(d_->tabEmp, "NOME");
  }
  if (p.AbrePlano()) {
    AbreArquivo(d_->tabPC, QStringLiteral("CGPC"), EmpresaRel, AnoRel, {}, false, false, true);
    AbreArquivo(d_->tabCGCF, QStringLiteral("CGCF"), EmpresaRel, AnoRel, {}, false, false, true);
    d_->tabCGCF.First();
    const TField* m = d_->tabCGCF.FindField(QStringLiteral("CTAMASCARA"));
    // The stored mask is turned into an edit mask as the active company's is: a raw
    // "9.9.99" would otherwise show its dots as typed characters.
    MascaraRel = MascaraDoPlano(m && !d_->tabCGCF.Eof() ? m->AsString() : QString(),
                                !m || d_->tabCGCF.Eof() || m->IsNull());
    if (TField* c = d_->tabPC.FindField(QStringLiteral("CODIGO"))) c->SetEditMask(MascaraRel);
    CarregaGruposRel();
    NumGrausRel =
        Inteiro(d_->tabCGCF.Eof() ? QString() : CampoSeHouver(d_->tabCGCF, "NUM_GRAUS"), 5);
    if (!d_->tabCGCF.Eof()) {
      ZerosDireitaRel = LeZerosDireita(CampoSeHouver(d_->tabCGCF, "ZEROSDIR"));
      ZeroEGrauRel = LeZeroEGrau(CampoSeHouver(d_->tabCGCF, "ZEROEGRAU"));
      PontoNoGrauRel = LePontoNoGrau(CampoSeHouver(d_->tabCGCF, "PTONOGRAU"));
    }
  }
  if (LocalizaEmpresaRel()) p.EmpresaEscolhida();
}

int TfrmCustPrevConfig::Pagina() const {
  return d_->pagina;
}

TPaginaRelatorio* TfrmCustPrevConfig::PaginaAtual() const {
  return PaginaNumero(d_->pagina);
}

TPaginaRelatorio* TfrmCustPrevConfig::PaginaNumero(int pagina) const {
  const auto it = d_->paginas.find(pagina);
  return it == d_->paginas.end() ? nullptr : it->second;
}

QLabel* TfrmCustPrevConfig::lblTitRel() const {
  return d_->lblTitRel;
}

TZrTable& TfrmCustPrevConfig::tabEmp() const {
  return d_->tabEmp;
}
TZrTable& TfrmCustPrevConfig::tabPC() const {
  return d_->tabPC;
}
TZrTable& TfrmCustPrevConfig::tabCGCF() const {
  return d_->tabCGCF;
}
TZrTable& TfrmCustPrevConfig::tabCGSC() const {
  return d_->tabCGSC;
}
TZrTable& TfrmCustPrevConfig::tabCGTM() const {
  return d_->tabCGTM;
}

int TfrmCustPrevConfig::Ajuda() const {
  return d_->ajuda;
}

int TfrmCustPrevConfig::TipoHistorico() const {
  return d_->tipoHistorico;
}

bool TfrmCustPrevConfig::LocalizaEmpresaRel() const {
  if (EmpresaRel.isEmpty() || !d_->tabEmp.Active()) return false;
  d_->tabEmp.SetIndexName(QStringLiteral("GECEA"));
  return d_->tabEmp.LocalizaChave({EmpresaRel});
}

// ---- checks ----------------------------------------------------------------------------

bool TfrmCustPrevConfig::ValidaEmpresa(const TPaginaRelatorio& pagina) const {
  if (pagina.rdgEmpAti->isChecked() || pagina.cmbEmp->currentIndex() >= 0) return false;
  AvisoConfig(QStringLiteral("Selecione uma empresa antes de visualizar o relatorio."));
  return true;
}

QString TfrmCustPrevConfig::CodigoDoCampo(const TMaskEdit* campo) {
  TContextoPlano c;
  TContextoPlano::DaConfiguracao(EmpresaRel, AnoRel, c);
  return NormalizaCodigoDigitado(campo->displayText(), c).codigo.trimmed();
}

bool TfrmCustPrevConfig::ValidaEmpresaContas(const TPaginaRelatorio& pagina, TMaskEdit* contaIni,
                                             TMaskEdit* contaFim) const {
  if (ValidaEmpresa(pagina)) return true;
  const QString ini = CodigoDoCampo(contaIni), fim = CodigoDoCampo(contaFim);
  if (ini.isEmpty() || fim.isEmpty()) {
    AvisoConfig(QStringLiteral(
        "Informe corretamente a conta inicial e final para a impressão do relatório."));
    contaIni->setFocus();
    return true;
  }
  if ((TIntervaloCodigos{ini, fim}.InvertidoComoNumeros())) {
    AvisoConfig(QStringLiteral("Conta inicial está maior que conta final."));
    contaIni->setFocus();
    return true;
  }
  d_->tabPC.SetIndexName(QStringLiteral("CGPCA"));
  if (!d_->tabPC.Active() || !d_->tabPC.LocalizaChave({ini})) {
    AvisoConfig(
        QStringLiteral("Conta inicial digitada não existe no plano de contas, verifique-a!"));
    contaIni->setFocus();
    return true;
  }
  if (!d_->tabPC.LocalizaChave({fim})) {
    AvisoConfig(QStringLiteral("Conta final digitada não existe no plano de contas, verifique-a!"));
    contaFim->setFocus();
    return true;
  }
  return false;
}

// ---- account fields --------------------------------------------------------------------

QString TfrmCustPrevConfig::PrimeiraConta() const {
  if (!d_->tabPC.Active()) return {};
  d_->tabPC.SetIndexName(QStringLiteral("CGPCA"));
  d_->tabPC.First();
  return d_->tabPC.Eof() ? QString() : CampoSeHouver(d_->tabPC, "CODIGO");
}

QString TfrmCustPrevConfig::UltimaConta() const {
  if (!d_->tabPC.Active()) return {};
  d_->tabPC.SetIndexName(QStringLiteral("CGPCA"));
  d_->tabPC.Last();
  return d_->tabPC.Bof() && d_->tabPC.Eof() ? QString() : CampoSeHouver(d_->tabPC, "CODIGO");
}

void TfrmCustPrevConfig::PreparaCamposConta(TMaskEdit* contaIni, TMaskEdit* contaFim) const {
  for (TMaskEdit* e : {contaIni, contaFim}) {
    if (!e) continue;
    e->SetEditMask(MascaraRel);
    e->ClickKey = VK_F2;
    e->OnButtonClick = [e] {
      ExecutaProtegido([e] {
        PesquisaPlanoContas({e}, {QStringLiteral("codigo")}, EmpresaRel, AnoRel, {});
      });
    };
  }
  if (contaIni) contaIni->SetText(PrimeiraConta());
  if (contaFim) contaFim->SetText(UltimaConta());
}

void TfrmCustPrevConfig::InstalaZeros(TMaskEdit* campo, int largura) {
  campo->OnExit = [campo, largura] {
    const QString t = campo->Text().trimmed();
    if (!t.isEmpty() && t.size() < largura) campo->SetText(PreencheZeros(t, largura, true));
  };
}

void TfrmCustPrevConfig::InstalaCodigo(TMaskEdit* campo, TTipoCodigo tipo) {
  campo->OnExit = [campo, tipo] { campo->SetText(CodigoDigitado(tipo, campo->Text())); };
}

// ---- the common course of an OK --------------------------------------------------------

bool TfrmCustPrevConfig::ExecutaRelatorio(
    TPaginaRelatorio& pagina, const std::function<std::unique_ptr<TLayoutRelatorio>()>& monta,
    bool tituloDoDialogo, TMaskEdit* campoPagina, const QString& contador, bool alteraBotao) {
  // The button comes back whatever ends the course (no data, an exception).
  struct TBotao {
    QPushButton* b;
    bool altera;
    ~TBotao() {
      if (!altera) return;
      b->setText(QStringLiteral("&OK"));
      b->setEnabled(true);
    }
  } botao{pagina.bbtnOK, alteraBotao};
  if (alteraBotao) {
    pagina.bbtnOK->setEnabled(false);
    pagina.bbtnOK->setText(QStringLiteral("Aguarde..."));
  }
  std::unique_ptr<TLayoutRelatorio> layout = monta();
  if (!layout) return false;
  DefineCabecalhoRel(*layout);
  if (AuditoriaAtiva) {
    const QString titulo = tituloDoDialogo ? d_->lblTitRel->text() : layout->Titulo();
    GravaAuditoria(UsuarioAtual,
                   titulo + QStringLiteral(": ") + EmpresaRel + QStringLiteral(" - ") +
                       NomeEmpresaRel);
  }
  ProcessaPreviewCondensado(layout->Relatorio());
  if (campoPagina && !contador.isEmpty() && LocalizaEmpresaRel()) {
    const QString valor = CampoSeHouver(d_->tabEmp, contador.toLatin1());
    if (!valor.isEmpty()) campoPagina->SetText(valor);
  }
  return true;
}

void DefineCabecalhoRel(TLayoutRelatorio& layout) {
  layout.DefineCabecalho(
      QStringLiteral("EMPRESA: ") + EmpresaRel + QStringLiteral(" - ") + NomeEmpresaRel,
      TZrEmpresa().LinhaDocumentos(EmpresaRel, true, true, true));
}

// ---- counters --------------------------------------------------------------------------

QString TextoContadorLivro(int ultimaPagina) {
  return PreencheZeros(QString::number(std::max(ultimaPagina, 0)), 4, true);
}

std::optional<int> FolhaDoLivro(const QString& texto) {
  const QString t = texto.trimmed();
  if (t.isEmpty() || t.size() > 9) return std::nullopt;
  for (const QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  return t.toInt();
}

QString RecusaLimiteFolhas(const QString& ultimaFolha) {
  if (ultimaFolha.trimmed() != QLatin1String("****")) return {};
  return QStringLiteral(
      "O livro passou da folha 9999, o maior número que o cadastro da empresa guarda (\"****\"). "
      "Informe no campo o número da última folha impressa (por exemplo 10012) para continuar o "
      "livro, ou 0 se começar um livro novo.");
}

bool RecusaLimiteFolhas(TMaskEdit* campo) {
  const QString recusa = campo ? RecusaLimiteFolhas(campo->Text()) : QString();
  if (recusa.isEmpty()) return false;
  MessageBox(recusa, QStringLiteral("Atenção!"), MB_OK | MB_ICONWARNING);
  campo->setFocus();
  return true;
}

void GravaContadorLivro(TReport& relatorio, const QString& campo, int ultimaPagina) {
  // A screen preview is not the book: only what leaves the program uses up sheets. The
  // preview prints and exports the pages of its screen run: the counter goes then.
  if (relatorio.Output() == TReportOutput::Screen) {
    relatorio.AfterOutput = [campo, ultimaPagina](TReport& r, TReportOutput saida) {
      (void)r;
      if (saida != TReportOutput::Screen) GravaContadorNoDialogo(campo, ultimaPagina);
    };
    return;
  }
  relatorio.AfterOutput = nullptr;
  GravaContadorNoDialogo(campo, ultimaPagina);
}

void GravaContadorNoDialogo(const QString& campo, int ultimaPagina) {
  if (!frmCustPrevConfig || campo.isEmpty() || !frmCustPrevConfig->LocalizaEmpresaRel()) return;
  TZrTable& t = frmCustPrevConfig->tabEmp();
  t.Edit();  // takes the record lock and starts from the record on disk
  t.FieldByName(campo)->SetAsString(TextoContadorLivro(ultimaPagina));
  t.Post();
}

void AbreConfiguracaoRelatorio(QWidget* dono, int pagina, const QString& titulo, int largura,
                               int altura, int ajuda) {
  if (!Fabricas().count(pagina)) return;
  std::unique_ptr<TfrmCustPrevConfig> dlg(TfrmCustPrevConfig::Cria(dono));
  if (!dlg) return;
  dlg->MostraPagina(pagina, titulo, largura, altura, ajuda);
  ExecDialog(*dlg);
}

bool ExistePaginaRelatorio(int pagina) {
  return Fabricas().count(pagina) > 0;
}
