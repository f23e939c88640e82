// TfrmEmpresasCon: the company browse; TfrmEmpresasDlg: the delete confirmation.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/empresas.h"
#include "registers/empresas_form.h"
#include "registers/empresas_rel.h"

using namespace platform::ui;

// ---- main window --------------------------------------------------------------------------

void AtualizaListaEmpresas(const QString& codigo) {
  if (!frmTorvik) {
    if (EmpresaAtual == codigo) AtivaEmpresa(codigo);
    return;
  }
  const QString selecionada = frmTorvik->cmbEmpresa->currentIndex() > 0
                                  ? frmTorvik->cmbEmpresa->currentText().left(4)
                                  : QString();
  frmTorvik->cmbEmpresaDropDown();
  if (selecionada == codigo) frmTorvik->SelecionaEmpresa(codigo);
}

void ConfiguraEmpresa(const QString& item) {
  if (frmTorvik) {
    frmTorvik->cmbEmpresaDropDown();
    if (!frmTorvik->SelecionaEmpresa(item)) frmTorvik->SelecionaEmpresa(item.left(4));
  } else {
    AtivaEmpresa(item.left(4));
  }
  ExecutaItemMenu(QStringLiteral("mnuConfiguracoes"));
}

void EmpresaExcluida(const QString& codigo) {
  if (!frmTorvik) {
    if (EmpresaAtual == codigo) LimpaEmpresaAtiva();
    return;
  }
  const bool eraSelecionada = frmTorvik->cmbEmpresa->currentIndex() > 0 &&
                              frmTorvik->cmbEmpresa->currentText().left(4) == codigo;
  frmTorvik->cmbEmpresaDropDown();
  if (eraSelecionada || EmpresaAtual == codigo)
    frmTorvik->SelecionaEmpresa(QString::fromLatin1(kNenhumaEmpresa));
}

// ---- browse -----------------------------------------------------------------------------

TfrmEmpresasCon::TfrmEmpresasCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmEmpresasCon"));
  setWindowTitle(QStringLiteral("Empresas"));
  TipoCodigo = TTipoCodigo::Empresa;
  if (!AbreConsultas() ||
      !AbreTabela(QStringLiteral("GECE"), QString(), QString(), QString(), true))
    return;
  const struct {
    const char* campo;
    const char* mascara;
  } mascaras[] = {{"CODIGO", "9999;0;_"},        {"COD_MUN", "99\\-99999;0;_"},
                  {"CEP", "99\\.999\\-999;0;_"}, {"CNAE", "9999\\-9\\/99;0;_"},
                  {"DDD", "999;0;_"},            {"TELEFONE", "99999999;0;_"},
                  {"FAX", "99999999;0;_"},       {"NUMERO", "99999;0;_"},
                  {"ANOCTB", "9999;0;_"},        {"CONTADOR", "9999;0;_"},
                  {"MOEDA", "999;0;_"}};
  for (const auto& m : mascaras)
    if (TField* f = tab->FindField(QString::fromLatin1(m.campo)))
      f->SetEditMask(QString::fromLatin1(m.mascara));
  tab->BeforePost = [](TDataSet& d) {
    const QString restricao = RestricaoEmpresa(d);
    if (!restricao.isEmpty()) DatabaseError(restricao);
  };
  // The tax number reads as printed; the dialog edits the bare digits.
  tab->FieldByName(QStringLiteral("NUM_DOC"))->OnGetText = [](TField& f, QString& t, bool exibe) {
    t = f.AsString().trimmed();
    if (exibe && !t.isEmpty()) t = FormataDocumento(t, false);
  };
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 50);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome"), 280);
  AdicionaColuna(QStringLiteral("NOME_RED"), QStringLiteral("Nome reduzido"), 140);
  AdicionaColuna(QStringLiteral("ANOCTB"), QStringLiteral("Ano"), 45);
  AdicionaColuna(QStringLiteral("NUM_DOC"), QStringLiteral("Documento"), 135);
  AdicionaColuna(QStringLiteral("CODCENTRAL"), QStringLiteral("Centralizadora"), 90);
  AdicionaColuna(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 160);
  AdicionaColuna(QStringLiteral("UF"), QStringLiteral("UF"), 30);
  AdicionaColuna(QStringLiteral("NOMECONTAD"), QStringLiteral("Contador"), 160);
  auto* secoes = new QGroupBox(QStringLiteral("Imprimir"), shtRelatorio);
  auto* ls = new QVBoxLayout(secoes);
  const auto caixa = [&](const char* texto) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), secoes);
    c->setChecked(true);
    ls->addWidget(c);
    return c;
  };
  chkCadastrais = caixa("Dados cadastrais");
  chkComplementares = caixa("Dados Complementares");
  chkContabeis = caixa("Dados Contabeis");
  chkSocios = caixa("Sócios cadastrados");
  if (auto* l = qobject_cast<QVBoxLayout*>(shtRelatorio->layout())) l->insertWidget(2, secoes);
  resize(760, 420);
}

TfrmEmpresasCon::~TfrmEmpresasCon() {
  // The looked-up fields read these tables: the browse's table closes first.
  if (tab) tab->Close();
}

