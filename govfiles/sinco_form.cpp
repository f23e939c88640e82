#include "govfiles/sinco_form.h"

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
#include <QVBoxLayout>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/pesquisa.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"

namespace ui = platform::ui;

QString TfrmArqMagFer::PastaEscolhida;

TfrmArqMagFer::TfrmArqMagFer(TModoSinco modo, QWidget* parent)
    : TfrmGovManadSinco(parent, QStringLiteral("Se&lecionar empresa"),
                        {QStringLiteral("Saldos mensais"), QStringLiteral("Lançamentos contábeis"),
                         QStringLiteral("Cadastro de bens"), QStringLiteral("Plano de contas"),
                         QStringLiteral("Compactando arquivos"), QStringLiteral("Imprimindo relatórios")}),
      modo_(modo) {
  const bool amf = modo == TModoSinco::AMF;
  setObjectName(QStringLiteral("frmArqMagFer"));
  setWindowTitle(amf ? QStringLiteral("SINCO - até 2001") : QStringLiteral("SINCO - a partir de 2002"));
  auto* f = new QFormLayout;
  cmbMidia = new QComboBox(this);
  cmbMidia->setObjectName(QStringLiteral("cmbMidia"));
  cmbMidia->addItems({QStringLiteral("Disquete"), QStringLiteral("Conexão em rede local (LAN)"),
                      QStringLiteral("Transmissão direta"), QStringLiteral("Outro   _________________")});
  f->addRow(QStringLiteral("&Tipo de mídia"), cmbMidia);
  CriaPessoa(f, QStringLiteral("&Sócio"), cmbEdtSoc, lblNomeSoc, "cmbEdtSoc", "lblNomeSoc",
             [this] { return cmbEdtSocExit(); });
  CriaPessoa(f, QStringLiteral("&Responsável"), cmbEdtResp, lblNomeResp, "cmbEdtResp", "lblNomeResp",
             [this] { return cmbEdtRespExit(); });
  chkRelAcomp = new QCheckBox(QStringLiteral("Imprimir relatório de acompanhamento."), this);
  chkRelAcomp->setObjectName(QStringLiteral("chkRelAcomp"));
  chkEtiq = new QCheckBox(QStringLiteral("Imprimir etiqueta para disquete"), this);
  chkEtiq->setObjectName(QStringLiteral("chkEtiq"));
  chkDump = new QCheckBox(amf ? QStringLiteral("Imprimir o \"DUMP\" e a descrição detalhada dos arquivos.")
                              : QStringLiteral("Imprimir descrição detalhada dos arquivos."),
                          this);
  chkDump->setObjectName(QStringLiteral("chkDump"));
  for (QCheckBox* c : {chkRelAcomp, chkEtiq, chkDump}) {
    c->setChecked(true);
    f->addRow(QString(), c);
  }
  pagina1->addLayout(f);
  pagina1->addStretch();
  lblMesFinal = findChild<QLabel*>();
  for (QLabel* l : findChildren<QLabel*>()) {
    // the month captions of the SINCO windows
    if (l->buddy() == cmbMesInicial) l->setText(QStringLiteral("Mês &Inicial"));
    if (l->buddy() == cmbMesFinal) {
      lblMesFinal = l;
      l->setText(QStringLiteral("Mês &Final"));
    }
  }
  if (amf) {
    cmbMesFinal->setEnabled(false);
    if (lblMesFinal) lblMesFinal->setEnabled(false);
  }
  cmbMesFinal->setCurrentIndex(0);

  cmbEdtSoc->OnButtonClick = [this] {
    PesquisaResponsaveis({cmbEdtSoc}, {QStringLiteral("codigo")}, FiltroSocios());
  };
  cmbEdtResp->OnButtonClick = [this] {
    PesquisaResponsaveis({cmbEdtResp}, {QStringLiteral("codigo")}, QStringLiteral("resp = '1'"));
  };
  connect(cmbMesInicial, &QComboBox::currentIndexChanged, this, &TfrmArqMagFer::cmbMesInicialExit);
  connect(chkRelAcomp, &QCheckBox::clicked, this, &TfrmArqMagFer::chkRelAcompClick);
  connect(btnGerar, &QPushButton::clicked, this, &TfrmArqMagFer::btnGerarClick);
}

