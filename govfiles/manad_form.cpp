#include "govfiles/manad_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "janelas/pesquisa.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"
#include "uikit/fileedit.h"

namespace ui = platform::ui;

TfrmArqDigINSS::TfrmArqDigINSS(QWidget* parent)
    : TfrmGovManadSinco(parent, QStringLiteral("&Selecionar empresa"),
                        {QStringLiteral("Bloco zero"), QStringLiteral("Plano de contas"),
                         QStringLiteral("Saldos mensais"), QStringLiteral("Lançamentos contábeis"),
                         QStringLiteral("Saldo de contas de resultado"), QStringLiteral("Arquivo MANAD  da folha")}) {
  setObjectName(QStringLiteral("frmArqDigINSS"));
  setWindowTitle(QStringLiteral("Arquivo Digital INSS - MANAD"));
  cmbMesFinal->setCurrentIndex(11);
  auto* f = new QFormLayout;
  FilenameEdit = new TFilenameEdit(this);
  FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
  f->addRow(QStringLiteral("Arquivo MANAD gerado na folha de  pagamento"), FilenameEdit);
  chkConverter = new QCheckBox(QStringLiteral("Converter Conta Reduzida para Conta Normal "), this);
  chkConverter->setObjectName(QStringLiteral("chkConverter"));
  chkConverter->setEnabled(false);
  f->addRow(QString(), chkConverter);
  // Leaving a code names its refusal once; the click or key that was leaving does nothing.
  CriaPessoa(f, QStringLiteral("&Contabilista"), cmbEdtCont, lblNomeCont, "cmbEdtCont", "lblNomeCont",
             [this] { return ConferePessoa(cmbEdtCont, lblNomeCont, true, true); });
  CriaPessoa(f, QStringLiteral("Técnico &Responsável"), cmbEdtResp, lblNomeResp, "cmbEdtResp", "lblNomeResp",
             [this] { return ConferePessoa(cmbEdtResp, lblNomeResp, false, true); });
  cbFinalidade = new QComboBox(this);
  cbFinalidade->setObjectName(QStringLiteral("cbFinalidade"));
  cbFinalidade->addItems({QStringLiteral("Solicitação de Auditor-Fiscal da Secretaria da Receita Previdenciária através de MPF"),
                          QStringLiteral("Entrega na Secretaria da Receita Previdenciária - Movimento anual de órgão público, conforme intimação."),
                          QStringLiteral("Dados Internos UF")});
  f->addRow(QStringLiteral("Fi&nalidade do arquivo"), cbFinalidade);
  cbCentralizador = new QComboBox(this);
  cbCentralizador->setObjectName(QStringLiteral("cbCentralizador"));
  cbCentralizador->addItems({QStringLiteral("Estabelecimento sem centralização de escrituração"),
                             QStringLiteral("Estabelecimento centralizador de escrituração"),
                             QStringLiteral("Estabelecimento com escrituração centralizada")});
  f->addRow(QStringLiteral("Indicador de centralização de escrituração"), cbCentralizador);
  pagina1->addLayout(f);
  pagina1->addStretch();

  cmbEdtCont->OnButtonClick = [this] {
    PesquisaResponsaveis({cmbEdtCont, lblNomeCont}, {QStringLiteral("codigo"), QStringLiteral("nome")},
                         QStringLiteral("contador = '1'"));
  };
  cmbEdtResp->OnButtonClick = [this] {
    PesquisaResponsaveis({cmbEdtResp, lblNomeResp}, {QStringLiteral("codigo"), QStringLiteral("nome")}, QString());
  };
  connect(FilenameEdit, &QLineEdit::textChanged, this, &TfrmArqDigINSS::FilenameEditChange);
  connect(btnGerar, &QPushButton::clicked, this, &TfrmArqDigINSS::btnGerarClick);
}

void TfrmArqDigINSS::AposMostrar() { CarregaContador(); }

