#include "maintenance/backup_form.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "maintenance/catalogo.h"
#include "maintenance/formas.h"
#include "platform/os/registry.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "uikit/kitlists.h"

namespace ui = platform::ui;

namespace {

const QString kChaveBackup = QStringLiteral("\\Software\\ORBALISTRA\\Contabilidade");

const char* const kItensGeral[] = {
    "CTAD    - TABELA INTERNA DO SISTEMA", "CTPA    - TABELA INTERNA DO SISTEMA",
    "CTPF    - TABELA INTERNA DO SISTEMA", "CTUA    - TABELA INTERNA DO SISTEMA",
    "CTUS    - TABELA INTERNA DO SISTEMA", "GECD    - CIDADES",
    "GECE    - EMPRESAS",                  "GECN    - C.N.A.E.F.",
    "GEEM    - CONTA DE E-MAIL",           "GESR    - SÓCIOS, CONTADORES E RESPONSÁVEIS",
};
const char* const kItensSistema[] = {
    "CGCG    - CONFIGURAÇÕES GERAIS",
    "CGCI    - CONFIGURAÇÕES DE INTEGRAÇÃO",
    "CGDL    - GRUPOS DE DLPA",
    "CGGP    - CONFIGURAÇÃO DOS PLANOS DE CONTAS GERAL",
    "CGHL    - HISTÓRICO DE DLPA",
    "CGHP    - HISTÓRICO PADRÃO",
    "CGLP    - LANÇAMENTO PADRÃO",
    "CGMI    - ÍNDICE DE MOEDAS",
    "CGMV    - VALORES DE MOEDAS",
    "CGPG    - PLANO DE CONTAS PADRÃO",
    "CGSO    - SÓCIOS, CONTADORES E RESPONSÁVEIS",
    "CGTM    - TERMOS (ABERTURA - ENCERRAMENTO)",
};
const QString kAtencao = QStringLiteral("Atenção!");
const QString kAguardando = QStringLiteral("Aguardando outras estações terminarem de gravar...");

QPushButton* Botao(const QString& texto, QWidget* dono) { return new QPushButton(texto, dono); }

// The fixed items, and every table the catalogue places at that spot that they lack (GEPL,
// LAPL), so that no table of the tree is left out of every backup; sorted.
template <size_t N>
void PreencheLista(TKitCheckListBox* lista, const char* const (&fixos)[N], int raiz) {
  QStringList itens;
  for (const char* i : fixos) itens << QString::fromUtf8(i);
  QStringList descricoes;
  const QStringList codigos = CodigosNivel(0, Estruturas, raiz, &descricoes);
  for (int i = 0; i < codigos.size(); ++i) {
    const QString codigo = codigos[i].leftJustified(8, u' ');
    if (std::none_of(itens.begin(), itens.end(), [&](const QString& s) { return s.startsWith(codigo); }))
      itens << codigo + QStringLiteral("- ") + descricoes[i];
  }
  itens.sort();
  lista->addItems(itens);
}

}  // namespace

void LeUltimoDiretorioBackup(QString& pasta) {
  platform::os::Registry reg(platform::os::HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(kChaveBackup)) pasta = reg.ReadString(QStringLiteral("BAKLASTDIR"));
}

void GravaUltimoDiretorioBackup(const QString& pasta) {
  platform::os::Registry reg(platform::os::HKEY_LOCAL_MACHINE);
  if (reg.OpenKey(kChaveBackup, true)) reg.WriteString(QStringLiteral("BAKLASTDIR"), pasta);
}

QString DestinoCopia(const QString& escolhido) {
  const QFileInfo fi(escolhido);
  if (fi.suffix().compare(QLatin1String("ZIP"), Qt::CaseInsensitive) == 0) return escolhido;
  const QString base = fi.suffix().isEmpty() ? escolhido
                                             : escolhido.left(escolhido.size() - fi.suffix().size() - 1);
  return base + QStringLiteral(".ZIP");
}