void TfrmArqMagFer::AposMostrar() {
  if (modo_ == TModoSinco::AMF) cmbMesFinal->setEnabled(false);
  if (!Empresa().isEmpty()) cmbMidia->setFocus();
}

void TfrmArqMagFer::cmbEmpChange() {
  cmbEdtSoc->clear();
  cmbEdtResp->clear();
  lblNomeSoc->clear();
  lblNomeResp->clear();
  TfrmGovManadSinco::cmbEmpChange();
  if (modo_ == TModoSinco::AMF) cmbMesFinal->setEnabled(false);
}

void TfrmArqMagFer::cmbMesInicialExit() {
  if (modo_ == TModoSinco::AMF) cmbMesFinal->setCurrentIndex(cmbMesInicial->currentIndex());
}

QString TfrmArqMagFer::FiltroSocios() const {
  QStringList partes;
  TZrTable so;
  if (manadsinco::AbreSeExiste(so, QStringLiteral("CGSO"), Empresa(), {}))
    manadsinco::Percorre(so, [&partes](TZrTable& t) {
      partes << QStringLiteral("( CODIGO = '") + t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() +
                    QStringLiteral("' )");
      return true;
    });
  return partes.join(QStringLiteral(" or "));
}

namespace {
bool SocioDaEmpresaSinco(const QString& empresa, const QString& codigo) {
  TZrTable so;
  if (!manadsinco::AbreSeExiste(so, QStringLiteral("CGSO"), empresa, {})) return false;
  bool achou = false;
  manadsinco::Percorre(so, [&](TZrTable& t) {
    achou = t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() == codigo;
    return !achou;
  });
  return achou;
}
QString NomeGesrSinco(const QString& codigo, bool responsavel) {
  TZrTable sr;
  if (!manadsinco::AbreSeExiste(sr, QStringLiteral("GESR"), {}, {}, {}, true) || !sr.LocalizaChave({codigo}))
    return {};
  if (responsavel && sr.FieldByName(QStringLiteral("RESP"))->AsString().trimmed() != QLatin1String("1")) return {};
  return sr.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
}
}  // namespace

bool TfrmArqMagFer::cmbEdtSocExit() {
  if (cmbEdtSoc->text().trimmed().isEmpty()) return true;
  const QString c = PreencheZeros(cmbEdtSoc->text().trimmed(), 4, true);
  cmbEdtSoc->setText(c);
  const QString nome = SocioDaEmpresaSinco(Empresa(), c) ? NomeGesrSinco(c, false) : QString();
  lblNomeSoc->setText(nome);
  if (nome.isEmpty()) {
    ui::MessageDlg(QStringLiteral("Sócio não cadastrado para essa empresa"), QStringLiteral("Sócio"), ui::mtWarning, ui::mbOK);
    return false;
  }
  return true;
}

bool TfrmArqMagFer::cmbEdtRespExit() {
  if (cmbEdtResp->text().trimmed().isEmpty()) return true;
  const QString c = PreencheZeros(cmbEdtResp->text().trimmed(), 4, true);
  cmbEdtResp->setText(c);
  const QString nome = NomeGesrSinco(c, true);
  lblNomeResp->setText(nome);
  if (nome.isEmpty()) {
    ui::MessageDlg(QStringLiteral("Código informado não pertence a um responsável"), QStringLiteral("Responsável"),
                   ui::mtWarning, ui::mbOK);
    return false;
  }
  return true;
}

void TfrmArqMagFer::chkRelAcompClick() {
  chkDump->setEnabled(chkRelAcomp->isChecked());
  chkEtiq->setEnabled(chkRelAcomp->isChecked());
}

