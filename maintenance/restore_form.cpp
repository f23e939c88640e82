#include "maintenance/restore_form.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/codigos.h"
#include "core/dmmain.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "maintenance/formas.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"

namespace ui = platform::ui;

namespace {

const QString kRestoreFormAtencao = QStringLiteral("Atenção !");
QString ultimaPasta;  // folder of the last archive listed, for this run of the program

QDateTime DataHoraDos(uint32_t dos) {
  const QDate d(int((dos >> 25) & 0x7F) + 1980, int((dos >> 21) & 0x0F), int((dos >> 16) & 0x1F));
  const QTime t(int((dos >> 11) & 0x1F), int((dos >> 5) & 0x3F), int(dos & 0x1F) * 2);
  return QDateTime(d, t);
}

int Compressao(uint64_t tamanho, uint64_t comprimido) {
  if (tamanho < 1) return 100;
  return std::min(100, int(std::lround(100.0 - double(comprimido) * 100.0 / double(tamanho))));
}

}  // namespace

QString DescricaoArquivoCopia(const QString& nome) {
  static const std::pair<const char*, const char*> kTabela[] = {
      {"GECE.D", "GECE.DBF - CADASTRO DAS EMPRESAS"},
      {"GESR.D", "GESR.DBF - CADASTRO DE SÓCIOS, CONTADORES E RESPONSÁVEIS"},
      {"GECN.D", "GECN.DBF - CADASTRO DE CNAEF"},
      {"GEDR.D", "GEDR.DBF - CONFIGURAÇÃO DA DEMONSTRAÇÃO DE RESULTADOS"},
      {"GECD.D", "GECD.DBF - RELAÇÃO DAS CIDADES BRASILEIRAS"},
      {"CGGP.D", "CGGP.DBF - CONFIGURAÇÕES DO PLANO DE CONTAS PADRÃO"},
      {"CGPG.D", "CGPG.DBF - PLANO DE CONTAS PADRÃO"},
      {"CGAS.D", "CGAS.DBF - SALDOS DO ATIVO"},
      {"CGHP.D", "CGHP.DBF - HISTÓRICO PADRÃO"},
      {"CGMI.D", "CGMI.DBF - CADASTRO DE ÍNDICES MOEDAS NOMES"},
      {"CGAC.D", "CGAC.DBF - CADASTRO DE BENS DO ATIVO"},
      {"CGAB.D", "CGAB.DBF - BAIXA DE BENS DO ATIVO"},
      {"CGCX.D", "CGCX.DBF - CONTAS PERTENCENTES AO LIVRO CAIXA"},
      {"CGMV.D", "CGMV.DBF - VALORES DE MOEDAS"},
      {"CGLP.D", "CGLP.DBF - CADASTRO DOS GRUPOS E LANÇAMENTOS PADRÃO"},
      {"CGSO.D", "CGSO.DBF - SÓCIOS, CONTADORES E RESP. POR EMPRESA"},
      {"CGPC.D", "CGPC.DBF - CADASTRO DO PLANO DE CONTAS POR EMPRESA"},
      {"CGCC.D", "CGCC.DBF - CADASTRO DE CENTRO DE CUSTOS"},
      {"CGCF.D", "CGCF.DBF - CONFIGURAÇÃO DO PLANO DE CONTAS DA EMPRESA"},
      {"CGRC.D", "CGRC.DBF - RELACIONAMENTO - CONTAS x CENTRO DE CUSTOS"},
      {"CGSC.D", "CGSC.DBF - CADASTRO DE SALDO DAS CONTAS"},
  };
  const QString chave = nome.left(6).toUpper();
  for (const auto& [k, texto] : kTabela)
    if (chave == QLatin1String(k)) return QString::fromUtf8(texto);
  const int mes = chave.mid(4, 2).toInt();
  if (chave.size() == 6 && mes >= 1 && mes <= 12 && chave.mid(4, 2).front().isDigit()) {
    const QString mm = chave.mid(4, 2);
    if (chave.startsWith(QLatin1String("CGLA")))
      return QStringLiteral("CGLA%1.DBF - LANÇAMENTOS MENSAIS: %2.").arg(mm, NomesMeses()[mes - 1]);
    if (chave.startsWith(QLatin1String("CGLC")))
      return QStringLiteral("CGLC%1.DBF - LANÇAMENTOS - CENTRO DE CUSTO: %2.").arg(mm, NomesMeses()[mes - 1]);
  }
  return {};
}