void TfrmArqDigINSS::cmbEmpChange() {
  cmbEdtCont->clear();
  cmbEdtResp->clear();
  lblNomeCont->clear();
  lblNomeResp->clear();
  TfrmGovManadSinco::cmbEmpChange();
  CarregaContador();
}

void TfrmArqDigINSS::CarregaContador() {
  TZrTable ge;
  if (Empresa().isEmpty() || !manadsinco::AbreSeExiste(ge, QStringLiteral("GECE"), {}, {}, {}, true) ||
      !ge.LocalizaChave({Empresa()}))
    return;
  const QString c = ge.FieldByName(QStringLiteral("CONTADOR"))->AsString().trimmed();
  if (c.isEmpty()) return;
  cmbEdtCont->setText(c);
  cmbEdtContExit();
}

namespace {
// Why a person's code cannot be used in the file, or empty (its name in `nome`): a code the
// register lacks, or, for the accountant, a person not marked as one.
QString RecusaPessoaManad(const QString& codigo, bool contador, QString& nome) {
  nome.clear();
  TZrTable sr;
  if (!manadsinco::AbreSeExiste(sr, QStringLiteral("GESR"), {}, {}, {}, true) || !sr.LocalizaChave({codigo}))
    return QStringLiteral("%1 %2 não está no cadastro de responsáveis.")
        .arg(contador ? QStringLiteral("O contabilista") : QStringLiteral("O técnico responsável"), codigo);
  const QString achado = sr.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  if (contador && sr.FieldByName(QStringLiteral("CONTADOR"))->AsString().trimmed() != QLatin1String("1"))
    return QStringLiteral("%1 - %2 não está marcado como contabilista no cadastro de responsáveis.")
        .arg(codigo, achado);
  nome = achado;
  return {};
}
}  // namespace

bool TfrmArqDigINSS::ConferePessoa(TComboEdit* campo, QLabel* rotulo, bool contador, bool sempreDiz) {
  const QString c = campo->text().trimmed();
  if (c.isEmpty() || c == QLatin1String("0000")) return true;
  QString nome;
  const QString recusa = RecusaPessoaManad(c, contador, nome);
  // An unknown code keeps no name of the code typed before it.
  rotulo->setText(nome);
  if (recusa.isEmpty()) return true;
  // Told once per code typed: a second exit of the same code (the Enter that left it, then
  // the focus moving on, or the box itself taking the focus) keeps the focus without a box.
  const bool diz =
      sempreDiz || campo->isModified() || campo->property("orbRecusado").toString() != c;
  campo->setProperty("orbRecusado", c);
  campo->setModified(false);
  if (diz) ui::MessageDlg(recusa, QStringLiteral("Atenção!"), ui::mtWarning, ui::mbOK);
  // The code typed next replaces the refused one; the focus comes back once the move that
  // left the field (Enter walks on to the next one) has finished.
  const auto volta = [campo] {
    campo->setFocus(Qt::OtherFocusReason);
    campo->selectAll();
  };
  volta();
  QTimer::singleShot(0, campo, volta);
  return false;
}

void TfrmArqDigINSS::cmbEdtContExit() { ConferePessoa(cmbEdtCont, lblNomeCont, true); }

void TfrmArqDigINSS::cmbEdtRespExit() { ConferePessoa(cmbEdtResp, lblNomeResp, false); }

void TfrmArqDigINSS::FilenameEditChange() { chkConverter->setEnabled(!FilenameEdit->text().trimmed().isEmpty()); }

TOpcoesManad TfrmArqDigINSS::Opcoes() const {
  TOpcoesManad o;
  o.Empresa = Empresa();
  o.Ano = CmbAnoEmp->currentText();
  o.MesInicial = cmbMesInicial->currentIndex() + 1;
  o.MesFinal = cmbMesFinal->currentIndex() + 1;
  o.Encerramento = Encerramento();
  o.Contabilista = cmbEdtCont->text().trimmed();
  o.Responsavel = cmbEdtResp->text().trimmed();
  o.ArquivoFolha = FilenameEdit->text().trimmed();
  o.ConverterK200 = chkConverter->isEnabled() && chkConverter->isChecked();
  o.Finalidade = cbFinalidade->currentIndex();
  o.Centralizador = cbCentralizador->currentIndex();
  return o;
}