QStringList EmpresasDoAno(const QString& ano) {
  QStringList r;
  TZrTable tab;
  if (!AbreArquivo(tab, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return r;
  for (tab.First(); !tab.Eof(); tab.Next()) {
    const QString codigo = tab.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    // A code read from the table is a plain name; a link at the year's name is no year.
    struct stat st {};
    if (platform::os::PlainFileName(codigo) && platform::os::PlainFileName(ano) &&
        platform::os::StatInTree(DiretorioDados + codigo + u'/' + ano, st) && S_ISDIR(st.st_mode))
      r << codigo + QStringLiteral(" - ") + tab.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  }
  tab.Close();
  return r;
}

// ---- TfrmBackupOK ----

TfrmBackupOK::TfrmBackupOK(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmBackupOK"));
  setWindowTitle(QStringLiteral("Arquivo compactado com sucesso!"));
  auto* l = new QVBoxLayout(this);
  lblFileName = new QLabel(QStringLiteral("ARQUIVO.ZIP"), this);
  QFont f = lblFileName->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  lblFileName->setFont(f);
  lblPath = new QLabel(QStringLiteral("Caminho: "), this);
  lblDateTime = new QLabel(QStringLiteral("Criado em: "), this);
  lblCount = new QLabel(QStringLiteral("Total de arquivos: "), this);
  lblLevel = new QLabel(QStringLiteral("Nível de Compactação: "), this);
  lblFaltando = new QLabel(this);
  lblFaltando->setWordWrap(true);
  lblFaltando->setStyleSheet(QStringLiteral("color: #a00000"));
  bbtnClose = Botao(QStringLiteral("&OK"), this);
  for (QWidget* w : {static_cast<QWidget*>(lblFileName), static_cast<QWidget*>(lblPath),
                     static_cast<QWidget*>(lblDateTime), static_cast<QWidget*>(lblCount),
                     static_cast<QWidget*>(lblLevel), static_cast<QWidget*>(lblFaltando)})
    l->addWidget(w);
  l->addWidget(bbtnClose, 0, Qt::AlignHCenter);
  connect(bbtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmBackupOK::Mostra(const QString& destino, int total, const QStringList& faltando) {
  const QFileInfo fi(destino);
  // As the disk has them: on Linux a name in capitals is another file.
  lblFileName->setText(fi.fileName());
  lblPath->setText(QStringLiteral("Caminho: ") + QDir::toNativeSeparators(fi.absolutePath() + u'/'));
  lblDateTime->setText(QStringLiteral("Criado em: ") + QDate::currentDate().toString(u"dd/MM/yyyy"));
  lblCount->setText(QStringLiteral("Total de arquivos: ") + QString::number(total));
  lblLevel->setText(QStringLiteral("Nível de Compactação: ") + QString::number(kNivelCopia));
  lblFaltando->setVisible(!faltando.isEmpty());
  lblFaltando->setText(QStringLiteral("Arquivos não encontrados, fora da cópia: ") +
                       faltando.join(QStringLiteral(", ")));
}

QStringList FaltandoDaInstalacao(const QStringList& faltando, const QString& pastaPrograma) {
  const QDir fornecidas(QDir(pastaPrograma).filePath(QStringLiteral("TabelasIniciais")));
  QStringList enviadas;
  for (const QString& pasta : {QStringLiteral("Geral"), QStringLiteral("Dados")})
    for (const QString& nome : QDir(fornecidas.filePath(pasta))
                                   .entryList({QStringLiteral("*.DBF")}, QDir::Files))
      enviadas << nome.toUpper();
  static const QRegularExpression mensal(QStringLiteral("/\\d{4}/[A-Z]+\\d\\d\\.DBF$"),
                                         QRegularExpression::CaseInsensitiveOption);
  QStringList r;
  for (const QString& f : faltando)
    if (enviadas.contains(QFileInfo(f).fileName().toUpper()) || mensal.match(f).hasMatch()) r << f;
  return r;
}

// ---- TfrmBackup ----

TfrmBackup::TfrmBackup(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmBackup"));
  setWindowTitle(QStringLiteral("Cópias de Segurança (Backup)"));
  setAttribute(Qt::WA_DeleteOnClose);
  pgcBackup = new QTabWidget(this);
  tabGeral = CriaPagina(QStringLiteral("Backup dos dados de uso geral Orbalistra."), cklGeral,
                        pgbGeral, bbtnGeralGravar, bbtnCanc, bbtnGeralCancela);
  tabSist = CriaPagina(QStringLiteral("Backup dos arquivos do sistema."), cklSistema, pgbSist,
                       bbtnSistGrava, bbtnCancSis, bbtnSistCancela);
  CriaPaginaEmpresa();
  pgcBackup->addTab(tabGeral, QStringLiteral("&Uso Geral"));
  pgcBackup->addTab(tabSist, QStringLiteral("Conta&bilidade"));
  pgcBackup->addTab(tabEmp, QStringLiteral("&Empresa"));
  PreencheLista(cklGeral, kItensGeral, 1);
  PreencheLista(cklSistema, kItensSistema, 2);
  (new QVBoxLayout(this))->addWidget(pgcBackup);

  ppmnu = new QMenu(this);
  ppmnu->addAction(NovaAcao(this, "MarcaTudoGeral", QStringLiteral("&Marcar todos"),
                            QKeySequence(QStringLiteral("Ctrl+M"))));
  ppmnu->addAction(NovaAcao(this, "DesmarcaTudoGeral", QStringLiteral("&Desmarcar"),
                            QKeySequence(QStringLiteral("Ctrl+D"))));
  ppmnu->addAction(NovaAcao(this, "InverteSelecaoGeral", QStringLiteral("&Inverter seleção"),
                            QKeySequence(QStringLiteral("Ctrl+I"))));
  const QList<QAction*> acoes = ppmnu->actions();
  connect(acoes[0], &QAction::triggered, this, &TfrmBackup::MarcaTudoGeralClick);
  connect(acoes[1], &QAction::triggered, this, &TfrmBackup::DesmarcaTudoGeralClick);
  connect(acoes[2], &QAction::triggered, this, &TfrmBackup::InverteSelecaoGeralClick);
  for (TKitCheckListBox* l : {cklGeral, cklSistema, cklEmp}) {
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(l, &QWidget::customContextMenuRequested, this,
            [this, l](const QPoint& p) { ppmnu->popup(l->mapToGlobal(p)); });
  }
  connect(bbtnGeralGravar, &QPushButton::clicked, this, &TfrmBackup::bbtnGeralGravarClick);
  connect(bbtnSistGrava, &QPushButton::clicked, this, &TfrmBackup::bbtnSistGravaClick);
  connect(bbtnEmpGravar, &QPushButton::clicked, this, &TfrmBackup::bbtnEmpGravarClick);
  for (QPushButton* b : {bbtnCanc, bbtnCancSis, bbtnCancEmp})
    connect(b, &QPushButton::clicked, this, &TfrmBackup::bbtnCancClick);
  for (QPushButton* b : {bbtnGeralCancela, bbtnSistCancela, bbtnEmpCancelar})
    connect(b, &QPushButton::clicked, this, &TfrmBackup::bbtnGeralCancelaClick);
  connect(bbtnAno, &QPushButton::clicked, this, &TfrmBackup::bbtnAnoClick);
  // Esc is Fechar's from any control of the window.
  QAction* esc = NovaAcao(this, "actFecha", QString(), QKeySequence(Qt::Key_Escape));
  addAction(esc);
  connect(esc, &QAction::triggered, this, &TfrmBackup::bbtnGeralCancelaClick);
  connect(pgcBackup, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 2) tabEmpShow();
  });
  resize(560, 440);
}

TfrmBackup::~TfrmBackup() = default;

QWidget* TfrmBackup::CriaPagina(const QString& titulo, TKitCheckListBox*& lista,
                                QProgressBar*& barra, QPushButton*& gravar,
                                QPushButton*& cancelar, QPushButton*& fechar) {
  auto* pagina = new QWidget;
  auto* l = new QVBoxLayout(pagina);
  l->addWidget(NovoTitulo(titulo, pagina));
  lista = new TKitCheckListBox(pagina);
  l->addWidget(lista, 1);
  barra = new QProgressBar(pagina);
  barra->setRange(0, 100);
  barra->setValue(0);
  l->addWidget(barra);
  auto* botoes = new QHBoxLayout;
  gravar = Botao(QStringLiteral("&Gravar"), pagina);
  cancelar = Botao(QStringLiteral("&Cancelar"), pagina);
  fechar = Botao(QStringLiteral("&Fechar"), pagina);
  botoes->addStretch();
  for (QPushButton* b : {gravar, cancelar, fechar}) botoes->addWidget(b);
  l->addLayout(botoes);
  return pagina;
}

void TfrmBackup::CriaPaginaEmpresa() {
  tabEmp = CriaPagina(QStringLiteral("Backup dos arquivos comuns das empresas."), cklEmp, pgbEmp,
                      bbtnEmpGravar, bbtnCancEmp, bbtnEmpCancelar);
  auto* grade = new QGridLayout;
  medtAno = new QLineEdit(tabEmp);
  medtAno->setInputMask(QStringLiteral("9999"));
  medtAno->setMaximumWidth(70);
  bbtnAno = Botao(QStringLiteral("&Mostrar"), tabEmp);
  cbxMesIni = new QComboBox(tabEmp);
  cbxMesFim = new QComboBox(tabEmp);
  cbxMesIni->addItems(ItensMeses());
  cbxMesFim->addItems(ItensMeses());
  cbxMesIni->setCurrentIndex(0);
  cbxMesFim->setCurrentIndex(11);
  auto* rotuloAno = new QLabel(QStringLiteral("Digite o ano especificado para listar as empresas:"), tabEmp);
  rotuloAno->setBuddy(medtAno);
  auto* rotuloIni = new QLabel(QStringLiteral("Mês &inicial:"), tabEmp);
  rotuloIni->setBuddy(cbxMesIni);
  auto* rotuloFim = new QLabel(QStringLiteral("Mês fi&nal:"), tabEmp);
  rotuloFim->setBuddy(cbxMesFim);
  grade->addWidget(rotuloAno, 0, 0, 1, 2);
  grade->addWidget(medtAno, 0, 2);
  grade->addWidget(bbtnAno, 0, 3);
  grade->addWidget(rotuloIni, 1, 0);
  grade->addWidget(cbxMesIni, 1, 1);
  grade->addWidget(rotuloFim, 1, 2);
  grade->addWidget(cbxMesFim, 1, 3);
  static_cast<QVBoxLayout*>(tabEmp->layout())->insertLayout(1, grade);
}

void TfrmBackup::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TfrmBackup::FormShow() {
  for (TKitCheckListBox* l : {cklGeral, cklSistema, cklEmp})
    for (int i = 0; i < l->count(); ++i) l->SetChecked(i, true);
}

void TfrmBackup::tabEmpShow() { medtAno->setFocus(); }

void TfrmBackup::bbtnAnoClick() {
  const QString ano = medtAno->text().trimmed();
  if (ano.isEmpty()) return;
  cklEmp->clear();
  anoListado_ = ano;
  for (const QString& e : EmpresasDoAno(ano)) cklEmp->addItem(e);
  for (int i = 0; i < cklEmp->count(); ++i) cklEmp->SetChecked(i, true);
}

QStringList TfrmBackup::CodigosMarcados(const TKitCheckListBox* lista) {
  QStringList r;
  for (int i = 0; i < lista->count(); ++i)
    if (lista->GetChecked(i)) r << lista->item(i)->text().left(4);
  return r;
}

TKitCheckListBox* TfrmBackup::ListaAtiva() const {
  const int i = pgcBackup->currentIndex();
  return i == 0 ? cklGeral : i == 1 ? cklSistema : cklEmp;
}

QProgressBar* TfrmBackup::BarraAtiva() const {
  const int i = pgcBackup->currentIndex();
  return i == 0 ? pgbGeral : i == 1 ? pgbSist : pgbEmp;
}

void TfrmBackup::ZeraBarras() {
  for (QProgressBar* b : {pgbGeral, pgbSist, pgbEmp}) b->setValue(0);
}

bool TfrmBackup::GravaArquivo(const TConteudoCopia& conteudo, const QString& nome, QString& pasta) {
  if (conteudo.entradas.empty()) {
    ui::MessageDlg(QStringLiteral("Nenhum dos arquivos escolhidos foi encontrado: não há o que copiar."),
                   kAtencao, ui::mtWarning, ui::mbOK);
    return false;
  }
  const QStringList faltando =
      FaltandoDaInstalacao(conteudo.faltando, QCoreApplication::applicationDirPath());
  if (!faltando.isEmpty() &&
      ui::MessageDlg(QStringLiteral("Os arquivos abaixo não foram encontrados e ficarão fora da "
                                    "cópia:\r") + faltando.join(QStringLiteral(", ")) +
                         QStringLiteral("\r\rDeseja gravar a cópia assim mesmo?"),
                     kAtencao, ui::mtWarning, ui::mbYesNo) != ui::mrYes)
    return false;
  if (!conteudo.foraDoPadrao.isEmpty() &&
      ui::MessageDlg(QStringLiteral("Os arquivos abaixo têm nomes fora do padrão do sistema e "
                                    "ficarão fora da cópia (a restauração não os aceitaria):\r") +
                         conteudo.foraDoPadrao.join(QStringLiteral(", ")) +
                         QStringLiteral("\r\rDeseja gravar a cópia assim mesmo?"),
                     kAtencao, ui::mtWarning, ui::mbYesNo) != ui::mrYes)
    return false;

  QFileDialog dlg(this, QStringLiteral("Escolha o destino e o nome do arquivo de backup"));
  dlg.setObjectName(QStringLiteral("dlgSalvaBackup"));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setNameFilter(QStringLiteral("Arquivos ZIP (*.zip)"));
  dlg.setDefaultSuffix(QStringLiteral("zip"));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  // An older backup of the same name is replaced only after the new one passed its test.
  dlg.setOption(QFileDialog::DontConfirmOverwrite);
  if (!pasta.isEmpty() && QDir(pasta).exists()) dlg.setDirectory(pasta);
  dlg.selectFile(nome);
  if (ui::ExecDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
    pasta.clear();
    return false;
  }
  const QString destino = DestinoCopia(dlg.selectedFiles().first());
  pasta = QFileInfo(destino).absolutePath();

  QProgressBar* barra = BarraAtiva();
  cancelado_ = false;
  gravando_ = true;
  int total = -1;
  // While the tables are being written by other stations the bar says so, and the window
  // stays alive for Cancelar and Fechar.
  auto mostraEspera = [barra](bool aguardando) {
    barra->setFormat(aguardando ? kAguardando : QStringLiteral("%p%"));
    barra->setTextVisible(true);
  };
  for (;;) {
    try {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      total = GravaCopia(
          destino, conteudo,
          [&](int64_t feito, int64_t tudo) {
            if (barra->format() != QLatin1String("%p%")) mostraEspera(false);
            if (!cancelado_) barra->setValue(tudo > 0 ? int(feito * 100 / tudo) : 100);
            QApplication::processEvents();
            return !cancelado_;
          },
          0, kNivelCopia,
          [&] {
            if (barra->format() == QLatin1String("%p%")) {
              mostraEspera(true);
              barra->setValue(0);
            }
            QApplication::processEvents();
            return !cancelado_;
          });
      QApplication::restoreOverrideCursor();
      mostraEspera(false);
      break;
    } catch (const manut::ECancelado&) {
      QApplication::restoreOverrideCursor();
      mostraEspera(false);
      ui::MessageDlg(QStringLiteral("A cópia de segurança foi cancelada."), kAtencao,
                     ui::mtWarning, ui::mbOK);
      break;
    } catch (const ECopiaOcupada& e) {
      // Trying again at once would meet the same stations: the user chooses when.
      QApplication::restoreOverrideCursor();
      mostraEspera(false);
      ui::MessageDlg(QString::fromStdString(e.what()), kAtencao, ui::mtWarning, ui::mbOK);
      break;
    } catch (const ETabelaIncompleta& e) {
      QApplication::restoreOverrideCursor();
      mostraEspera(false);
      ui::MessageDlg(QString::fromStdString(e.what()), kAtencao, ui::mtError, ui::mbOK);
      break;
    } catch (const std::exception& e) {
      mostraEspera(false);
      QApplication::restoreOverrideCursor();
      if (ui::MessageBox(QStringLiteral("Não foi possível criar o backup na unidade, ela deve estar "
                                        "cheia ou com problemas!\r") +
                             MensagemParaUsuario(e) +
                             QStringLiteral("\rDeseja tentar novamente?"),
                         kAtencao, ui::MB_YESNO | ui::MB_ICONERROR) != ui::IDYES)
        break;
    }
  }
  gravando_ = false;
  ZeraBarras();
  if (total >= 0) {
    TfrmBackupOK ok(this);
    ok.Mostra(destino, total, faltando);
    ui::ExecDialog(ok);
  }
  if (fecharPedido_) FechaJanela(this);
  return total >= 0;
}

void TfrmBackup::GravaPagina(TTipoCopia tipo) {
  if (gravando_) return;  // Gravar pressed again while this one waits or writes
  QString pasta;
  LeUltimoDiretorioBackup(pasta);
  const TConteudoCopia conteudo =
      tipo == TTipoCopia::Geral ? ConteudoCopiaGeral(CodigosMarcados(cklGeral), Estruturas)
                                : ConteudoCopiaSistema(CodigosMarcados(cklSistema), Estruturas);
  GravaArquivo(conteudo, NomeArquivoCopia(tipo, QDate::currentDate()), pasta);
  GravaUltimoDiretorioBackup(pasta);
}

void TfrmBackup::bbtnGeralGravarClick() { GravaPagina(TTipoCopia::Geral); }
void TfrmBackup::bbtnSistGravaClick() { GravaPagina(TTipoCopia::Sistema); }

void TfrmBackup::bbtnEmpGravarClick() {
  if (gravando_) return;
  // The year saved is the year the list was made for, not a year typed since.
  const QString ano = anoListado_;
  if (ano.isEmpty()) return;
  const int ini = cbxMesIni->currentText().left(2).toInt();
  const int fim = cbxMesFim->currentText().left(2).toInt();
  QString pasta;
  LeUltimoDiretorioBackup(pasta);
  for (const QString& empresa : CodigosMarcados(cklEmp)) {
    GravaArquivo(ConteudoCopiaEmpresa(empresa, ano, ini, fim, Estruturas),
                 NomeArquivoCopia(TTipoCopia::Empresa, QDate::currentDate(), empresa, ano), pasta);
    if (cancelado_ || fecharPedido_) break;
  }
  for (int i = 0; i < cklEmp->count(); ++i) cklEmp->SetChecked(i, true);
  GravaUltimoDiretorioBackup(pasta);
}

void TfrmBackup::bbtnCancClick() {
  if (gravando_) {
    // The running write stops at its next file and says so.
    cancelado_ = true;
    return;
  }
  ZeraBarras();
  TKitCheckListBox* l = ListaAtiva();
  for (int i = 0; i < l->count(); ++i) l->SetChecked(i, true);
}

void TfrmBackup::bbtnGeralCancelaClick() {
  if (gravando_)
    fecharPedido_ = true;
  else
    FechaJanela(this);
}

void TfrmBackup::closeEvent(QCloseEvent* event) {
  if (gravando_) {
    fecharPedido_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TfrmBackup::MarcaTudoGeralClick() {
  TKitCheckListBox* l = ListaAtiva();
  for (int i = 0; i < l->count(); ++i) l->SetChecked(i, true);
}

void TfrmBackup::DesmarcaTudoGeralClick() {
  TKitCheckListBox* l = ListaAtiva();
  for (int i = 0; i < l->count(); ++i) l->SetChecked(i, false);
}

void TfrmBackup::InverteSelecaoGeralClick() {
  TKitCheckListBox* l = ListaAtiva();
  for (int i = 0; i < l->count(); ++i) l->SetChecked(i, !l->GetChecked(i));
}