TfrmRestore::TfrmRestore(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmRestore"));
  setWindowTitle(QStringLiteral("Cópias de Segurança (Restaurar)"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* l = new QVBoxLayout(this);
  l->addWidget(NovoTitulo(QStringLiteral("RESTAURAÇÃO DE CÓPIAS DE SEGURANÇA."), this));

  auto* grade = new QGridLayout;
  cmbedtGeral = new QLineEdit(this);
  cmbedtGeral->setToolTip(QStringLiteral("Escolha o arquivo a ser restaurado"));
  btnProcura = new QToolButton(this);
  btnProcura->setText(QStringLiteral("..."));
  btnProcura->setToolTip(QStringLiteral("Consultar diretórios"));
  auto* rotulo = new QLabel(QStringLiteral("&Arquivo a ser restaurado:"), this);
  rotulo->setBuddy(cmbedtGeral);
  edtPath = new QLineEdit(this);
  edtPath->setReadOnly(true);
  edtEmpresa = new QLineEdit(this);
  edtEmpresa->setInputMask(QStringLiteral("9999"));
  edtEmpresa->setMaximumWidth(60);
  btnEmpresa = new QToolButton(this);
  btnEmpresa->setText(QStringLiteral("..."));
  lblEmpresa = new QLabel(QStringLiteral("&Empresa:"), this);
  lblEmpresa->setBuddy(edtEmpresa);
  lblNomeEmpresa = new QLabel(this);
  grade->addWidget(rotulo, 0, 0);
  grade->addWidget(cmbedtGeral, 0, 1);
  grade->addWidget(btnProcura, 0, 2);
  grade->addWidget(edtPath, 1, 0, 1, 3);
  auto* linhaEmp = new QHBoxLayout;
  linhaEmp->addWidget(lblEmpresa);
  linhaEmp->addWidget(edtEmpresa);
  linhaEmp->addWidget(btnEmpresa);
  linhaEmp->addWidget(lblNomeEmpresa, 1);
  grade->addLayout(linhaEmp, 2, 0, 1, 3);
  l->addLayout(grade);

  cklGeral = new QTreeWidget(this);
  cklGeral->setRootIsDecorated(false);
  cklGeral->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Data"),
                             QStringLiteral("Hora"), QStringLiteral("Compressão"),
                             QStringLiteral("Caminho")});
  cklGeral->setColumnWidth(0, 150);
  l->addWidget(cklGeral, 1);
  pgbGeral = new QProgressBar(this);
  pgbGeral->setRange(0, 100);
  pgbGeral->setValue(0);
  l->addWidget(pgbGeral);
  l->addWidget(new QLabel(
      QStringLiteral("Marcar Todos <Ctrl+M> / Desmarcar Todos <Ctrl+D> / Inverter <Ctrl+I>"), this));
  auto* botoes = new QHBoxLayout;
  bbtnGeralGravar = new QPushButton(QStringLiteral("&Restaura"), this);
  bbtnGeralCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  botoes->addStretch();
  botoes->addWidget(bbtnGeralGravar);
  botoes->addWidget(bbtnGeralCancela);
  l->addLayout(botoes);

  ppmnu = new QMenu(this);
  QAction* marca = NovaAcao(this, "MarcaTudoGeral", QStringLiteral("&Marcar todos"), QKeySequence(QStringLiteral("Ctrl+M")));
  QAction* desmarca = NovaAcao(this, "DesmarcaTudoGeral", QStringLiteral("&Desmarcar"), QKeySequence(QStringLiteral("Ctrl+D")));
  QAction* inverte = NovaAcao(this, "InverteSelecaoGeral", QStringLiteral("&Inverter seleção"), QKeySequence(QStringLiteral("Ctrl+I")));
  ppmnu->addActions({marca, desmarca, inverte});
  connect(marca, &QAction::triggered, this, &TfrmRestore::MarcaTudoGeralClick);
  connect(desmarca, &QAction::triggered, this, &TfrmRestore::DesmarcaTudoGeralClick);
  connect(inverte, &QAction::triggered, this, &TfrmRestore::InverteSelecaoGeralClick);
  cklGeral->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cklGeral, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ppmnu->popup(cklGeral->viewport()->mapToGlobal(p)); });
  QAction* f2 = NovaAcao(cmbedtGeral, "F2Arquivo", QString(), QKeySequence(Qt::Key_F2));
  connect(f2, &QAction::triggered, this, &TfrmRestore::cmbedtGeralButtonClick);
  QAction* f2emp = NovaAcao(edtEmpresa, "F2Empresa", QString(), QKeySequence(Qt::Key_F2));
  connect(f2emp, &QAction::triggered, this, &TfrmRestore::edtEmpresaButtonClick);

  connect(btnProcura, &QToolButton::clicked, this, &TfrmRestore::cmbedtGeralButtonClick);
  connect(cmbedtGeral, &QLineEdit::editingFinished, this, &TfrmRestore::cmbedtGeralExit);
  connect(btnEmpresa, &QToolButton::clicked, this, &TfrmRestore::edtEmpresaButtonClick);
  connect(edtEmpresa, &QLineEdit::textEdited, this, &TfrmRestore::edtEmpresaChange);
  connect(edtEmpresa, &QLineEdit::editingFinished, this, &TfrmRestore::edtEmpresaExit);
  connect(cklGeral, &QTreeWidget::itemDoubleClicked, this, &TfrmRestore::cklGeralDblClick);
  connect(bbtnGeralGravar, &QPushButton::clicked, this, &TfrmRestore::bbtnGeralGravarClick);
  connect(bbtnGeralCancela, &QPushButton::clicked, this, &TfrmRestore::bbtnGeralCancelaClick);
  // Esc is Cancela's, as in every other window: it stops a running restore or closes.
  QAction* esc = NovaAcao(this, "actCancela", QString(), QKeySequence(Qt::Key_Escape));
  addAction(esc);
  connect(esc, &QAction::triggered, this, &TfrmRestore::bbtnGeralCancelaClick);
  HabilitaEmpresa(false);
  cklGeral->setColumnWidth(1, 90);
  cklGeral->setColumnWidth(2, 60);
  cklGeral->setColumnWidth(3, 90);
  resize(760, 480);
}