void TfrmArqMagFer::btnGerarClick() {
  QApplication::processEvents();
  if (!TCustomComboEdit::CheckFields(this)) return;
  TOpcoesSinco o;
  o.Empresa = Empresa();
  o.Ano = CmbAnoEmp->currentText();
  o.MesInicial = cmbMesInicial->currentIndex() + 1;
  o.MesFinal = modo_ == TModoSinco::AMF ? o.MesInicial : cmbMesFinal->currentIndex() + 1;
  o.Encerramento = Encerramento();
  const QDir pasta(DiretorioDados + o.Empresa + u'/' + o.Ano);
  auto aviso = [](const QString& t) { ui::MessageDlg(t, QStringLiteral("Atenção!"), ui::mtWarning, ui::mbOK); };
  if (!ExisteTabela(pasta.filePath(QStringLiteral("CGPC.DBF")))) return aviso(QStringLiteral("Não existe plano de contas para esta empresa."));
  if (!ExisteTabela(pasta.filePath(QStringLiteral("CGSC.DBF"))))
    return aviso(QStringLiteral("Não existe o arquivo de saldo de contas,\r\nfaça um processamento do movimento da empresa."));
  if (!ExisteTabela(pasta.filePath(QStringLiteral("CGLA%1.DBF").arg(o.MesInicial, 2, 10, QLatin1Char('0')))))
    return aviso(QStringLiteral("Não existe lançamentos contábeis para este mês."));
  if (cmbEdtSoc->text().trimmed().isEmpty() || cmbEdtResp->text().trimmed().isEmpty()) {
    aviso(QStringLiteral("É necessário especificar todos os sócios!"));
    (cmbEdtSoc->text().trimmed().isEmpty() ? cmbEdtSoc : cmbEdtResp)->setFocus();
    return;
  }
  btnGerar->setEnabled(false);
  pgcPaginas->setCurrentIndex(1);
  QApplication::processEvents();
  TDadosRelatorioSinco rel;
  rel.Modo = modo_;
  rel.Midia = cmbMidia->currentText();
  rel.Socio = cmbEdtSoc->text().trimmed();
  rel.Responsavel = cmbEdtResp->text().trimmed();
  rel.Dump = chkDump->isChecked();
  rel.Etiquetas = chkEtiq->isChecked();
  TAvisosGeracao a;
  a.Mensagem = [](const QString& titulo, const QString& texto) {
    ui::MessageDlg(texto, titulo, titulo == QLatin1String("Erro") ? ui::mtError : ui::mtWarning, ui::mbOK);
  };
  a.Passo = [this](int p, TEstadoPasso e) { MarcaPasso(p, int(e)); };
  TAvisosDisco d;
  d.EscolhePasta = [this](const QString& nomeZip, QString& escolhida) {
    QFileDialog dlg(this, QStringLiteral("Selecione o diretório destino do arquivo: ") + nomeZip);
    dlg.setObjectName(QStringLiteral("PastaDialog"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setDirectory(PastaEscolhida.isEmpty() ? QDir::homePath() : PastaEscolhida);
    if (ui::ExecDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    PastaEscolhida = escolhida = dlg.selectedFiles().first();
    return true;
  };
  d.Confirma = [](const QString& texto) {
    return ui::MessageDlg(texto, QStringLiteral("Atenção!"), ui::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes;
  };
  d.PedeDisco = [](int n, QString&) {
    return ui::MessageDlg(QStringLiteral("Coloque o disco Nº %1 do arquivo magnético.").arg(n), QStringLiteral("Atenção!"),
                          ui::mtWarning, ui::mbOK | ui::mbCancel) == ui::mrOk;
  };
  d.Progresso = [this](int p) {
    ProgressBar->setMaximum(100);
    ProgressBar->setValue(p);
  };
  const TExecucaoSinco r = ExecutaSinco(o, rel, chkRelAcomp->isChecked(), PastaEscolhida, a, d,
                                        [](TReport& rep) { ProcessaPreviewCondensado(rep); });
  Conclui(r.Sucesso());
}

TfrmArqMagFer::~TfrmArqMagFer() {
  // A field losing focus while the window goes would call a handler of a half-destroyed window.
  for (QObject* filho : findChildren<QObject*>()) filho->disconnect(this);
}