bool TfrmArqDigINSS::AbreArquivo(const QString& empresa, const QString& ano, QString& arquivo) {
  QFileDialog dlg(this, QStringLiteral("Salvar arquivo digital INSS"));
  dlg.setObjectName(QStringLiteral("SaveDialog"));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setNameFilter(QStringLiteral("Arquivos texto (*.TXT)"));
  dlg.setDefaultSuffix(QStringLiteral("TXT"));
  dlg.selectFile(QStringLiteral("adINSS-") + empresa + u'-' + ano + QStringLiteral(".TXT"));
  if (ui::ExecDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  arquivo = dlg.selectedFiles().first();
  return true;
}

void TfrmArqDigINSS::btnGerarClick() {
  QApplication::processEvents();
  const TOpcoesManad o = Opcoes();
  const QDir pasta(DiretorioDados + o.Empresa + u'/' + o.Ano);
  auto aviso = [](const QString& t) { ui::MessageDlg(t, QStringLiteral("Atenção!"), ui::mtWarning, ui::mbOK); };
  if (!ExisteTabela(pasta.filePath(QStringLiteral("CGPC.DBF")))) {
    aviso(QStringLiteral("Não existe plano de contas para esta empresa."));
    return;
  }
  if (!ExisteTabela(pasta.filePath(QStringLiteral("CGSC.DBF")))) {
    aviso(QStringLiteral("Não existe o arquivo de saldo de contas,\r\nfaça um processamento do movimento da empresa."));
    return;
  }
  // A code refused on leaving its field is named again here, before what is missing.
  if (!ConferePessoa(cmbEdtCont, lblNomeCont, true, true) ||
      !ConferePessoa(cmbEdtResp, lblNomeResp, false, true))
    return;
  if (o.Contabilista.isEmpty() || o.Responsavel.isEmpty()) {
    aviso(QStringLiteral("É necessário especificar o contabilista e o responsável!"));
    (o.Contabilista.isEmpty() ? cmbEdtCont : cmbEdtResp)->setFocus();
    return;
  }
  TAvisosGeracao a;
  a.Mensagem = [](const QString& titulo, const QString& texto) {
    ui::MessageDlg(texto, titulo, titulo == QLatin1String("Erro") ? ui::mtError : ui::mtWarning, ui::mbOK);
  };
  a.Passo = [this](int p, TEstadoPasso e) { MarcaPasso(p, int(e)); };
  a.Progresso = [this](int pos, int max) {
    ProgressBar->setMaximum(max);
    ProgressBar->setValue(pos);
  };
  TGeradorManad g(o, a);
  // A code the registers lack is told before the file is asked for.
  switch (g.ConfereCadastros()) {
    case TGeradorManad::TFalta::Nenhuma:
      break;
    case TGeradorManad::TFalta::Contabilista:
      cmbEdtCont->setFocus();
      return;
    case TGeradorManad::TFalta::Responsavel:
      cmbEdtResp->setFocus();
      return;
    case TGeradorManad::TFalta::Empresa:
      return;
  }
  QString arquivo;
  if (!AbreArquivo(o.Empresa, o.Ano, arquivo)) {
    aviso(QStringLiteral("Falha ao criar arquivo, verifique o espaço disponível!"));
    return;
  }
  btnGerar->setEnabled(false);
  pgcPaginas->setCurrentIndex(1);
  QApplication::processEvents();
  Conclui(g.Gera(arquivo));
}

TfrmArqDigINSS::~TfrmArqDigINSS() {
  // A field losing focus while the window goes would call a handler of a half-destroyed window.
  for (QObject* filho : findChildren<QObject*>()) filho->disconnect(this);
}