bool TfrmEmpresasCon::AbreConsultas() {
  tabCidades_ = std::make_unique<TZrTable>();
  tabContadores_ = std::make_unique<TZrTable>();
  bool abertas = false;
  ExecutaProtegido([&] {
    abertas = AbreArquivo(*tabCidades_, QStringLiteral("GECD"), QString(), QString(), QString(),
                          true, false, true) &&
              AbreArquivo(*tabContadores_, QStringLiteral("GESR"), QString(), QString(),
                          QString(), true, false, true);
  });
  if (!abertas) {
    QTimer::singleShot(0, this, [this] { Fecha(); });
    return false;
  }
  const struct {
    const char *nome, *chave, *resultado;
    TZrTable* tabela;
    int tamanho;
  } consultas[] = {{"CIDADE", "COD_MUN", "NOME", tabCidades_.get(), 30},
                   {"UF", "COD_MUN", "UF", tabCidades_.get(), 2},
                   {"NOMECONTAD", "CONTADOR", "NOME", tabContadores_.get(), 30}};
  for (const auto& c : consultas) {
    TField* f = tab->CreateField(ftString, QString::fromLatin1(c.nome), c.tamanho, fkLookup);
    f->SetLookupDataSet(c.tabela);
    f->SetKeyFields(QString::fromLatin1(c.chave));
    f->SetLookupKeyFields(QStringLiteral("CODIGO"));
    f->SetLookupResultField(QString::fromLatin1(c.resultado));
  }
  return true;
}

TfrmPadraoCad* TfrmEmpresasCon::CriaCadastro() {
  return new TfrmEmpresasCad(this);
}

void TfrmEmpresasCon::mnuExcluirClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  const QString codigo = tab->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  // Refused before the user is asked to type "SIM".
  const QString impedimento = ImpedimentoExclusaoEmpresa(codigo);
  if (!impedimento.isEmpty()) {
    MessageDlg(impedimento, QStringLiteral("Atenção !"), mtWarning, mbOK);
    return;
  }
  TfrmEmpresasDlg dlg(this);
  if (ExecDialog(dlg) != QDialog::Accepted) return;
  const TExclusaoEmpresa r = ExcluiEmpresa(*tab, DiretorioGeral, DiretorioDados);
  const MsgDlgType tipo = r.resultado == TResultadoExclusao::Excluida ? mtInformation : mtWarning;
  MessageDlg(r.mensagem, r.titulo, tipo, mbOK);
  if (r.resultado == TResultadoExclusao::Excluida) EmpresaExcluida(codigo);
}

std::unique_ptr<TReport> TfrmEmpresasCon::CriaRelatorio(const TIntervaloRelatorio&) {
  TSecoesEmpresa s;
  s.Cadastrais = chkCadastrais->isChecked();
  s.Complementares = chkComplementares->isChecked();
  s.Contabeis = chkContabeis->isChecked();
  s.Socios = chkSocios->isChecked();
  ImprimeCondensado = true;  // the print dialog starts condensed
  std::unique_ptr<TReport> r = RelatorioListagem(QStringLiteral("RELATORIO DE EMPRESAS"), {});
  AdicionaEmpresas(*r, *tab, s);
  return r;
}

// ---- delete confirmation ---------------------------------------------------------------

TfrmEmpresasDlg::TfrmEmpresasDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEmpresasDlg"));
  setWindowTitle(QStringLiteral("Confirmação !"));
  auto* texto = new QLabel(QStringLiteral("Se excluir esta empresa, todos os seus arquivos serão "
                                          "apagados, inclusive os lançamentos."),
                           this);
  texto->setWordWrap(true);
  auto* prompt = new QLabel(QStringLiteral("Digite \"SIM\" para confirmar exclusão:"), this);
  edtConfirma = new QLineEdit(this);
  edtConfirma->setObjectName(QStringLiteral("edtConfirma"));
  edtConfirma->setMaxLength(3);
  edtConfirma->setMaximumWidth(60);
  // Upper case as typed.
  connect(edtConfirma, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int pos = edtConfirma->cursorPosition();
    edtConfirma->setText(t.toUpper());
    edtConfirma->setCursorPosition(pos);
  });
  prompt->setBuddy(edtConfirma);
  bbtnSim = new QPushButton(QStringLiteral("&Sim"), this);
  bbtnNao = new QPushButton(QStringLiteral("&Não"), this);
  bbtnSim->setAutoDefault(false);
  bbtnNao->setAutoDefault(false);
  connect(bbtnSim, &QPushButton::clicked, this, [this] { bbtnSimClick(); });
  connect(bbtnNao, &QPushButton::clicked, this, &QDialog::reject);
  auto* linha = new QHBoxLayout;
  linha->addWidget(prompt);
  linha->addWidget(edtConfirma);
  linha->addStretch(1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(bbtnSim);
  botoes->addWidget(bbtnNao);
  auto* l = new QVBoxLayout(this);
  l->addWidget(texto);
  l->addLayout(linha);
  l->addLayout(botoes);
  resize(420, 140);
}

void TfrmEmpresasDlg::bbtnSimClick() {
  if (edtConfirma->text().trimmed() == QLatin1String("SIM")) {
    accept();
    return;
  }
  MessageDlg(QStringLiteral("Digite \"SIM\" corretamente caso queira excluir esta empresa."),
             QStringLiteral("Atenção !"), mtWarning, mbOK);
  edtConfirma->setFocus();
}