TfrmRestore::~TfrmRestore() {
  // The edits lose the focus while the window goes: their exit handlers must not run on it.
  disconnect(cmbedtGeral, nullptr, this, nullptr);
  disconnect(edtEmpresa, nullptr, this, nullptr);
}

void TfrmRestore::HabilitaEmpresa(bool sim) {
  for (QWidget* w : {static_cast<QWidget*>(edtEmpresa), static_cast<QWidget*>(btnEmpresa),
                     static_cast<QWidget*>(lblEmpresa), static_cast<QWidget*>(lblNomeEmpresa)})
    w->setEnabled(sim);
}

void TfrmRestore::cmbedtGeralButtonClick() {
  QFileDialog dlg(this, QStringLiteral("Escolha o arquivo a ser restaurado"));
  dlg.setObjectName(QStringLiteral("dlgAbreBackup"));
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setNameFilter(QStringLiteral("Arquivos ZIP (*.zip *.ZIP)"));
  if (!ultimaPasta.isEmpty()) dlg.setDirectory(ultimaPasta);
  if (ui::ExecDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  ListaArquivo(dlg.selectedFiles().first());
}

void TfrmRestore::cmbedtGeralExit() {
  if (!cmbedtGeral->isModified()) return;  // the name a listing put there
  cmbedtGeral->setModified(false);
  const QString digitado = cmbedtGeral->text().trimmed();
  if (digitado.isEmpty()) return;
  QString arquivo = QDir::fromNativeSeparators(digitado);
  if (arquivo.startsWith(QStringLiteral("~/"))) arquivo = QDir::homePath() + arquivo.mid(1);
  if (QFileInfo(arquivo).isRelative() && !ultimaPasta.isEmpty())
    arquivo = QDir(ultimaPasta).filePath(arquivo);
  // The archive is read without following a link at its name: one there is refused.
  struct stat st {};
  const bool achado = platform::os::StatInTree(arquivo, st);
  if (!achado || !S_ISREG(st.st_mode)) {
    const bool atalho = achado ? S_ISLNK(st.st_mode) : dbe::RefusedLink(errno);
    ui::MessageDlg(
        atalho ? QString::fromStdString(
                     dbe::ERefusedName(dbe::TRefusal::Link, arquivo.toStdString()).Message())
               : QStringLiteral("Arquivo não encontrado: ") + QDir::toNativeSeparators(arquivo),
        kRestoreFormAtencao, ui::mtWarning, ui::mbOK);
    cmbedtGeral->setFocus();
    cmbedtGeral->selectAll();
    return;
  }
  ListaArquivo(QFileInfo(arquivo).absoluteFilePath());
}

bool TfrmRestore::ListaArquivo(const QString& arquivo) {
  cmbedtGeral->setText(QFileInfo(arquivo).fileName());
  edtPath->setText(QDir::toNativeSeparators(arquivo));
  edtPath->setProperty("arquivo", arquivo);
  cklGeral->clear();
  analise_ = AnalisaCopia(arquivo);
  HabilitaEmpresa(analise_.tipo == TTipoArquivoCopia::Empresa);
  if (!analise_.erro.isEmpty()) {
    edtPath->clear();
    ui::MessageDlg(QStringLiteral("Este arquivo não pode ser restaurado: ") + analise_.erro +
                       QStringLiteral(".\rNenhum arquivo foi alterado."),
                   kRestoreFormAtencao, ui::mtWarning, ui::mbOK);
    return false;
  }
  if (analise_.tipo == TTipoArquivoCopia::Empresa) {
    QSignalBlocker b(edtEmpresa);
    edtEmpresa->setText(analise_.empresa);
    MostraNomeEmpresa();
  } else {
    edtEmpresa->clear();
    lblNomeEmpresa->clear();
  }
  PreencheLista();
  ultimaPasta = QFileInfo(arquivo).absolutePath();
  return true;
}

void TfrmRestore::PreencheLista() {
  cklGeral->clear();
  for (const TEntradaCopia& e : analise_.entradas) {
    auto* item = new QTreeWidgetItem(cklGeral);
    const QDateTime quando = DataHoraDos(e.dataHora);
    item->setText(0, e.arquivo.toLower());
    item->setText(1, quando.date().toString(u"dd/MM/yyyy"));
    item->setText(2, quando.time().toString(u"hh:mm"));
    item->setText(3, QStringLiteral("%1%").arg(Compressao(e.tamanho, e.comprimido), 3));
    item->setText(4, QDir::toNativeSeparators(QFileInfo(DiretorioGeral + e.destino).path() + u'/'));
    for (int c : {1, 2, 3}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    item->setCheckState(0, Qt::Checked);
  }
}

void TfrmRestore::MostraNomeEmpresa() {
  lblNomeEmpresa->clear();
  TZrTable tab;
  try {
    if (!AbreArquivo(tab, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return;
    for (tab.First(); !tab.Eof(); tab.Next())
      if (tab.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() == analise_.empresa) {
        lblNomeEmpresa->setText(tab.FieldByName(QStringLiteral("NOME"))->AsString().trimmed());
        break;
      }
  } catch (const std::exception&) {
    // Without the register the name stays empty; the code is what counts.
  }
}

void TfrmRestore::edtEmpresaButtonClick() {
  PesquisaEmpresas({edtEmpresa}, {QStringLiteral("codigo")}, QString());
  edtEmpresaChange();
}

void TfrmRestore::edtEmpresaChange() {
  const QString texto = edtEmpresa->text().trimmed();
  if (texto.size() != 4 || analise_.tipo != TTipoArquivoCopia::Empresa) return;
  ApontaEmpresa(analise_, CodigoDigitado(TTipoCodigo::Empresa, texto));
  MostraNomeEmpresa();
  PreencheLista();
}

void TfrmRestore::edtEmpresaExit() {
  const QString texto = edtEmpresa->text().trimmed();
  if (texto.isEmpty()) return;
  QSignalBlocker b(edtEmpresa);
  edtEmpresa->setText(CodigoDigitado(TTipoCodigo::Empresa, texto));
  edtEmpresaChange();
}

void TfrmRestore::cklGeralDblClick() {
  QTreeWidgetItem* item = cklGeral->currentItem();
  if (!item) return;
  ui::MessageDlg(DescricaoArquivoCopia(item->text(0)), QStringLiteral("Descrição do arquivo !"),
                 ui::mtInformation, ui::mbOK);
}

void TfrmRestore::MarcaTodos(int modo) {
  for (int i = 0; i < cklGeral->topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = cklGeral->topLevelItem(i);
    const bool marcado = modo < 0 ? it->checkState(0) != Qt::Checked : modo > 0;
    it->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
  }
}

void TfrmRestore::MarcaTudoGeralClick() { MarcaTodos(1); }
void TfrmRestore::DesmarcaTudoGeralClick() { MarcaTodos(0); }
void TfrmRestore::InverteSelecaoGeralClick() { MarcaTodos(-1); }

void TfrmRestore::bbtnGeralGravarClick() {
  if (edtPath->text().trimmed().isEmpty()) {
    ui::MessageDlg(QStringLiteral("Selecione uma cópia para poder restaurá-la."),
                   kRestoreFormAtencao, ui::mtWarning, ui::mbOK);
    return;
  }
  const QString arquivo = edtPath->property("arquivo").toString();
  // The archive is read again: a file changed since it was listed is checked anew.
  const QString empresa = analise_.empresa;
  TAnaliseCopia analise = AnalisaCopia(arquivo);
  if (analise.erro.isEmpty() && analise.entradas.size() != analise_.entradas.size())
    analise.erro = QStringLiteral("o arquivo mudou desde que foi listado");
  if (!analise.erro.isEmpty()) {
    ui::MessageDlg(QStringLiteral("Este arquivo não pode ser restaurado: ") + analise.erro +
                       QStringLiteral(".\rNenhum arquivo foi alterado."),
                   kRestoreFormAtencao, ui::mtWarning, ui::mbOK);
    return;
  }
  ApontaEmpresa(analise, empresa);
  std::vector<bool> marcadas;
  for (int i = 0; i < cklGeral->topLevelItemCount(); ++i)
    marcadas.push_back(cklGeral->topLevelItem(i)->checkState(0) == Qt::Checked);

  // The shared tables the data module keeps open are closed so that their files can be
  // replaced; the audit trail is opened again afterwards.
  const bool auditoriaAberta = dmMain && dmMain->tabCTAD && dmMain->tabCTAD->Active();
  if (dmMain) {
    for (TZrTable* t : {dmMain->tabEmpresa.get(), dmMain->tabCfgPlano.get(), dmMain->tabCTAD.get()})
      if (t && t->Active()) t->Close();
  }
  bool todos = false;
  auto substitui = [&todos](const QString& alvo) {
    if (todos) return true;
    const int r = ui::MessageDlgCaptions(
        QStringLiteral("Substituir o arquivo existente :") + QFileInfo(alvo).fileName() + QStringLiteral(" ?"),
        QStringLiteral("Confirmação"), ui::mtConfirmation,
        {QStringLiteral("&Sim"), QStringLiteral("&Não"), QStringLiteral("&Todos")},
        ui::mbYes | ui::mbNo | ui::mbAll);
    if (r == ui::mrAll) todos = true;
    return r == ui::mrYes || r == ui::mrAll;
  };
  // Tables of the year a whole-year archive lacks go only when the user says so; No is the
  // default, and whatever goes is kept.
  auto retira = [](const QStringList& tabelas) {
    const int mostradas = 12;
    QString lista = tabelas.mid(0, mostradas).join(u'\r');
    if (tabelas.size() > mostradas)
      lista += QStringLiteral("\r... e mais %1").arg(tabelas.size() - mostradas);
    return ui::MessageDlg(
               QStringLiteral("Esta cópia é de um ano inteiro e não contém as tabelas abaixo, "
                              "que existem nos dados atuais (meses lançados depois da cópia):"
                              "\r\r%1\r\rRetirá-las, para que o ano fique como na cópia? Elas "
                              "serão guardadas na pasta %2.\rRespondendo Não, elas permanecem e o "
                              "ano deverá ser reprocessado.")
                   .arg(lista, QDir::toNativeSeparators(PastaArquivosGuardados())),
               QStringLiteral("Confirmação"), ui::mtConfirmation, ui::mbYes | ui::mbNo,
               ui::mbNo) == ui::mrYes;
  };
  restaurando_ = true;
  cancelado_ = false;
  bbtnGeralGravar->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TResultadoRestauracao r;
  QString falha;
  bool pendente = false;  // the live files were changed: no "nothing changed"
  try {
    r = RestauraCopia(arquivo, analise, marcadas, substitui, [this](int64_t feito, int64_t total) {
      pgbGeral->setValue(total > 0 ? int(feito * 100 / total) : 100);
      QApplication::processEvents();
      return !cancelado_;
    }, 0, retira);
  } catch (const manut::ECancelado&) {
    falha = QStringLiteral("A restauração foi cancelada.");
  } catch (const ETrocaPendente& e) {
    falha = QString::fromUtf8(e.what());
    pendente = true;
  } catch (const std::exception& e) {
    falha = MensagemParaUsuario(e);
  }
  QApplication::restoreOverrideCursor();
  restaurando_ = false;
  bbtnGeralGravar->setEnabled(true);
  if (auditoriaAberta) {
    try {
      dmMain->tabCTAD->AbreTabela(Estruturas);
    } catch (const std::exception&) {
    }
  }
  pgbGeral->setValue(0);
  if (pendente) {
    ui::MessageDlg(falha, kRestoreFormAtencao, ui::mtWarning, ui::mbOK);
  } else if (!falha.isEmpty()) {
    ui::MessageDlg(QStringLiteral("Arquivos não foram restaurados: ") + falha +
                       QStringLiteral("\rNenhum arquivo dos dados atuais foi alterado."),
                   kRestoreFormAtencao, ui::mtWarning, ui::mbOK);
  } else if (r.restaurados == 0) {
    ui::MessageDlg(QStringLiteral("Nenhum arquivo foi restaurado: os arquivos atuais foram mantidos."),
                   kRestoreFormAtencao, ui::mtInformation, ui::mbOK);
  } else {
    const QString retirados =
        r.retirados > 0 ? QStringLiteral("\rTabelas do ano que a cópia não tinha, retiradas: %1.")
                              .arg(r.retirados)
                        : QString();
    const QString guardados =
        r.guardados.isEmpty()
            ? QString()
            : QStringLiteral("\rOs arquivos substituídos ou retirados foram guardados na pasta %1.")
                  .arg(QDir::toNativeSeparators(r.guardados));
    ui::MessageDlg(
        QStringLiteral("Restauração de cópia finalizada com sucesso!\r\rTotal de arquivos "
                       "restaurados: %1.%2%3\r\rFaça cópias de seus arquivos periodicamente !")
            .arg(r.restaurados)
            .arg(retirados, guardados),
        QStringLiteral("Realizado com sucesso!"), ui::mtInformation, ui::mbOK);
    if (!r.avisoMeses.isEmpty())
      ui::MessageDlg(r.avisoMeses, kRestoreFormAtencao, ui::mtWarning, ui::mbOK);
  }
  MarcaTodos(1);
}

void TfrmRestore::bbtnGeralCancelaClick() {
  if (restaurando_)
    cancelado_ = true;
  else
    FechaJanela(this);
}

void TfrmRestore::closeEvent(QCloseEvent* event) {
  if (restaurando_) {
    cancelado_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
